/*
 * Checks checkChoice against a model of five nodes with two degrees of freedom, with node 1
 * restrained. The first test runs a table of cases, each built from raw() with one change, and
 * compares the notices and the kind and text of the outcome. The table covers both readings, since
 * the dialog passes values it read back and the command line passes texts as typed. The second
 * test opens the RunParameters of passing choices and checks the defaults for left-out fields, the
 * dialog's reading of typed texts, and how the directions follow the model's degrees of freedom.
 */
#include "dialog/choice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "description_fixture.h"

namespace qtv {
namespace {

constexpr auto kDialog = NumberReading::Dialog;
constexpr auto kStrict = NumberReading::Strict;

// These are the two lines check writes, in this order, when a negative tStart is set to 0; several
// cases expect them, alone or before a refusal.
const std::vector<std::string> kTStartLines{" * tStart can not be <0.",
                                            "  It has been set: tStart = 0.0 (Minimum Time)."};
// These are what an End Time of 12.5 against TT 10 writes. numberTextA prints tEnd as " 1.250E+01"
// and numberTextB prints TT as "    1.000000E+01"; the second line repeats numberTextA on the
// clamped 10.
const std::vector<std::string> kTEndLines{" * tEnd = 1.250E+01 can not be > TT =    1.000000E+01(Response Time).",
                                          " It has been set: tEnd = 1.000E+01 (TT)."};

// Five nodes of two degrees of freedom, node 1 restrained; DT 0.01, TT 10.
AnalysisDescription model() { return describe(5, 2, {1}); }

// Node "2" is the first node model() offers, since node 1 is restrained, so every other field can
// be left out and take the dialog's first value; only the reading varies.
RawChoice raw(NumberReading reading) {
  RawChoice choice;
  choice.nodes = std::string("2");
  choice.reading = reading;
  return choice;
}

// Every refusal and correction of both front-ends, in one table: the dialog hands the values it
// read, the command line the texts as typed.
TEST(CheckChoice, RefusesAndCorrectsAsEachFrontEndReads) {
  // One row holds the name printed on failure, the choice, the refusal expected, and the notices
  // expected even when the choice is refused.
  struct Case {
    const char* what;
    RawChoice choice;
    std::optional<Refusal> refusal;  // none: the choice passes
    std::vector<std::string> notices;
  };
  // Builds a choice from raw(reading) and hands it to `change`; several lambdas set two fields in
  // one expression with the comma operator.
  const auto with = [](NumberReading reading, auto&& change) {
    RawChoice choice = raw(reading);
    change(choice);
    return choice;
  };
  // Some rows depend on the order inside check. With no node, the node refusal comes before the
  // Start Time slip. With tStart -1 and frequency -3, tStart is first corrected to 0, and its
  // notices survive the frequency refusal. Under strict reading, "abc" in Start Time is refused by
  // timeValue before nodesOf ever parses "x". An End Time of 2 after a Start Time of 5 empties the
  // step window; the dialog refuses this with its message box text, the command line with the
  // times written by readableText.
  const Case cases[] = {
      {"defaults pass", raw(kStrict), std::nullopt, {}},
      {"no node (dialog)", with(kDialog, [](RawChoice& c) { c.nodes = std::vector<std::int32_t>{}; }),
       Refusal{ChoiceField::Nodes, "No Node has been selected", "QTV: ERROR"}, {}},
      {"negative start corrected (dialog)", with(kDialog, [](RawChoice& c) { c.start = -2.0F; }), std::nullopt,
       kTStartLines},
      {"start at TT", with(kDialog, [](RawChoice& c) { c.start = 10.0F; }),
       Refusal{ChoiceField::Start, " tStart must be less than TT (End Time)!", "QTV: Message"}, {}},
      {"start NaN", with(kDialog, [](RawChoice& c) { c.start = std::numeric_limits<float>::quiet_NaN(); }),
       Refusal{ChoiceField::Start, " tStart must be less than TT (End Time)!", "QTV: Message"}, {}},
      {"frequency 0", with(kDialog, [](RawChoice& c) { c.frequency = 0; }),
       Refusal{ChoiceField::Frequency, " Step Frequency must be a positive integer!", "QTV: Message"}, {}},
      {"end past TT corrected", with(kStrict, [](RawChoice& c) { c.end = std::string("12.5"); }), std::nullopt,
       kTEndLines},
      {"end before start in the dialog", with(kDialog, [](RawChoice& c) { c.start = 5.0F, c.end = 2.0F; }),
       Refusal{ChoiceField::Window, "End Time is before Start Time", "QTV: Message"}, {}},
      {"end before start: the command line refuses it",
       with(kStrict, [](RawChoice& c) { c.start = std::string("5"), c.end = std::string("2"); }),
       Refusal{ChoiceField::Window, "the window from 5 to 2 holds no step", ""}, {}},
      {"the dialog reads a comma", with(kDialog, [](RawChoice& c) { c.start = std::string("2,5"); }), std::nullopt,
       {}},
      {"the command line does not", with(kStrict, [](RawChoice& c) { c.start = std::string("2,5"); }),
       Refusal{ChoiceField::Start, "'2,5' is not a number", ""}, {}},
      {"abc in End Time", with(kDialog, [](RawChoice& c) { c.end = std::string("abc"); }),
       Refusal{ChoiceField::End, "End Time is not a number", "QTV: Message"}, {}},
      {"a letter O in Start Time", with(kDialog, [](RawChoice& c) { c.start = std::string("1O"); }),
       Refusal{ChoiceField::Start, "Start Time is not a number", "QTV: Message"}, {}},
      {"a unit after Start Time", with(kDialog, [](RawChoice& c) { c.start = std::string("2.5s"); }),
       Refusal{ChoiceField::Start, "Start Time is not a number", "QTV: Message"}, {}},
      {"an empty Start Time", with(kDialog, [](RawChoice& c) { c.start = std::string("   "); }),
       Refusal{ChoiceField::Start, "Start Time is not a number", "QTV: Message"}, {}},
      {"a Step Frequency of 2.5", with(kDialog, [](RawChoice& c) { c.frequency = std::string("2.5"); }),
       Refusal{ChoiceField::Frequency, "Step Frequency is not a whole number", "QTV: Message"}, {}},
      {"no node is told before a slip",
       with(kDialog, [](RawChoice& c) { c.nodes = std::vector<std::int32_t>{}, c.start = std::string("abc"); }),
       Refusal{ChoiceField::Nodes, "No Node has been selected", "QTV: ERROR"}, {}},
      {"a slip in End Time is told after Start Time's correction",
       with(kDialog, [](RawChoice& c) { c.start = std::string("-1"), c.end = std::string("x"); }),
       Refusal{ChoiceField::End, "End Time is not a number", "QTV: Message"}, kTStartLines},
      {"end abc", with(kStrict, [](RawChoice& c) { c.end = std::string("abc"); }),
       Refusal{ChoiceField::End, "'abc' is not a number", ""}, {}},
      {"frequency 2.5", with(kStrict, [](RawChoice& c) { c.frequency = std::string("2.5"); }),
       Refusal{ChoiceField::Frequency, "'2.5' is not a whole number", ""}, {}},
      {"start beyond single precision", with(kStrict, [](RawChoice& c) { c.start = std::string("-1e999"); }),
       Refusal{ChoiceField::Start, "'-1e999' is too large a number", ""}, {}},
      {"end beyond single precision", with(kStrict, [](RawChoice& c) { c.end = std::string("1e39"); }),
       Refusal{ChoiceField::End, "'1e39' is too large a number", ""}, {}},
      {"escaped text", with(kStrict, [](RawChoice& c) { c.start = std::string("\x1b[2J"); }),
       Refusal{ChoiceField::Start, "'\\x1b[2J' is not a number", ""}, {}},
      {"unknown quantity", with(kStrict, [](RawChoice& c) { c.quantities = std::string("d,speed"); }),
       Refusal{ChoiceField::Quantities, "unknown name 'speed' in 'd,speed'", ""}, {}},
      {"z on two degrees of freedom", with(kStrict, [](RawChoice& c) { c.directions = std::string("x,Z"); }),
       Refusal{ChoiceField::Directions, "z needs three degrees of freedom per node; this model has 2", ""}, {}},
      {"a restrained node typed", with(kStrict, [](RawChoice& c) { c.nodes = std::string("1"); }),
       Refusal{ChoiceField::Nodes, "node 1 is not offered by the node list", ""}, {}},
      {"a restrained node given", with(kStrict, [](RawChoice& c) { c.nodes = std::vector<std::int32_t>{2, 1}; }),
       Refusal{ChoiceField::Nodes, "node 1 is not offered by the node list", ""}, {}},
      {"a range backwards", with(kStrict, [](RawChoice& c) { c.nodes = std::string("4-2"); }),
       Refusal{ChoiceField::Nodes, "'4-2': the range runs backwards", ""}, {}},
      {"phase plane for peaks", with(kStrict, [](RawChoice& c) { c.quantities = std::string("d,p"), c.use = ChoiceUse::Peaks; }),
       Refusal{ChoiceField::Quantities, "the phase plane has no peaks of its own; choose d, v or a", ""}, {}},
      {"phase plane for CSV", with(kStrict, [](RawChoice& c) { c.quantities = std::string("p"), c.use = ChoiceUse::Csv; }),
       Refusal{ChoiceField::Format, "the phase plane is the d and v columns of the file; choose d,v", ""}, {}},
      {"corrections made before a refusal are told",
       with(kDialog, [](RawChoice& c) { c.start = -1.0F, c.frequency = -3; }),
       Refusal{ChoiceField::Frequency, " Step Frequency must be a positive integer!", "QTV: Message"}, kTStartLines},
      {"the numbers are read before the nodes",
       with(kStrict, [](RawChoice& c) { c.nodes = std::string("x"), c.start = std::string("abc"); }),
       Refusal{ChoiceField::Start, "'abc' is not a number", ""}, {}},
  };
  // Each row is checked against a new model(). Notices are compared first, because a refused
  // choice still carries the corrections made before it.
  for (const Case& c : cases) {
    const ChoiceCheck checked = checkChoice(model(), c.choice);
    EXPECT_EQ(checked.notices, c.notices) << c.what;
    if (c.refusal) {
      // ASSERT ends the test on an outcome of the wrong kind, so the std::get below never meets a
      // RunParameters.
      ASSERT_TRUE(std::holds_alternative<Refusal>(checked.outcome)) << c.what;
      EXPECT_EQ(std::get<Refusal>(checked.outcome), *c.refusal) << c.what;
    } else {
      EXPECT_TRUE(std::holds_alternative<RunParameters>(checked.outcome)) << c.what;
    }
  }
}

// What a passing choice holds: the dialog's first values where a field is left out, texts read
// as their front-end reads them, nodes as the list offers them.
TEST(CheckChoice, PassingChoicesBecomeTheRunParameters) {
  // "all" with node 1 restrained offers nodes 2 to 5. The left-out fields become tStart 0, tEnd
  // read from TT's text (10), frequency 1, displacement only and, with two degrees of freedom, y.
  RawChoice defaults = raw(kStrict);
  defaults.nodes = std::string("all");
  const auto parameters = std::get<RunParameters>(checkChoice(model(), defaults).outcome);
  EXPECT_EQ(parameters.selectedNodes, (std::vector<std::int32_t>{2, 3, 4, 5}));
  EXPECT_EQ(parameters.selectedCount, 4);
  EXPECT_EQ(parameters.tStart, 0.0F);
  EXPECT_EQ(parameters.tEnd, 10.0F);
  EXPECT_EQ(parameters.stepFrequency, 1);
  EXPECT_TRUE(parameters.wantDisplacement);
  EXPECT_FALSE(parameters.wantVelocity || parameters.wantPhasePlane || parameters.wantAcceleration);
  EXPECT_EQ(parameters.wantDirection, (std::array<bool, 3>{false, true, false}));

  // These are dialog texts as typed. The leading blank of " 2,5" is skipped and its comma read as
  // a point, the trailing blanks after "7,5" and "2" are not refused as slips, and "Velocity, p"
  // is trimmed and lowered to velocity and phase.
  RawChoice typed = raw(kDialog);
  typed.start = std::string(" 2,5");
  typed.end = std::string("7,5    ");
  typed.frequency = std::string("2         ");
  typed.quantities = std::string("Velocity, p");
  typed.directions = std::string("x");
  const auto read = std::get<RunParameters>(checkChoice(model(), typed).outcome);
  EXPECT_EQ(read.tStart, 2.5F);
  EXPECT_EQ(read.tEnd, 7.5F);
  EXPECT_EQ(read.stepFrequency, 2);
  EXPECT_TRUE(read.wantVelocity && read.wantPhasePlane);
  EXPECT_FALSE(read.wantDisplacement || read.wantAcceleration);
  EXPECT_EQ(read.wantDirection, (std::array<bool, 3>{true, false, false}));

  // The last direction the model has is the default one; z is never chosen on fewer than three.
  const struct {
    std::int32_t dof;
    std::array<bool, 3> directions;
  } defaultDirections[] = {{1, {true, false, false}}, {2, {false, true, false}}, {3, {false, false, true}}};
  for (const auto& d : defaultDirections) {
    const auto chosen = std::get<RunParameters>(checkChoice(describe(3, d.dof), raw(kStrict)).outcome);
    EXPECT_EQ(chosen.wantDirection, d.directions) << d.dof;
  }
  // A held WantedDirections passes through directionsOf untouched; check then clears z on two
  // degrees of freedom, and y and z on one.
  RawChoice everyDirection = raw(kDialog);
  everyDirection.directions = WantedDirections{true, true, true};
  EXPECT_EQ(std::get<RunParameters>(checkChoice(model(), everyDirection).outcome).wantDirection,
            (std::array<bool, 3>{true, true, false}));
  EXPECT_EQ(std::get<RunParameters>(checkChoice(describe(3, 1), everyDirection).outcome).wantDirection,
            (std::array<bool, 3>{true, false, false}));
}

}  // namespace
}  // namespace qtv
