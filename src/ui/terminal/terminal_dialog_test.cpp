/*
 * Drives TerminalDialog without a terminal, through pressKey, clickAt and wheelAt, and aims clicks
 * with cells that layoutForm computes for the same template. TerminalHarness feeds the shared
 * DialogFacilityContract suite with key and mouse actions. TerminalDialogTest fills the run
 * parameters form and records each handler call together with the Start Time text at that moment.
 * Table-driven cases call SetUp again for each row, so every row starts from a freshly opened and
 * filled form. The last tests point standard input at /dev/null to check that runModal fails and
 * that the message box hands its text to a fallback when no terminal can be set up.
 */
#include "ui/terminal/terminal_dialog.h"

#include <curses.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "dialog/dialog_template.h"
#include "dialog/node_selection.h"
#include "dialog_facility_contract.h"
#include "ui/terminal/terminal_message_box.h"
#include "text/fixed_text.h"
#include "text/number_text.h"
#include "dialog/dialog_facility.h"

namespace qtv {
namespace {

// The code curses delivers for the Escape key, which the form treats as Cancel.
constexpr int kEscape = 27;

// The user of the contract suite acts with the keys and the mouse.
class TerminalHarness {
 public:
  DialogFacility& dialog() { return dialog_; }
  // Nothing to do: the form takes actions without being shown on a terminal.
  void show() {}
  // Clicks the edit box to focus it, then presses End so that the typed keys go after the existing
  // text wherever the click left the caret.
  void type(int editId, std::string_view keys) {
    click(editId);
    if (dialog_.focusIndex() != indexOf(editId)) return;  // out of the user's reach
    dialog_.pressKey(KEY_END);
    for (const char key : keys) dialog_.pressKey(key);
  }
  // Clicks one column inside the control's left edge.
  void click(int id) {
    const CellRect cell = cellOf(id);
    dialog_.clickAt(cell.row, cell.column + 1);
  }
  // Up to ten Tabs bring the list into focus; a list that never takes the focus is left alone.
  // Home puts the cursor on item 1 and position - 1 Downs reach the item, so position 3 is Home,
  // Down, Down, Space.
  void toggleItem(int listId, std::int32_t position) {
    for (int i = 0; i < 10 && dialog_.focusIndex() != indexOf(listId); ++i) dialog_.pressKey('\t');
    if (dialog_.focusIndex() != indexOf(listId)) return;
    dialog_.pressKey(KEY_HOME);
    for (std::int32_t p = 1; p < position; ++p) dialog_.pressKey(KEY_DOWN);
    dialog_.pressKey(' ');
  }
  // A click that does not close the form becomes kDialogFailed, so the contract sees a failure
  // rather than an empty result.
  int press(int buttonId) {
    const CellRect cell = cellOf(buttonId);
    return dialog_.clickAt(cell.row, cell.column).value_or(kDialogFailed);
  }
  int escape() { return dialog_.pressKey(kEscape).value_or(kDialogFailed); }

 private:
  // The control's index in the contract template, or -1 when no control has that id.
  static int indexOf(int id) {
    for (std::size_t i = 0; i < contract::kControls.size(); ++i)
      if (contract::kControls[i].id == id) return static_cast<int>(i);
    return -1;
  }
  // value() throws when the template cannot be laid out, which fails the test instead of clicking
  // at a made-up cell.
  static CellRect cellOf(int id) {
    return layoutForm(contract::kTemplate).value()[static_cast<std::size_t>(indexOf(id))];
  }

