/*
 * Runs the shared dialog-facility contract suite against ScriptedDialog, then tests ScriptedDialog
 * directly on a six-control template whose edit, check-box and list handlers record what they see.
 * The tests cover addressability and kind faults, change counting for each scripted action,
 * attempt-by-attempt play of runModal(), release and reopen, and the selection parser. The last
 * tests exercise the scripted console, message box and file-open box, which answer from queued
 * input and record what they were asked.
 */
#include "scripted_dialog.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>

#include "dialog_facility_contract.h"
#include "platform/program_end.h"
#include "scripted_run.h"
#include "dialog/dialog_facility.h"

namespace qtv {
namespace {

// The user of the contract suite acts at once on the open form; a press closes it through
// runModal, as a script would.
class ScriptedHarness {
 public:
  DialogFacility& dialog() { return dialog_; }
  // Nothing is needed here: each user action below is applied to the open form at once through
  // act().
  void show() {}
  void type(int editId, std::string_view keys) { dialog_.act(user::TypeText{editId, std::string(keys)}); }
  void click(int checkBoxId) { dialog_.act(user::Click{checkBoxId}); }
  void toggleItem(int listId, std::int32_t position) { dialog_.act(user::ToggleItem{listId, position}); }
  // Queues a one-action attempt and plays it at once. Any button other than kDialogOk becomes a
  // cancel press.
  int press(int buttonId) {
    dialog_.addAttempt({buttonId == kDialogOk ? UserAction{user::PressOk{}} : UserAction{user::PressCancel{}}});
    return dialog_.runModal();
  }
  int escape() { return press(kDialogCancel); }

 private:
  ScriptedDialog dialog_;
};

using namespace contract;  // NOLINT: the suite's own names, as the macro wants them
INSTANTIATE_TYPED_TEST_SUITE_P(Scripted, DialogFacilityContract, ScriptedHarness);

constexpr int kEdit = 10;
constexpr int kCheck = 20;
constexpr int kList = 30;
constexpr int kLabel = 40;

using enum ControlKind;
// The last control has no id, so form() and every lookup skip it; only five controls are
// addressable.
constexpr std::array<ControlTemplate, 6> kControls{{
    {kDialogOk, PushButton, "OK", 0, 0, 10, 10, true},
    {kEdit, EditBox, "", 0, 0, 10, 10},
    {kCheck, CheckBox, "Tick", 0, 0, 10, 10},
    {kList, ListBox, "", 0, 0, 10, 10},
    {kLabel, StaticText, "Label", 0, 0, 10, 10},
    {kNoControlId, StaticText, "Frame", 0, 0, 10, 10},
}};
constexpr DialogTemplate kTemplate{7, "Test", 100, 100, "Font", 8, kControls};

// Opens the test form with `items` list items "1".."n" and a handler on every control that
// records what it saw.
struct Form {
  explicit Form(std::vector<DialogScript> attempts = {}) : dialog(std::move(attempts)) { reopen(); }

  // Each handler reads the edit box with field length 4. The expectations below show that text
  // padded with spaces to four characters.
  void reopen(std::int32_t items = 5) {
    EXPECT_TRUE(dialog.open(kTemplate));
    dialog.setItemCount(kList, items);
    for (std::int32_t i = 1; i <= items; ++i) dialog.setItemText(kList, i, std::to_string(i));
    for (const int id : {kEdit, kCheck, kList}) {
      dialog.setHandler(id, [this](int) { seenTexts.push_back(dialog.getText(kEdit, 4)); });
    }
  }

  // Reads selected positions k = 1, 2, … until getSelectedItem returns 0, which ends the
  // selection.
  std::vector<std::int32_t> selection() {
    std::vector<std::int32_t> positions;
    for (std::int32_t k = 1; dialog.getSelectedItem(kList, k) != 0; ++k) {
      positions.push_back(dialog.getSelectedItem(kList, k));
    }
    return positions;
  }

