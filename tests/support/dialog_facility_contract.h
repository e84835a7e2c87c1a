/*
 * Defines a typed gtest suite that any dialog backend can run against one small eight-control
 * template, through a harness type that acts as the user. The fixture opens the template in SetUp.
 * fill then loads the list and puts one recording handler on each input control, so each test can
 * compare the order of handler runs and the edit text each run saw. Set calls from code must never
 * run a handler. Keys and clicks through the harness run it once per change, and closing the form
 * runs none. Text reads return blank-padded or cut fields of the width asked for, and list
 * positions are 1-based.
 */
#pragma once
// What every dialog facility promises, as one typed test suite that each backend instantiates
// with a harness that acts as a user on it:
//
//   struct Harness {
//     DialogFacility& dialog();
//     void show();                                       // the filled form, ready for the user
//     void type(int editId, std::string_view keys);      // at the end of the text, key by key
//     void click(int checkBoxId);
//     void toggleItem(int listId, std::int32_t position);
//     int press(int buttonId);                           // closes the shown form: runModal's value
//     int escape();
//   };
//
// The user acts through the backend's own input (keys, clicks), so a control the user cannot
// reach (a disabled one) takes no change.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dialog/dialog_facility.h"

namespace qtv::contract {

// Control ids of the template. kCheck and kOther are two separate check boxes.
inline constexpr int kEdit = 10;
inline constexpr int kCheck = 20;
inline constexpr int kOther = 21;
inline constexpr int kList = 30;
inline constexpr int kLabel = 40;

// Eight controls: OK and Cancel buttons, a label and an edit box, two check boxes, a list, and a
// static text with kNoControlId that code cannot address.
inline constexpr std::array<ControlTemplate, 8> kControls{{
    {kDialogOk, ControlKind::PushButton, "OK", 100, 240, 45, 14, true},
    {kDialogCancel, ControlKind::PushButton, "Cancel", 155, 240, 45, 14},
    {kLabel, ControlKind::StaticText, "Value", 10, 12, 40, 8},
    {kEdit, ControlKind::EditBox, "", 60, 10, 80, 12},
    {kCheck, ControlKind::CheckBox, "Tick", 10, 32, 60, 10},
    {kOther, ControlKind::CheckBox, "Other", 100, 32, 60, 10},
    {kList, ControlKind::ListBox, "", 10, 60, 120, 100},
    {kNoControlId, ControlKind::StaticText, "Items", 140, 60, 40, 8},
}};
inline constexpr DialogTemplate kTemplate{7, "Contract", 213, 266, "MS Sans Serif", 8, kControls};

// Owns the harness and records every handler run, so each test can compare what the user did with
// what the handlers saw.
template <class Harness>
class DialogFacilityContract : public testing::Test {
 protected:
  // ASSERT ends the test if the backend cannot open the template, before any test body touches a
  // control.
  void SetUp() override { ASSERT_TRUE(dialog.open(kTemplate)); }

  // Fills the list with items "10", "20", ... and records every handler run: the control and
  // what the edit box held at that moment.
  void fill(std::int32_t items = 5) {
    // The item count must be set before texts. Texts go in by 1-based position, so item k reads
    // k*10.
    dialog.setItemCount(kList, items);
    for (std::int32_t position = 1; position <= items; ++position)
      dialog.setItemText(kList, position, std::to_string(position * 10));
    // Handlers on the edit, both check boxes and the list all append to the same two vectors, so
    // ran keeps the order of changes across controls.
    for (const int id : {kEdit, kCheck, kOther, kList})
      dialog.setHandler(id, [this](int changed) {
        ran.push_back(changed);
        // Width 6 fits the longest edit text the tests type, padded with blanks.
        editSeen.push_back(dialog.getText(kEdit, 6));
      });
  }

