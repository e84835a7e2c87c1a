/*
 * Drives obtainRunParameters through a scripted platform: each DialogScript plays one dialog
 * attempt, message-box answers are used in order, and the console and message box record
 * everything shown. Validation bundles a model, the scripted platform and the parameters record
 * that the loop fills in; endStatus runs the loop and returns the ProgramEnd status, or -1 when
 * the loop returns. The tests cover accepted choices, corrections of tStart and tEnd with console
 * notices, refusals answered by Retry or Cancel, the order of the checks, and a dialog that fails
 * while it is shown.
 */
#include "dialog/parameter_validation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "description_fixture.h"
#include "dialog/dialog_template.h"
#include "platform/program_end.h"
#include "scripted_run.h"
#include "dialog/run_platform.h"

namespace qtv {
namespace {

using Shown = ScriptedMessageBox::Shown;
constexpr MessageBoxAnswer kRetry = MessageBoxAnswer::Retry;
constexpr MessageBoxAnswer kCancel = MessageBoxAnswer::Cancel;

// The texts are compared exactly, including their leading blanks.
const Shown kNoNodeBox{"No Node has been selected", "QTV: ERROR"};
const Shown kTStartBox{" tStart must be less than TT (End Time)!", "QTV: Message"};
const Shown kStepBox{" Step Frequency must be a positive integer!", "QTV: Message"};
const std::vector<std::string> kTStartLines{" * tStart can not be <0.",
                                            "  It has been set: tStart = 0.0 (Minimum Time)."};

// An attempt that selects node 2, types the given texts over Start Time, End Time and Step
// Frequency (an empty text leaves the box as it is) and presses OK.
DialogScript choose(std::string tStart, std::string tEnd = "", std::string stepFrequency = "") {
  // Every attempt selects node 2 first, so the no-node refusal never hides the check a case is
  // aimed at.
  DialogScript script{user::SelectNodes{IDC_NODES, {2}}};
  // Because an empty text means "leave the box", choose cannot type an empty string into a box.
  if (!tStart.empty()) script.push_back(user::ReplaceText{IDC_START_TIME, std::move(tStart)});
  if (!tEnd.empty()) script.push_back(user::ReplaceText{IDC_END_TIME, std::move(tEnd)});
  if (!stepFrequency.empty()) script.push_back(user::ReplaceText{IDC_STEP_FREQUENCY, std::move(stepFrequency)});
  script.push_back(user::PressOk{});
  return script;
}

AnalysisDescription withTT(float TT) {
  // The model comes from describe() and only TT is replaced, for the cases that hinge on TT.
  AnalysisDescription description = describe();
  description.TT = TT;
  return description;
}

// A whole dialog loop against scripted attempts and message box answers.
struct Validation {
  explicit Validation(std::vector<DialogScript> attempts, std::vector<MessageBoxAnswer> answers = {},
                      AnalysisDescription model = describe())
      : description(std::move(model)),
        scripted{RecordingConsole(), ScriptedFileOpenBox(), ScriptedMessageBox(std::move(answers)),
                 ScriptedDialog(std::move(attempts))} {}

  // The status of the ProgramEnd the loop ends with; -1 when it returns.
  int endStatus() {
    // The loop writes straight into the parameters member, so the tests read the result from there
    // afterwards.
    Platform platform = scripted.platform();
    try {
      obtainRunParameters(platform, description, parameters);
    } catch (const ProgramEnd& end) {
      return end.status;
    }
    return -1;
  }
  const std::vector<Shown>& boxes() const { return scripted.messageBox.shown; }
  const std::vector<std::string>& lines() const { return scripted.console.lines; }
  int attempts() const { return scripted.dialog.openCount(); }