  TerminalDialog dialog_;
};

using namespace contract;  // NOLINT: the suite's own names, as the macro wants them
INSTANTIATE_TYPED_TEST_SUITE_P(Terminal, DialogFacilityContract, TerminalHarness);
// The controls that get a recording handler; IDC_SUMMARY and the buttons get none.
constexpr std::array kHandledIds{IDC_START_TIME, IDC_END_TIME,    IDC_STEP_FREQUENCY, IDC_DISPLACEMENT,
                                 IDC_VELOCITY,   IDC_PHASE_PLANE, IDC_ACCELERATION,   IDC_NODES,
                                 IDC_DOF_X,      IDC_DOF_Y,       IDC_DOF_Z};

// The run parameters form filled as the program fills it, with a handler on every control
// that records which control changed and what Start Time held at that moment.
class TerminalDialogTest : public ::testing::Test {
 protected:
  // Handlers are set before the values, and tests that compare calls without clearing it rely on
  // these setters running no handler.
  void SetUp() override {
    ASSERT_TRUE(dialog.open(runParametersTemplate()));
    for (const int id : kHandledIds)
      dialog.setHandler(id, [this](int changed) {
        calls.push_back(changed);
        // Reads Start Time inside the handler, so each entry shows the value as it stood when that
        // control changed.
        startTimeSeen.emplace_back(withoutTrailingBlanks(dialog.getText(IDC_START_TIME, 40)));
      });
    dialog.setText(IDC_SUMMARY, " Motion History is calculated with:\r Time Step DT = 0.01\r (1000 steps)");
    dialog.setText(IDC_START_TIME, "0.0");
    dialog.setText(IDC_END_TIME, "10.");
    dialog.setText(IDC_STEP_FREQUENCY, "1");
    dialog.setChecked(IDC_DISPLACEMENT, true);
    dialog.setChecked(IDC_DOF_Y, true);
    // DOF Z starts disabled, so Tab skips template index 18 until a test enables it.
    dialog.setEnabled(IDC_DOF_Z, false);
    // Items 1 to 10 read 10, 20, ... 100, so a typed node is the item's text, not its position: 30
    // is position 3.
    dialog.setItemCount(IDC_NODES, 10);
    for (int position = 1; position <= 10; ++position)
      dialog.setItemText(IDC_NODES, position, std::to_string(position * 10));
  }

  // getText pads to the field length, so trailing blanks are cut before comparing.
  std::string text(int id) { return std::string(withoutTrailingBlanks(dialog.getText(id, 40))); }

  // getSelectedItem gives the k-th selected position counting from 1 and 0 past the last one,
  // which ends the loop.
  std::vector<std::int32_t> selection() {
    std::vector<std::int32_t> positions;
    for (std::int32_t k = 1; dialog.getSelectedItem(IDC_NODES, k) != 0; ++k)
      positions.push_back(dialog.getSelectedItem(IDC_NODES, k));
    return positions;
  }

  // Every key here must leave the form open: pressKey returns a value only when the form closes.
  void press(std::initializer_list<int> keys) {
    for (const int key : keys) EXPECT_EQ(dialog.pressKey(key), std::nullopt) << key;
  }

  void type(std::string_view keys) {
    for (const char key : keys) EXPECT_EQ(dialog.pressKey(key), std::nullopt) << key;
  }

  // Tab until the control at `index` of the template has the focus.
  void focus(int index) {
    for (int i = 0; i < 20 && dialog.focusIndex() != index; ++i) press({'\t'});
    ASSERT_EQ(dialog.focusIndex(), index);
  }

  CellRect cellOf(int index) {
    return layoutForm(runParametersTemplate()).value()[static_cast<std::size_t>(index)];
  }