  ScriptedDialog dialog;
  std::vector<std::string> seenTexts;
};

TEST(ScriptedDialog, ShowsTheAddressableControlsAndFaultsOnAnyOther) {
  Form form;
  const FormState state = form.dialog.form();
  ASSERT_EQ(state.size(), 5u);  // the unnamed frame is not addressable
  EXPECT_EQ(state.at(kLabel).text, "Label");
  EXPECT_THROW(form.dialog.getText(kNoControlId, 5), std::logic_error);
  EXPECT_THROW(form.dialog.getText(99, 5), std::logic_error);
  EXPECT_THROW(form.dialog.getChecked(kEdit), std::logic_error);
  EXPECT_THROW(form.dialog.setItemCount(kCheck, 2), std::logic_error);
}

TEST(ScriptedDialog, OpenCanBeMadeToFail) {
  ScriptedDialog dialog({}, /*openFails=*/true);
  EXPECT_FALSE(dialog.open(kTemplate));
  EXPECT_FALSE(dialog.isOpen());
}

// Trace: clearing the empty box changes nothing. Typing "ab" gives "a" and then "ab". The first
// replace gives "xyz" and the second changes nothing. The first clear after that gives "", and the
// second changes nothing. That makes four handler runs.
TEST(ScriptedDialog, ClearAndReplaceAreOneChangeEach) {
  Form form({{user::ClearText{kEdit}, user::TypeText{kEdit, "ab"}, user::ReplaceText{kEdit, "xyz"},
              user::ReplaceText{kEdit, "xyz"}, user::ClearText{kEdit}, user::ClearText{kEdit},
              user::PressOk{}}});
  form.dialog.runModal();
  // Clearing an empty box or replacing a text by itself changes nothing.
  EXPECT_EQ(form.seenTexts, (std::vector<std::string>{"a   ", "ab  ", "xyz ", "    "}));
}

// Every edit, check and select action targets a disabled control, so no handler runs and the form
// equals the snapshot taken when runModal began.
TEST(ScriptedDialog, ScriptActionsOnADisabledControlChangeNothing) {
  Form form({{user::ReplaceText{kEdit, "1"}, user::Check{kCheck, true}, user::SelectAll{kList},
              user::SelectNodes{kList, {2}}, user::PressOk{}}});
  for (const int id : {kEdit, kCheck, kList}) form.dialog.setEnabled(id, false);
  form.dialog.runModal();
  EXPECT_TRUE(form.dialog.handlerRuns().empty());
  EXPECT_EQ(form.dialog.form(), form.dialog.formsShown().front());
}

// The box starts unchecked: Check false does nothing, the first Check true toggles once, and the
// second finds it already checked.
TEST(ScriptedDialog, CheckClicksOnlyWhenTheStateDiffers) {
  Form form({{user::Check{kCheck, false}, user::Check{kCheck, true}, user::Check{kCheck, true}, user::PressOk{}}});
  form.dialog.runModal();
  EXPECT_TRUE(form.dialog.getChecked(kCheck));
  EXPECT_EQ(form.dialog.handlerRuns(), std::vector<int>{kCheck});
}

// Attempt one toggles item 1 to give {1}, then {5, 3} gives {3, 5}, and {3, 5} again changes
// nothing, so there are two runs. SelectAll adds a third. The nodes {4, 2} match items "4" and
// "2", giving {2, 4} and a fourth run.
TEST(ScriptedDialog, RangeSelectionsReplaceTheSelectionInOneChange) {
  // Selecting what is selected already is no change.
  Form form({{user::ToggleItem{kList, 1}, user::SelectItems{kList, {5, 3}}, user::SelectItems{kList, {3, 5}},
              user::PressOk{}},
             {user::SelectAll{kList}, user::PressOk{}},
             {user::SelectNodes{kList, {4, 2}}, user::PressOk{}}});
  form.dialog.runModal();
  EXPECT_EQ(form.selection(), (std::vector<std::int32_t>{3, 5}));
  EXPECT_EQ(form.dialog.handlerRuns().size(), 2u);
  form.dialog.runModal();
  EXPECT_EQ(form.selection(), (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
  form.dialog.runModal();
  EXPECT_EQ(form.selection(), (std::vector<std::int32_t>{2, 4}));
  EXPECT_EQ(form.dialog.handlerRuns().size(), 4u);
}

// The item texts carry trailing spaces and are still matched to nodes 3, 5 and 12. Nodes {12, 3}
// select positions 3 and 1, which read back in ascending order.
TEST(ScriptedDialog, SelectNodesFindsItemsByTheNodeTheyShow) {
  ScriptedDialog dialog({{user::SelectNodes{kList, {12, 3}}, user::PressOk{}},
                         {user::SelectNodes{kList, {7}}, user::PressOk{}}});
  ASSERT_TRUE(dialog.open(kTemplate));
  dialog.setItemCount(kList, 3);
  dialog.setItemText(kList, 1, "3         ");
  dialog.setItemText(kList, 2, "5         ");
  dialog.setItemText(kList, 3, "12        ");
  dialog.runModal();
  EXPECT_EQ(dialog.getSelectedItem(kList, 1), 1);
  EXPECT_EQ(dialog.getSelectedItem(kList, 2), 3);
  try {
    dialog.runModal();
    ADD_FAILURE() << "node 7 was found";
  } catch (const UsageError& error) {
    EXPECT_STREQ(error.what(), "node 7 is not offered by the node list");
  }
}

// The typed text and the node each item shows go to the parser; its positions become the
// selection in one change, and its refusal ends the play.
TEST(ScriptedDialog, TypeSelectionSelectsWhatTheParserNames) {
  std::string typed;
  std::vector<std::int32_t> itemNodes;
  const ListSelectionParser parser = [&](std::string_view text, std::span<const std::int32_t> nodes) {
    if (text == "bad") throw UsageError("'bad': not a node number");
    typed = text;
    itemNodes.assign(nodes.begin(), nodes.end());
    return std::vector<std::int32_t>{1, 3};
  };
  ScriptedDialog dialog({{user::TypeSelection{kList, "3, 12"}, user::PressOk{}},
                         {user::TypeSelection{kList, "bad"}, user::PressOk{}}},
                        false, parser);
  ASSERT_TRUE(dialog.open(kTemplate));
  dialog.setItemCount(kList, 4);
  dialog.setItemText(kList, 1, "3         ");
  dialog.setItemText(kList, 2, "5         ");
  dialog.setItemText(kList, 3, "12        ");  // item 4 stays empty
  dialog.setHandler(kList, [](int) {});
  EXPECT_EQ(dialog.runModal(), kDialogOk);
  EXPECT_EQ(typed, "3, 12");
  EXPECT_EQ(itemNodes, (std::vector<std::int32_t>{3, 5, 12, 0}));
  EXPECT_EQ(dialog.form().at(kList).selectedPositions, (std::vector<std::int32_t>{1, 3}));
  EXPECT_EQ(dialog.handlerRuns(), std::vector<int>{kList});
  // The second attempt types "bad"; the parser's UsageError passes out of runModal() unchanged.
  EXPECT_THROW(dialog.runModal(), UsageError);

  // A typed selection with no parser is a script fault, not a usage error.
  ScriptedDialog withoutParser({{user::TypeSelection{kList, "3"}}});
  ASSERT_TRUE(withoutParser.open(kTemplate));
  EXPECT_THROW(withoutParser.runModal(), std::logic_error);
}

// The nodes are listed in descending order, and all of them are selected in a single change. The
// handler reads back every selected item and adds up its number. The expected total is 100000 ×
// 100001 / 2 = 5000050000, which needs 64 bits.
TEST(ScriptedDialog, EveryOneOfManyNodesCanBeSelectedAndReadBackInOneChange) {
  constexpr std::int32_t kNodes = 100000;
  std::vector<std::int32_t> every(kNodes);
  for (std::int32_t i = 0; i < kNodes; ++i) every[static_cast<std::size_t>(i)] = kNodes - i;
  ScriptedDialog dialog({{user::SelectNodes{kList, every}, user::PressOk{}}});
  ASSERT_TRUE(dialog.open(kTemplate));
  dialog.setItemCount(kList, kNodes);
  for (std::int32_t i = 1; i <= kNodes; ++i) dialog.setItemText(kList, i, std::to_string(i));
  std::int64_t sum = 0;
  std::int32_t count = 0;
  dialog.setHandler(kList, [&](int) {
    for (std::int32_t k = 1, position; (position = dialog.getSelectedItem(kList, k)) != 0; ++k) {
      ++count;
      sum += std::stoi(dialog.getItemText(kList, position, 10));
    }
  });
  dialog.runModal();
  EXPECT_EQ(count, kNodes);
  EXPECT_EQ(sum, std::int64_t{kNodes} * (kNodes + 1) / 2);
}

// Attempt one types "1" to give "01", then presses Cancel, so "2" is never typed. Attempt two only
// ticks the box and ends without a press. Attempt three fails the modal. The fourth call finds no
// attempt left. All four calls record a snapshot.
TEST(ScriptedDialog, RunModalPlaysOneAttemptAndRecordsTheFormItShowed) {
  Form form({{user::TypeText{kEdit, "1"}, user::PressCancel{}, user::TypeText{kEdit, "2"}},
             {user::Click{kCheck}},
             {user::FailModal{}}});
  form.dialog.setText(kEdit, "0");
  EXPECT_EQ(form.dialog.runModal(), kDialogCancel);
  EXPECT_EQ(form.dialog.getText(kEdit, 3), "01 ");  // nothing played after the press
  EXPECT_EQ(form.dialog.runModal(), kDialogCancel);  // no press: the dialog is closed
  EXPECT_EQ(form.dialog.runModal(), kDialogFailed);
  EXPECT_EQ(form.dialog.runModal(), kDialogCancel);  // no attempt left
  ASSERT_EQ(form.dialog.formsShown().size(), 4u);
  EXPECT_EQ(form.dialog.formsShown()[0].at(kEdit).text, "0");
  EXPECT_EQ(form.dialog.formsShown()[1].at(kEdit).text, "01");
  EXPECT_FALSE(form.dialog.formsShown()[1].at(kCheck).checked);
  EXPECT_TRUE(form.dialog.formsShown()[2].at(kCheck).checked);
}

TEST(ScriptedDialog, ReleaseEndsTheDialog) {
  Form form;
  form.dialog.release();
  EXPECT_FALSE(form.dialog.isOpen());
  EXPECT_EQ(form.dialog.releaseCount(), 1);
  EXPECT_THROW(form.dialog.getChecked(kCheck), std::logic_error);
  EXPECT_THROW(form.dialog.release(), std::logic_error);
  form.reopen(1);  // a fresh form: nothing carried over
  EXPECT_EQ(form.dialog.openCount(), 2);
  EXPECT_EQ(form.dialog.form().at(kList).items, (std::vector<std::string>{"1"}));
}

// Position 6 of a five-item list, a click on an edit box and position 0 each fault. The form is
// still open, so opening it again faults too.
TEST(ScriptedDialog, ScriptFaultsAreReported) {
  Form form({{user::ToggleItem{kList, 6}}, {user::Click{kEdit}}, {user::SelectItems{kList, {0}}}});
  EXPECT_THROW(form.dialog.runModal(), std::logic_error);
  EXPECT_THROW(form.dialog.runModal(), std::logic_error);
  EXPECT_THROW(form.dialog.runModal(), std::logic_error);
  EXPECT_THROW(form.dialog.open(kTemplate), std::logic_error);
}

TEST(ScriptedPlatform, ConsoleRecordsAndAnswersFromItsInput) {
  // The trailing carriage return of "first" is dropped on reading; once both lines are used up,
  // readLine returns nullopt.
  RecordingConsole console({"first\r", "second"});
  console.writePrompt("Folder: ");
  console.writeLine(" line");
  console.waitForKey();
  EXPECT_EQ(console.readLine(), "first");
  EXPECT_EQ(console.readLine(), "second");
  EXPECT_EQ(console.readLine(), std::nullopt);
  EXPECT_EQ(console.prompts, (std::vector<std::string>{"Folder: "}));
  EXPECT_EQ(console.lines, (std::vector<std::string>{" line"}));
  EXPECT_EQ(console.keyWaits, 1);
}

TEST(ScriptedPlatform, BoxesAnswerInTurnThenCancel) {
  // The message box gives its queued answers in turn and then Cancel. The file-open box works the
  // same way but ends with nullopt. Both record every request.
  ScriptedMessageBox messageBox({MessageBoxAnswer::Retry});
  EXPECT_EQ(messageBox.show("a\nb", "QTV Message"), MessageBoxAnswer::Retry);
  EXPECT_EQ(messageBox.show("c", "QTV: ERROR"), MessageBoxAnswer::Cancel);
  EXPECT_EQ(messageBox.shown, (std::vector<ScriptedMessageBox::Shown>{{"a\nb", "QTV Message"}, {"c", "QTV: ERROR"}}));

  ScriptedFileOpenBox fileOpenBox({std::nullopt, "/data/comdin.dat"});
  const FileOpenRequest request{"Open", "Data", "*.dat", "/data", "comdin.dat"};
  EXPECT_EQ(fileOpenBox.choose(request), std::nullopt);
  EXPECT_EQ(fileOpenBox.choose(request), "/data/comdin.dat");
  EXPECT_EQ(fileOpenBox.choose(request), std::nullopt);
  ASSERT_EQ(fileOpenBox.requests.size(), 3u);
  EXPECT_EQ(fileOpenBox.requests[0].initialFolder, "/data");
}

}  // namespace
}  // namespace qtv