  AnalysisDescription description;
  ScriptedPlatform scripted;
  RunParameters parameters;
};

TEST(ObtainRunParameters, AcceptsValidChoicesUnchanged) {
  // tEnd equal to TT, a decimal comma, and a window of one step pass as they are.
  const struct {
    std::string tStart, tEnd;
    float start, end;
  } cases[] = {{"0", "10", 0, 10}, {"2,5", " 7.5", 2.5f, 7.5f}, {"9.5", "9.5", 9.5f, 9.5f}};
  for (const auto& c : cases) {
    Validation validation({choose(c.tStart, c.tEnd)});
    EXPECT_EQ(validation.endStatus(), -1);
    EXPECT_EQ(validation.parameters.tStart, c.start);
    EXPECT_EQ(validation.parameters.tEnd, c.end);
    EXPECT_EQ(validation.parameters.selectedCount, 1);
    EXPECT_EQ(validation.parameters.selectedNodes[0], 2);
    EXPECT_EQ(validation.parameters.stepFrequency, 1);
    EXPECT_TRUE(validation.lines().empty());
    EXPECT_TRUE(validation.boxes().empty());
    // The dialog is released exactly once, after the single attempt.
    EXPECT_EQ(validation.scripted.dialog.releaseCount(), 1);
  }
}

TEST(ObtainRunParameters, CancelInTheDialogEndsTheRunSilently) {
  // Cancel ends the loop before any check runs, even with a negative Start Time typed and every
  // node selected.
  Validation validation({{user::ReplaceText{IDC_START_TIME, "-5"}, user::SelectAll{IDC_NODES}, user::PressCancel{}}});
  EXPECT_EQ(validation.endStatus(), 0);
  EXPECT_TRUE(validation.lines().empty());
  EXPECT_TRUE(validation.boxes().empty());
  // The dialog is expected to be closed even though the run was cancelled.
  EXPECT_FALSE(validation.scripted.dialog.isOpen());
}

TEST(ObtainRunParameters, NegativeStartTimeIsSetToZeroWithANotice) {
  // A negative Start Time is corrected to 0 with two notice lines and no message box.
  Validation validation({choose("-2")});
  EXPECT_EQ(validation.endStatus(), -1);
  EXPECT_EQ(validation.parameters.tStart, 0);
  EXPECT_EQ(validation.lines(), kTStartLines);
  EXPECT_TRUE(validation.boxes().empty());
}

TEST(ObtainRunParameters, EndTimeBeyondTTIsSetToTTWithANotice) {
  // An End Time of 12.5 against the model's TT of 10 is set to 10, and the notice prints both
  // values.
  Validation validation({choose("", "12.5")});
  EXPECT_EQ(validation.endStatus(), -1);
  EXPECT_EQ(validation.parameters.tEnd, 10);
  EXPECT_EQ(validation.lines(), (std::vector<std::string>{" * tEnd = 1.250E+01 can not be > TT =    1.000000E+01(Response Time).",
                                                          " It has been set: tEnd = 1.000E+01 (TT)."}));
}

TEST(ObtainRunParameters, OkWithoutTouchingTheFormSelectsNoNode) {
  // A form left untouched has no node selected; the Cancel answer ends the run after one attempt.
  Validation validation({{user::PressOk{}}}, {kCancel});
  EXPECT_EQ(validation.endStatus(), 0);
  EXPECT_EQ(validation.boxes(), (std::vector<Shown>{kNoNodeBox}));
  EXPECT_EQ(validation.attempts(), 1);
}

TEST(ObtainRunParameters, RetryShowsAFreshFormWhateverWasEntered) {
  // The first attempt changes every box and two check boxes but selects no node; after Retry the
  // second form must match the first, so the result holds the defaults, not 3, 4, 7, Velocity or
  // X.
  Validation validation({{user::ReplaceText{IDC_START_TIME, "3"}, user::ReplaceText{IDC_END_TIME, "4"},
                          user::ReplaceText{IDC_STEP_FREQUENCY, "7"}, user::Click{IDC_VELOCITY},
                          user::Click{IDC_DOF_X}, user::PressOk{}},
                         choose("")},
                        {kRetry});
  EXPECT_EQ(validation.endStatus(), -1);
  EXPECT_EQ(validation.boxes(), (std::vector<Shown>{kNoNodeBox}));
  const std::vector<FormState>& forms = validation.scripted.dialog.formsShown();
  ASSERT_EQ(forms.size(), 2u);
  EXPECT_EQ(forms[1], forms[0]);
  EXPECT_EQ(forms[1].at(IDC_START_TIME).text, "0.0");
  EXPECT_EQ(validation.parameters.tStart, 0);
  EXPECT_EQ(validation.parameters.tEnd, 10);
  EXPECT_EQ(validation.parameters.stepFrequency, 1);
  EXPECT_FALSE(validation.parameters.wantVelocity);
  EXPECT_FALSE(validation.parameters.wantDirection[0]);
}

TEST(ObtainRunParameters, StartTimeNotBelowTTIsRefused) {
  const struct {
    float TT;
    std::string tStart;
    std::vector<std::string> lines;
  } cases[] = {
      {10, "10", {}},
      {10, "11", {}},
      {10, "1e300", {}},
      {0, "0", {}},
      {-1, "-2", kTStartLines},
      {std::nanf(""), "1", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tStart);
    // Retry, then Cancel in the fresh dialog.
    Validation validation({choose(c.tStart)}, {kRetry}, withTT(c.TT));
    EXPECT_EQ(validation.endStatus(), 0);
    EXPECT_EQ(validation.boxes(), (std::vector<Shown>{kTStartBox}));
    EXPECT_EQ(validation.lines(), c.lines);
    EXPECT_EQ(validation.attempts(), 2);
  }
}

TEST(ObtainRunParameters, NoChoicePassesWhenTTIsNotPositive) {
  // With TT at 0 all three attempts are refused; only the one typing "-1" prints notices, as it is
  // corrected before being refused.
  Validation validation({choose("0"), choose("0.5"), choose("-1")}, {kRetry, kRetry, kCancel}, withTT(0));
  EXPECT_EQ(validation.endStatus(), 0);
  EXPECT_EQ(validation.boxes(), (std::vector<Shown>(3, kTStartBox)));
  EXPECT_EQ(validation.lines(), kTStartLines);
}

TEST(ObtainRunParameters, StepFrequencyBelowOneIsRefused) {
  for (const std::string stepFrequency : {"0", "-3"}) {
    SCOPED_TRACE(stepFrequency);
    // The second attempt cancels, so the status is 0 after exactly one refusal box.
    Validation validation({choose("", "", stepFrequency), {user::PressCancel{}}}, {kRetry});
    EXPECT_EQ(validation.endStatus(), 0);
    EXPECT_EQ(validation.boxes(), (std::vector<Shown>{kStepBox}));
    EXPECT_EQ(validation.attempts(), 2);
  }
}

// A slip of the keyboard in a number box, or an End Time before the Start Time, would run on as
// 0 or as the text's leading digits and empty the chosen history files: it is refused like the
// other choices, and Retry brings a fresh dialog.
TEST(ObtainRunParameters, TypingSlipsAreRefusedLikeOtherChoices) {
  const Shown startBox{"Start Time is not a number", "QTV: Message"};
  const Shown endBox{"End Time is not a number", "QTV: Message"};
  const Shown frequencyBox{"Step Frequency is not a whole number", "QTV: Message"};
  const Shown windowBox{"End Time is before Start Time", "QTV: Message"};
  const struct {
    std::string tStart, tEnd, stepFrequency;
    Shown box;
  } cases[] = {
      {"abc", "", "", startBox},    {"1O", "", "", startBox},   {"2.5s", "", "", startBox},
      {"", "2,5 s", "", endBox},    {"", "", "0.5", frequencyBox}, {"", "", "abc", frequencyBox},
      {"5", "2", "", windowBox},    {"9.5", "-3", "", windowBox},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tStart + "|" + c.tEnd + "|" + c.stepFrequency);
    Validation validation({choose(c.tStart, c.tEnd, c.stepFrequency), choose("1")}, {kRetry});
    EXPECT_EQ(validation.endStatus(), -1);
    EXPECT_EQ(validation.boxes(), (std::vector<Shown>{c.box}));
    EXPECT_EQ(validation.attempts(), 2);
    EXPECT_EQ(validation.parameters.tStart, 1.0F);
  }
}

TEST(ObtainRunParameters, ChecksComeInTheirOrder) {
  // No node is judged first and alone.
  Validation noNode({{user::ReplaceText{IDC_START_TIME, "-2"}, user::ReplaceText{IDC_END_TIME, "12.5"},
                      user::ReplaceText{IDC_STEP_FREQUENCY, "0"}, user::PressOk{}}},
                    {kCancel});
  EXPECT_EQ(noNode.endStatus(), 0);
  EXPECT_EQ(noNode.boxes(), (std::vector<Shown>{kNoNodeBox}));
  EXPECT_TRUE(noNode.lines().empty());

  // tStart is corrected, then the step frequency is refused before tEnd is looked at.
  Validation stepFrequency({choose("-2", "12.5", "0")}, {kCancel});
  EXPECT_EQ(stepFrequency.endStatus(), 0);
  EXPECT_EQ(stepFrequency.boxes(), (std::vector<Shown>{kStepBox}));
  EXPECT_EQ(stepFrequency.lines(), kTStartLines);

  // Both corrections in one attempt.
  Validation both({choose("-2", "12.5")});
  EXPECT_EQ(both.endStatus(), -1);
  // Two corrections print two lines each, the tStart lines first.
  ASSERT_EQ(both.lines().size(), 4u);
  EXPECT_EQ(both.lines()[0], kTStartLines[0]);
  EXPECT_EQ(both.lines()[3], " It has been set: tEnd = 1.000E+01 (TT).");
}

TEST(ObtainRunParameters, ADialogThatFailsWhileShownIsJudgedLikeOk) {
  // A facility failure after node 3 was selected is judged like OK, so the loop returns with that
  // node.
  Validation chosen({{user::SelectNodes{IDC_NODES, {3}}, user::FailModal{}}});
  EXPECT_EQ(chosen.endStatus(), -1);
  EXPECT_EQ(chosen.parameters.selectedCount, 1);
  EXPECT_EQ(chosen.parameters.selectedNodes[0], 3);

  // A failure with nothing selected is refused for having no node, and Cancel then ends the run.
  Validation untouched({{user::FailModal{}}}, {kCancel});
  EXPECT_EQ(untouched.endStatus(), 0);
  EXPECT_EQ(untouched.boxes(), (std::vector<Shown>{kNoNodeBox}));
}

}  // namespace
}  // namespace qtv