  // getSelectedItem(list, k) gives the position of the k-th selected item, and 0 once k passes the
  // last one, so the loop stops at the first 0.
  std::vector<std::int32_t> selection() {
    std::vector<std::int32_t> positions;
    for (std::int32_t k = 1; dialog.getSelectedItem(kList, k) != 0; ++k)
      positions.push_back(dialog.getSelectedItem(kList, k));
    return positions;
  }

  // harness is declared before dialog because members are built in declaration order, and dialog
  // binds to the harness's facility.
  Harness harness;
  DialogFacility& dialog = harness.dialog();
  std::vector<int> ran;
  std::vector<std::string> editSeen;
};

TYPED_TEST_SUITE_P(DialogFacilityContract);

TYPED_TEST_P(DialogFacilityContract, OpensEveryControlInItsTemplateState) {
  DialogFacility& form = this->dialog;
  // An edit with empty template text reads back as all blanks at the width asked for. An empty
  // list has no item 1, so its text is blanks too.
  EXPECT_EQ(form.getText(kEdit, 4), "    ");
  EXPECT_FALSE(form.getChecked(kCheck));
  EXPECT_EQ(form.getSelectedItem(kList, 1), 0);
  EXPECT_EQ(form.getItemText(kList, 1, 3), "   ");

  // A fresh form carries nothing over from the one released before it.
  this->fill();
  this->harness.show();
  this->harness.type(kEdit, "7");
  this->harness.click(kCheck);
  this->harness.toggleItem(kList, 2);
  // One handler run per action, in the order the actions happened.
  ASSERT_EQ(this->ran, (std::vector<int>{kEdit, kCheck, kList}));
  // The reopened form must show the template state again, not the "7", the check or the selected
  // item 2.
  form.release();
  ASSERT_TRUE(form.open(kTemplate));
  EXPECT_EQ(form.getText(kEdit, 2), "  ");
  EXPECT_FALSE(form.getChecked(kCheck));
  EXPECT_EQ(form.getSelectedItem(kList, 1), 0);
  EXPECT_EQ(form.getItemText(kList, 2, 2), "  ");
}

TYPED_TEST_P(DialogFacilityContract, SetOperationsNeverRunTheHandler) {
  DialogFacility& form = this->dialog;
  this->fill();
  form.setText(kEdit, "12.5   ");
  form.setChecked(kCheck, true);
  form.setEnabled(kOther, false);
  form.setEnabled(kOther, true);
  // A static text also takes setText, with no handler run.
  form.setText(kLabel, "Start");
  form.setItemText(kList, 2, "x");
  EXPECT_TRUE(this->ran.empty());
  // Trailing blanks are dropped, then the field is padded or cut.
  EXPECT_EQ(form.getText(kEdit, 6), "12.5  ");
  // "12.5" cut to width 2 gives "12".
  EXPECT_EQ(form.getText(kEdit, 2), "12");
  EXPECT_TRUE(form.getChecked(kCheck));
  EXPECT_EQ(form.getItemText(kList, 2, 3), "x  ");
  // Item 5 holds "50", and width 1 cuts it to "5".
  EXPECT_EQ(form.getItemText(kList, 5, 1), "5");

  // A new item count empties the list and its selection, without a handler run.
  this->harness.show();
  this->harness.toggleItem(kList, 1);
  ASSERT_EQ(this->ran, std::vector<int>{kList});
  // After this there are three blank items and nothing is selected.
  form.setItemCount(kList, 3);
  EXPECT_EQ(this->ran, std::vector<int>{kList});
  EXPECT_EQ(form.getSelectedItem(kList, 1), 0);
  EXPECT_EQ(form.getItemText(kList, 1, 2), "  ");
}

TYPED_TEST_P(DialogFacilityContract, ItemPositionsOutsideTheListAreRefused) {
  DialogFacility& form = this->dialog;
  this->fill(3);
  // Positions run from 1 to 3 here. Zero, negatives and anything above 3 are ignored on write and
  // read back as blanks.
  for (const std::int32_t position : {-1, 0, 4, 1000}) {
    form.setItemText(kList, position, "99");
    EXPECT_EQ(form.getItemText(kList, position, 3), "   ") << position;
  }
  EXPECT_EQ(form.getItemText(kList, 1, 3), "10 ");
  EXPECT_EQ(form.getItemText(kList, 3, 3), "30 ");
  // A negative count leaves the list empty, so position 1 no longer exists and writing to it does
  // nothing.
  form.setItemCount(kList, -5);
  form.setItemText(kList, 1, "99");
  EXPECT_EQ(form.getItemText(kList, 1, 2), "  ");
}

TYPED_TEST_P(DialogFacilityContract, EveryKeystrokeRunsTheHandlerWithTheTextSoFar) {
  this->fill();
  this->dialog.setText(kEdit, "0.0");
  this->harness.show();
  // Each key goes at the end of "0.0". The handler sees "0.01" after the first key and "0.012"
  // after the second, so the text is updated before the handler runs.
  this->harness.type(kEdit, "12");
  EXPECT_EQ(this->ran, (std::vector<int>{kEdit, kEdit}));
  EXPECT_EQ(this->editSeen, (std::vector<std::string>{"0.01  ", "0.012 "}));
}

TYPED_TEST_P(DialogFacilityContract, AClickTogglesACheckBox) {
  this->fill();
  this->dialog.setChecked(kOther, true);
  this->harness.show();
  // Traced: kCheck goes false to true, kOther true to false, then kCheck true to false and back to
  // true.
  this->harness.click(kCheck);
  this->harness.click(kOther);
  this->harness.click(kCheck);
  this->harness.click(kCheck);
  EXPECT_TRUE(this->dialog.getChecked(kCheck));
  EXPECT_FALSE(this->dialog.getChecked(kOther));
  EXPECT_EQ(this->ran, (std::vector<int>{kCheck, kOther, kCheck, kCheck}));
}

TYPED_TEST_P(DialogFacilityContract, ADisabledControlTakesNoChange) {
  DialogFacility& form = this->dialog;
  this->fill();
  // kOther stays enabled but is not used here.
  for (const int id : {kEdit, kCheck, kList}) form.setEnabled(id, false);
  this->harness.show();
  this->harness.type(kEdit, "5");
  this->harness.click(kCheck);
  this->harness.toggleItem(kList, 2);
  EXPECT_TRUE(this->ran.empty());
  EXPECT_EQ(form.getText(kEdit, 2), "  ");
  EXPECT_FALSE(form.getChecked(kCheck));
  EXPECT_EQ(form.getSelectedItem(kList, 1), 0);

  // Enabling again restores normal input: one click gives one handler run.
  form.setEnabled(kCheck, true);
  this->harness.click(kCheck);
  EXPECT_EQ(this->ran, std::vector<int>{kCheck});
  EXPECT_TRUE(form.getChecked(kCheck));
}

TYPED_TEST_P(DialogFacilityContract, SelectedItemsCountInPositionOrderWhateverTheClickOrder) {
  DialogFacility& form = this->dialog;
  this->fill();
  this->harness.show();
  // 4 on, 2 on, 5 on, 4 off leaves {2, 5}. Every toggle runs the handler, even the one that undoes
  // an earlier one.
  for (const std::int32_t position : {4, 2, 5, 4}) this->harness.toggleItem(kList, position);
  EXPECT_EQ(this->selection(), (std::vector<std::int32_t>{2, 5}));
  EXPECT_EQ(this->ran.size(), 4u);
  // The second selected position is 5, whose text "50" pads to "50 ".
  EXPECT_EQ(form.getItemText(kList, form.getSelectedItem(kList, 2), 3), "50 ");
  // k counts from 1. Zero, negatives and any k past the two selected items give 0.
  for (const std::int32_t k : {-1, 0, 3}) EXPECT_EQ(form.getSelectedItem(kList, k), 0) << k;
  this->harness.toggleItem(kList, 2);
  this->harness.toggleItem(kList, 5);
  EXPECT_TRUE(this->selection().empty());
}

TYPED_TEST_P(DialogFacilityContract, ButtonsAndEscapeCloseTheFormWithoutAHandlerRun) {
  // Each case pairs one way of closing the form with the value runModal must return. The
  // captureless lambdas convert to the function pointer.
  const struct {
    const char* name;
    int (*close)(TypeParam&);
    int result;
  } cases[] = {
      {"OK", [](TypeParam& h) { return h.press(kDialogOk); }, kDialogOk},
      {"Cancel", [](TypeParam& h) { return h.press(kDialogCancel); }, kDialogCancel},
      {"Escape", [](TypeParam& h) { return h.escape(); }, kDialogCancel},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp opened the form once, so each case releases and reopens a fresh one, and fill puts the
    // handlers back on it.
    this->dialog.release();
    ASSERT_TRUE(this->dialog.open(kTemplate));
    this->fill();
    this->harness.show();
    EXPECT_EQ(c.close(this->harness), c.result);
    // ran is never cleared between cases, so its staying empty covers all three ways of closing.
    EXPECT_TRUE(this->ran.empty());
  }
}

TYPED_TEST_P(DialogFacilityContract, AHandlerMayChangeTheFormAndReplaceItself) {
  DialogFacility& form = this->dialog;
  this->fill();
  // Replaces the recording handler on kCheck. The first click runs it, and it changes the form
  // from inside the handler.
  form.setHandler(kCheck, [this, &form](int changed) {
    this->ran.push_back(changed);
    form.setChecked(kOther, true);
    form.setText(kEdit, "7");
    form.setItemCount(kList, 2);
    form.setHandler(kCheck, nullptr);  // replaces the running handler
  });
  this->harness.show();
  this->harness.click(kCheck);
  // The second click still toggles kCheck back to false but runs no handler, so ran keeps one
  // entry.
  this->harness.click(kCheck);
  EXPECT_EQ(this->ran, std::vector<int>{kCheck});
  EXPECT_FALSE(form.getChecked(kCheck));
  EXPECT_TRUE(form.getChecked(kOther));
  EXPECT_EQ(form.getText(kEdit, 2), "7 ");
  // setItemCount(2) left two blank items, and position 3 lies outside the list.
  EXPECT_EQ(form.getItemText(kList, 2, 2), "  ");
  EXPECT_EQ(form.getItemText(kList, 3, 2), "  ");
}

TYPED_TEST_P(DialogFacilityContract, AHundredThousandItemsFillSelectAndReadBack) {
  constexpr std::int32_t kItems = 100000;
  DialogFacility& form = this->dialog;
  this->fill(kItems);
  this->harness.show();
  for (const std::int32_t position : {kItems, 1, kItems / 2}) this->harness.toggleItem(kList, position);
  EXPECT_EQ(this->ran.size(), 3u);
  EXPECT_EQ(this->selection(), (std::vector<std::int32_t>{1, kItems / 2, kItems}));
  // Item 100000 holds "1000000", seven characters, padded to width 8.
  EXPECT_EQ(form.getItemText(kList, kItems, 8), "1000000 ");
}

// Every TYPED_TEST_P above must be named here. A backend runs the suite by passing its harness
// type to INSTANTIATE_TYPED_TEST_SUITE_P.
REGISTER_TYPED_TEST_SUITE_P(DialogFacilityContract, OpensEveryControlInItsTemplateState,
                            SetOperationsNeverRunTheHandler, ItemPositionsOutsideTheListAreRefused,
                            EveryKeystrokeRunsTheHandlerWithTheTextSoFar, AClickTogglesACheckBox,
                            ADisabledControlTakesNoChange, SelectedItemsCountInPositionOrderWhateverTheClickOrder,
                            ButtonsAndEscapeCloseTheFormWithoutAHandlerRun, AHandlerMayChangeTheFormAndReplaceItself,
                            AHundredThousandItemsFillSelectAndReadBack);

}  // namespace qtv::contract
