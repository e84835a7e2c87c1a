/*
 * Checks that ItemSelection reads back ascending 1-based positions after set, replace and reset,
 * and that FormModel runs a handler on user changes only when a value actually changes.
 */
#include "ui/form_model.h"

#include <gtest/gtest.h>

#include <vector>
#include "dialog/dialog_facility.h"

namespace qtv {
namespace {

std::vector<std::int32_t> readBack(ItemSelection& selection) {
  std::vector<std::int32_t> positions;
  // Walks k = 1, 2, ... until selectedItem returns 0, so the result is exactly the selected
  // positions; the second call for each k is served from the cache.
  for (std::int32_t k = 1; selection.selectedItem(k) != 0; ++k) positions.push_back(selection.selectedItem(k));
  return positions;
}

TEST(ItemSelection, ReadsBackAscendingAfterEveryKindOfChange) {
  ItemSelection selection;
  selection.reset(6);
  // Indexes 5 and 1, set in that order, read back as positions 2 and 6.
  selection.set(5, true);
  selection.set(1, true);
  EXPECT_EQ(readBack(selection), (std::vector<std::int32_t>{2, 6}));
  selection.set(5, false);
  selection.set(3, true);
  EXPECT_EQ(readBack(selection), (std::vector<std::int32_t>{2, 4}));
  // The duplicate 4 collapses, leaving indexes 0 and 4, that is, positions 1 and 5.
  EXPECT_TRUE(selection.replace({4, 0, 4}));
  EXPECT_EQ(readBack(selection), (std::vector<std::int32_t>{1, 5}));
  EXPECT_FALSE(selection.replace({0, 4}));  // the same selection: no change
  EXPECT_TRUE(selection.replace({}));
  EXPECT_TRUE(readBack(selection).empty());
  selection.set(2, true);
  // reset drops the earlier selection as well as changing the count.
  selection.reset(3);
  EXPECT_EQ(selection.itemCount(), 3u);
  EXPECT_TRUE(readBack(selection).empty());
}

TEST(FormModel, UserChangesRunTheHandlerOnlyWhenTheValueChanged) {
  static constexpr ControlTemplate kControls[]{{5, ControlKind::EditBox, "a", 0, 0, 10, 10},
                                               {6, ControlKind::ListBox, "", 0, 0, 10, 10}};
  FormModel model;
  model.open({1, "Form", 20, 20, "Font", 8, kControls});
  // Field length 2 pads the one-character caption with one blank.
  EXPECT_EQ(model.getText(5, 2), "a ");  // an edit box's caption is its first content
  std::vector<int> runs;
  model.setHandler(5, [&runs](int id) { runs.push_back(id); });
  model.setHandler(6, [&runs](int id) { runs.push_back(id); });
  model.setItemCount(6, 3);
  FormControl& edit = *model.find(5);
  FormControl& list = *model.find(6);
  EXPECT_FALSE(model.userEdits(edit, "a"));
  EXPECT_TRUE(model.userEdits(edit, "ab"));
  // Selects indexes 0 and 2; the next call names the same set in another order, so nothing
  // changes.
  EXPECT_TRUE(model.userSelects(list, {2, 0}));
  EXPECT_FALSE(model.userSelects(list, {0, 2}));
  EXPECT_FALSE(model.userTogglesItem(list, 3));  // no such item
  EXPECT_TRUE(model.userTogglesItem(list, 0));
  // One run from the edit, one from the selection, one from the toggle; the calls that returned
  // false added none.
  EXPECT_EQ(runs, (std::vector<int>{5, 6, 6}));
  // Toggling index 0 off leaves only index 2, which is position 3.
  EXPECT_EQ(model.getSelectedItem(6, 1), 3);
  EXPECT_EQ(model.getSelectedItem(6, 2), 0);
}

}  // namespace
}  // namespace qtv