  // With selectedPositions as the parser, Ctrl-N opens the box that selects nodes by typed text.
  TerminalDialog dialog{selectedPositions};
  std::vector<int> calls;
  std::vector<std::string> startTimeSeen;
};

// Indices in the template's control order, the same numbers that focusIndex reports.
constexpr int kOk = 0, kCancel = 1, kStartTime = 5, kEndTime = 6, kNodes = 7, kPhasePlane = 10,
              kStepFrequency = 11, kDisplacement = 13, kDofX = 16, kDofZ = 18;

// The long value scrolls the edit box's view; Tab then Shift-Tab returns to Start Time and marks
// the text, so "1" replaces it, and the view must come back to show it.
TEST_F(TerminalDialogTest, ALongValueReplacedByAShortOneStaysInSight) {
  focus(kStartTime);
  type("0.0000000000000000001");
  press({'\t', KEY_BTAB});
  type("1");
  EXPECT_EQ(text(IDC_START_TIME), "1");
  EXPECT_EQ(dialog.textShown(IDC_START_TIME), "1");
}

TEST_F(TerminalDialogTest, TheWheelScrollsTheListUnderThePointer) {
  // Ten items, three rows.
  const auto list = cellOf(kNodes);
  const struct {
    int lines;
    std::size_t first;
  } turns[] = {{3, 3}, {3, 6}, {3, 7}, {-3, 4}, {-9, 0}};
  for (const auto& turn : turns) {
    dialog.wheelAt(list.row + 1, list.column + 2, turn.lines);
    EXPECT_EQ(dialog.firstItemShown(IDC_NODES), turn.first) << turn.lines;
  }
  // Template index 3 is a label beside the list; the wheel over it leaves the list as it was.
  const auto label = cellOf(3);
  dialog.wheelAt(label.row, label.column, 3);
  EXPECT_EQ(dialog.firstItemShown(IDC_NODES), 0u);
  // The list's cursor stays in sight: Space toggles an item shown.
  dialog.wheelAt(list.row, list.column, 5);
  focus(kNodes);
  press({' '});
  // The wheel left item 6 in the first row, and Space toggles it, so the list's cursor followed
  // the scroll.
  EXPECT_EQ(selection(), std::vector<std::int32_t>{6});
  EXPECT_EQ(calls, std::vector<int>{IDC_NODES});
}

// With the items showing nodes 2 to 11, nodes 3, 5, 6 and 7 are positions 2, 4, 5 and 6, and the
// whole typed selection runs the handler once.
TEST_F(TerminalDialogTest, TypedNodesAreSelectedInOneChange) {
  // Node 1 is not offered: the items show the nodes 2 to 11.
  for (std::int32_t position = 1; position <= 10; ++position)
    dialog.setItemText(IDC_NODES, position, nodeItemText(position + 1));
  press({TerminalDialog::kSelectByTextKey});
  ASSERT_NE(dialog.selectionBox(), nullptr);
  type("3, 5-7");
  press({'\r'});
  EXPECT_EQ(dialog.selectionBox(), nullptr);
  EXPECT_EQ(selection(), (std::vector<std::int32_t>{2, 4, 5, 6}));
  EXPECT_EQ(calls, std::vector<int>{IDC_NODES});
  // The same selection again is no change.
  press({TerminalDialog::kSelectByTextKey});
  type("3,5,6,7\r");
  EXPECT_EQ(calls, std::vector<int>{IDC_NODES});
  press({TerminalDialog::kSelectByTextKey});
  type("1\r");
  // The box stays open after a typed node that no item shows, so its error can be read.
  EXPECT_EQ(dialog.selectionBox()->error(), "node 1 is not offered by the node list");
}

TEST_F(TerminalDialogTest, ATypedSelectionThatCannotBeReadKeepsTheBoxOpen) {
  // The items offer nodes 10 to 100 in tens, so 25 is missing between them and 200 is past the
  // last one.
  const struct {
    std::string_view text;
    std::string_view error;
  } cases[] = {
      {"25", "node 25 is not offered by the node list"},
      {"200", "'200': the last node is 100"},
      {"60-40", "'60-40': the range runs backwards"},
      {"", "'': no node given"},
  };
  for (const auto& c : cases) {
    SetUp();
    calls.clear();
    press({TerminalDialog::kSelectByTextKey});
    type(c.text);
    press({'\r'});
    ASSERT_NE(dialog.selectionBox(), nullptr) << c.text;
    EXPECT_EQ(dialog.selectionBox()->error(), c.error);
    EXPECT_TRUE(calls.empty());
    // Typing after an error clears it, before Enter is pressed again.
    type("0");  // the error goes with the next change of the text
    EXPECT_EQ(dialog.selectionBox()->error(), "");
    press({kEscape});
    EXPECT_EQ(dialog.selectionBox(), nullptr);
    EXPECT_TRUE(selection().empty());
  }
}

// Each row opens the box, then: "30" and Select picks position 3; Select all picks all ten; Clear
// all on an empty selection changes nothing and runs no handler; Shift-Tab from the text reaches
// Cancel; Escape closes the box with nothing selected.
TEST_F(TerminalDialogTest, TheSelectionBoxButtons) {
  // Tab moves from the text to Select, Select all, Clear all and Cancel.
  const struct {
    std::vector<int> keys;
    std::vector<std::int32_t> selection;
    std::size_t handlerRuns;
  } cases[] = {
      {{'3', '0', '\t', '\r'}, {3}, 1},
      {{'\t', '\t', '\r'}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 1},
      {{'\t', '\t', '\t', ' '}, {}, 0},
      {{'3', '0', KEY_BTAB, '\r'}, {}, 0},
      {{'3', '0', kEscape}, {}, 0},
  };
  for (const auto& c : cases) {
    SetUp();
    calls.clear();
    press({TerminalDialog::kSelectByTextKey});
    for (const int key : c.keys) EXPECT_EQ(dialog.pressKey(key), std::nullopt);
    EXPECT_EQ(dialog.selectionBox(), nullptr) << c.keys.size();
    EXPECT_EQ(selection(), c.selection);
    EXPECT_EQ(calls.size(), c.handlerRuns);
  }
  // Clear all after a selection is one change.
  focus(kNodes);
  press({' ', KEY_DOWN, ' '});
  calls.clear();
  // Tab three times from the text reaches Clear all, which drops positions 1 and 2 with a single
  // handler run.
  press({TerminalDialog::kSelectByTextKey, '\t', '\t', '\t', '\r'});
  EXPECT_TRUE(selection().empty());
  EXPECT_EQ(calls, std::vector<int>{IDC_NODES});
}

TEST_F(TerminalDialogTest, TypedRangesSelectAmongAHundredThousandNodes) {
  constexpr std::int32_t kItems = 100000;
  dialog.setItemCount(IDC_NODES, kItems);
  for (std::int32_t position = 1; position <= kItems; ++position)
    dialog.setItemText(IDC_NODES, position, nodeItemText(position));
  press({TerminalDialog::kSelectByTextKey});
  // 100 to 500 is 401 positions and 99999 to 100000 two more, 403 in all; the 401st, at index 400,
  // is 500.
  type("100-500, 99999-100000\r");
  EXPECT_EQ(calls, std::vector<int>{IDC_NODES});
  const auto positions = selection();
  ASSERT_EQ(positions.size(), 403u);
  EXPECT_EQ(positions.front(), 100);
  EXPECT_EQ(positions[400], 500);
  EXPECT_EQ(positions.back(), kItems);
}

// Tab skips the labels (2 to 4, 8, 9, 12) and the disabled DOF Z at 18, and wraps from 17 to OK at
// 0.
TEST_F(TerminalDialogTest, TabFollowsTheTemplateOrderAndSkipsDisabledControls) {
  std::vector<int> order;
  for (int i = 0; i < 13; ++i) {
    press({'\t'});
    order.push_back(dialog.focusIndex());
  }
  // The first key finds the focus on OK, the first control that takes it.
  EXPECT_EQ(order, (std::vector<int>{1, 5, 6, 7, 10, 11, 13, 14, 15, 16, 17, 0, 1}));
  std::vector<int> backwards;
  for (int i = 0; i < 3; ++i) {
    press({KEY_BTAB});
    backwards.push_back(dialog.focusIndex());
  }
  EXPECT_EQ(backwards, (std::vector<int>{0, 17, 16}));

  // The focus is on 16 after the Shift-Tabs, so two Tabs reach the now enabled DOF Z at 18.
  dialog.setEnabled(IDC_DOF_Z, true);
  press({'\t', '\t'});
  EXPECT_EQ(dialog.focusIndex(), kDofZ);
  // Disabling the focused control moves the focus on.
  dialog.setEnabled(IDC_DOF_Z, false);
  EXPECT_EQ(dialog.focusIndex(), kOk);
  EXPECT_TRUE(calls.empty());
}

// Backspace or Delete removes the marked text whole; Left puts the caret at the start and Right at
// the end, clearing the mark; 127 acts as Backspace; keys that change nothing at either end of the
// text, and keys an edit box does not use, run no handler.
TEST_F(TerminalDialogTest, EditingKeys) {
  const struct {
    std::vector<int> keys;  // after Tab into Start Time, which marks "0.0"
    std::string text;
    std::size_t handlerRuns;
  } cases[] = {
      {{KEY_BACKSPACE}, "", 1},
      {{KEY_DC}, "", 1},
      {{KEY_LEFT, '1'}, "10.0", 1},
      {{KEY_END, KEY_BACKSPACE, 127}, "0", 2},
      {{KEY_HOME, KEY_DC}, ".0", 1},
      {{KEY_RIGHT, KEY_LEFT, '5'}, "0.50", 1},
      {{KEY_HOME, KEY_LEFT, KEY_BACKSPACE, KEY_END, KEY_RIGHT, KEY_DC}, "0.0", 0},
      {{KEY_HOME, KEY_UP, KEY_NPAGE, KEY_F(1), 200}, "0.0", 0},
  };
  for (const auto& c : cases) {
    SetUp();
    calls.clear();
    focus(kStartTime);
    for (const int key : c.keys) EXPECT_EQ(dialog.pressKey(key), std::nullopt);
    EXPECT_EQ(text(IDC_START_TIME), c.text) << c.keys.front();
    EXPECT_EQ(calls.size(), c.handlerRuns) << c.keys.front();
  }
}

// The text is kept whole even where the box is narrower than it, and each typed character is a
// change: 30 characters, 30 handler runs.
TEST_F(TerminalDialogTest, TextLongerThanTheBoxIsKeptWhole) {
  focus(kStepFrequency);
  const std::string longText = "987654321098765432109876543210";
  type(longText);
  EXPECT_EQ(text(IDC_STEP_FREQUENCY), longText);
  EXPECT_EQ(calls.size(), longText.size());
}

// setText keeps "ab"; a click past the text puts the caret at its end, and getText pads "abc" to
// the field length of 5.
TEST_F(TerminalDialogTest, SetTextDropsTrailingBlanks) {
  dialog.setText(IDC_END_TIME, "ab   ");
  const auto cell = cellOf(kEndTime);
  dialog.clickAt(cell.row, cell.column + cell.width - 2);  // beyond the text: caret at its end
  type("c");
  EXPECT_EQ(text(IDC_END_TIME), "abc");
  EXPECT_EQ(dialog.getText(IDC_END_TIME, 5), "abc  ");
}

TEST_F(TerminalDialogTest, SpaceTogglesTheFocusedCheckBox) {
  focus(kPhasePlane);
  press({' '});
  EXPECT_TRUE(dialog.getChecked(IDC_PHASE_PLANE));
  focus(kDisplacement);
  press({' '});
  EXPECT_FALSE(dialog.getChecked(IDC_DISPLACEMENT));
  // Keys other than Space leave a check box as it is and run no handler.
  press({'x', KEY_DOWN});
  EXPECT_EQ(calls, (std::vector<int>{IDC_PHASE_PLANE, IDC_DISPLACEMENT}));
}

// PgUp and PgDn move the cursor by the three rows shown, and the cursor stops at the first and
// last items: four PgDns from item 1 end at 10, and End then PgUp is 10 - 3 = 7.
TEST_F(TerminalDialogTest, ListCursorKeysChooseTheItemThatSpaceToggles) {
  // The list shows three rows of its ten items.
  const struct {
    std::vector<int> keys;
    std::int32_t toggled;
  } cases[] = {
      {{}, 1},
      {{KEY_DOWN, KEY_DOWN}, 3},
      {{KEY_UP}, 1},
      {{KEY_NPAGE}, 4},
      {{KEY_NPAGE, KEY_NPAGE, KEY_NPAGE, KEY_NPAGE}, 10},
      {{KEY_END, KEY_PPAGE}, 7},
      {{KEY_END, KEY_HOME}, 1},
      {{KEY_END, KEY_DOWN}, 10},
  };
  for (const auto& c : cases) {
    SetUp();
    calls.clear();
    focus(kNodes);
    // An empty key list presses nothing.
    press(std::initializer_list<int>{});
    for (const int key : c.keys) EXPECT_EQ(dialog.pressKey(key), std::nullopt);
    press({' '});
    EXPECT_EQ(selection(), (std::vector<std::int32_t>{c.toggled}));
    EXPECT_EQ(calls, (std::vector<int>{IDC_NODES}));
  }
}

// Enter, '\n' and KEY_ENTER press the focused button or else the default OK; Space presses only a
// focused button; Escape is Cancel from anywhere; none of them runs a handler.
TEST_F(TerminalDialogTest, EnterPressesTheFocusedButtonOrElseTheDefaultOne) {
  const struct {
    int focusIndex;
    int key;
    std::optional<int> result;
  } cases[] = {
      {kOk, '\r', kDialogOk},         {kCancel, '\r', kDialogCancel},       {kStartTime, '\n', kDialogOk},
      {kNodes, KEY_ENTER, kDialogOk}, {kStartTime, kEscape, kDialogCancel}, {kCancel, ' ', kDialogCancel},
      {kOk, ' ', kDialogOk},
  };
  for (const auto& c : cases) {
    SetUp();
    focus(c.focusIndex);
    EXPECT_EQ(dialog.pressKey(c.key), c.result) << c.focusIndex << " " << c.key;
  }
  EXPECT_TRUE(calls.empty());
}

TEST_F(TerminalDialogTest, ClicksActOnTheControlUnderThePointer) {
  const auto box = cellOf(kDofX);
  // A click anywhere in the check box's cell, here on its last column, toggles it and takes the
  // focus.
  EXPECT_EQ(dialog.clickAt(box.row, box.column + box.width - 1), std::nullopt);
  EXPECT_TRUE(dialog.getChecked(IDC_DOF_X));
  EXPECT_EQ(dialog.focusIndex(), kDofX);

  const auto list = cellOf(kNodes);
  // With item 1 in the first row, row + 2 is item 3.
  dialog.clickAt(list.row + 2, list.column);
  EXPECT_EQ(selection(), (std::vector<std::int32_t>{3}));
  // The scroll indicator's lower half scrolls one line: the first row then shows item 2.
  dialog.clickAt(list.row + list.height - 1, list.column + list.width - 1);
  dialog.clickAt(list.row, list.column + 1);
  EXPECT_EQ(selection(), (std::vector<std::int32_t>{2, 3}));

  const auto disabled = cellOf(kDofZ);
  // Clicks on a disabled check box or on a label change nothing and run no handler.
  dialog.clickAt(disabled.row, disabled.column);
  EXPECT_FALSE(dialog.getChecked(IDC_DOF_Z));
  const auto label = cellOf(3);
  dialog.clickAt(label.row, label.column);
  EXPECT_EQ(calls, (std::vector<int>{IDC_DOF_X, IDC_NODES, IDC_NODES}));

  const auto edit = cellOf(kStartTime);
  dialog.clickAt(edit.row, edit.column + 2);  // between "0" and ".0"
  EXPECT_EQ(dialog.focusIndex(), kStartTime);
  type("5");
  EXPECT_EQ(text(IDC_START_TIME), "05.0");

  const auto ok = cellOf(kOk);
  const auto cancel = cellOf(kCancel);
  EXPECT_EQ(dialog.clickAt(ok.row, ok.column + ok.width - 1), kDialogOk);
  EXPECT_EQ(dialog.clickAt(cancel.row, cancel.column), kDialogCancel);
}

// Before open and after release the form acts on nothing: runModal fails, keys close nothing,
// getText gives only blanks of the field length and check boxes read unchecked.
TEST(TerminalDialog, ActionsOnAReleasedOrUnopenedFormDoNothing) {
  TerminalDialog dialog;
  EXPECT_EQ(dialog.runModal(), kDialogFailed);
  EXPECT_EQ(dialog.pressKey('\r'), std::nullopt);
  EXPECT_EQ(dialog.getText(IDC_START_TIME, 3), "   ");
  ASSERT_TRUE(dialog.open(runParametersTemplate()));
  dialog.release();
  EXPECT_EQ(dialog.runModal(), kDialogFailed);
  EXPECT_FALSE(dialog.getChecked(IDC_DISPLACEMENT));
}

// Runs body with standard input taken from /dev/null.
template <typename Body>
void withoutTerminalInput(Body body) {
  // Keeps a copy of standard input so that it can be put back once body has run.
  const int saved = dup(STDIN_FILENO);
  const int null = ::open("/dev/null", O_RDONLY);
  dup2(null, STDIN_FILENO);
  // Standard input now holds its own descriptor for /dev/null, so this one can be closed.
  close(null);
  body();
  dup2(saved, STDIN_FILENO);
  close(saved);
}

TEST(TerminalDialog, RunModalFailsWithoutATerminal) {
  TerminalDialog dialog;
  ASSERT_TRUE(dialog.open(runParametersTemplate()));
  withoutTerminalInput([&] { EXPECT_EQ(dialog.runModal(), kDialogFailed); });
}

// Without a terminal the box passes its caption and text to the fallback as they are and returns
// its answer.
TEST(TerminalMessageBox, AsksTheFallbackWithoutATerminal) {
  struct Recording : MessageBox {
    MessageBoxAnswer show(std::string_view text, std::string_view caption) override {
      shown.emplace_back(std::string(caption) + "|" + std::string(text));
      return MessageBoxAnswer::Retry;
    }
    std::vector<std::string> shown;
  } fallback;
  TerminalMessageBox box(fallback);
  withoutTerminalInput(
      [&] { EXPECT_EQ(box.show(" line one\n line two", "QTV Message"), MessageBoxAnswer::Retry); });
  EXPECT_EQ(fallback.shown, (std::vector<std::string>{"QTV Message| line one\n line two"}));
}

}  // namespace
}  // namespace qtv
