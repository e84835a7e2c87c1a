/*
 * Keeps a form's control values in memory. open copies each template control into a FormControl.
 * The set and get operations find a control by id and act only when it is of the expected kind.
 * The user operations change an enabled control and then call its handler through runHandler.
 * ItemSelection holds a list box's per-item flags and a cached ascending list of 1-based selected
 * positions, which positions() rebuilds only after set or replace has cleared positionsKnown_.
 * Item positions in the public operations are 1-based, while the indexes given to the user
 * operations are 0-based.
 */
#include "ui/form_model.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "text/fixed_text.h"
#include "dialog/dialog_facility.h"

namespace qtv {

std::int32_t itemNodeNumber(std::string_view itemText) {
  // On all-blank text find_first_not_of gives npos; the min clamps it to the size, so the view
  // ends up empty instead of being overrun.
  itemText.remove_prefix(std::min(itemText.find_first_not_of(' '), itemText.size()));
  itemText = withoutTrailingBlanks(itemText);
  std::int32_t node = 0;
  const auto [end, error] = std::from_chars(itemText.data(), itemText.data() + itemText.size(), node);
  // The whole trimmed text must parse. Empty text, "12a" (parsing stops at 'a'), a value beyond
  // int32 and "-3" (parsed, but negative) all give 0; "  42 " gives 42.
  if (error != std::errc{} || end != itemText.data() + itemText.size() || node < 0) return 0;
  return node;
}

void ItemSelection::reset(std::size_t itemCount) {
  // No item is selected, so an empty positions_ is already right and the cache can be marked
  // known.
  selected_.assign(itemCount, false);
  positions_.clear();
  positionsKnown_ = true;
}

void ItemSelection::set(std::size_t index, bool selected) {
  // index must be below itemCount(), because operator[] does not check it. Setting an item to the
  // state it already has keeps the cache valid.
  if (selected_[index] == selected) return;
  selected_[index] = selected;
  positionsKnown_ = false;
}

bool ItemSelection::replace(const std::vector<std::size_t>& indexes) {
  // The flags are built from scratch, so duplicates collapse: {4, 0, 4} selects indexes 0 and 4.
  // Every index must be below itemCount().
  std::vector<bool> selected(selected_.size(), false);
  for (const std::size_t index : indexes) selected[index] = true;
  // The flags are compared, not the index lists, so {0, 4} after {4, 0} counts as no change and
  // the cache is kept.
  if (selected == selected_) return false;
  selected_ = std::move(selected);
  positionsKnown_ = false;
  return true;
}

const std::vector<std::int32_t>& ItemSelection::positions() {
  if (!positionsKnown_) {
    positions_.clear();
    // One scan per change pushes i + 1 for each selected flag, so positions come out 1-based and
    // ascending; later calls reuse the vector.
    for (std::size_t i = 0; i < selected_.size(); ++i)
      if (selected_[i]) positions_.push_back(static_cast<std::int32_t>(i + 1));
    positionsKnown_ = true;
  }
  return positions_;
}

std::int32_t ItemSelection::selectedItem(std::int32_t k) {
  const std::vector<std::int32_t>& selected = positions();
  // For k = 2 with positions {2, 6} this returns 6. For k = 0, a negative k or a k past the count
  // it returns 0, which callers read as the end of the selection.
  if (k < 1 || static_cast<std::size_t>(k) > selected.size()) return 0;
  return selected[static_cast<std::size_t>(k - 1)];
}

void FormModel::open(const DialogTemplate& dialogTemplate) {
  // Clearing first makes reopening replace the old form. Pointers from find and references from
  // controls() do not survive open or release.
  controls_.clear();
  for (const ControlTemplate& source : dialogTemplate.controls) {
    FormControl& control = controls_.emplace_back();
    control.source = source;
    control.text = source.caption;
  }
}

FormControl* FormModel::find(int controlId) {
  // kNoControlId never matches, even when a template control carries it.
  if (controlId == kNoControlId) return nullptr;
  for (FormControl& control : controls_)
    if (control.source.id == controlId) return &control;
  return nullptr;
}

// The non-const find changes nothing, so the const overload delegates to it and hands back a const
// pointer.
const FormControl* FormModel::find(int controlId) const { return const_cast<FormModel*>(this)->find(controlId); }

namespace {

// This turns a control of the wrong kind into nullptr and passes nullptr through, so every
// operation treats a missing id and a wrong kind alike.
template <class Control>
Control* ofKind(Control* control, ControlKind kind) {
  return control != nullptr && control->source.kind == kind ? control : nullptr;
}

bool within(std::int32_t position, const FormControl& list) {
  // Positions run from 1 to items.size(); 0 and negative positions fail.
  return position >= 1 && static_cast<std::size_t>(position) <= list.items.size();
}

}  // namespace

void FormModel::setHandler(int controlId, ControlHandler handler) {
  if (FormControl* control = find(controlId)) control->handler = std::move(handler);
}

void FormModel::setText(int controlId, std::string_view text) {
  // The text is stored without trailing blanks, so a padded field "abc   " is kept as "abc", and
  // getText pads it again.
  if (FormControl* control = find(controlId)) control->text = withoutTrailingBlanks(text);
}

void FormModel::setChecked(int controlId, bool checked) {
  if (FormControl* box = ofKind(find(controlId), ControlKind::CheckBox)) box->checked = checked;
}

void FormModel::setEnabled(int controlId, bool enabled) {
  if (FormControl* control = find(controlId)) control->enabled = enabled;
}

void FormModel::setItemCount(int listId, std::int32_t n) {
  FormControl* list = ofKind(find(listId), ControlKind::ListBox);
  if (list == nullptr) return;
  // A negative n counts as 0. Items and selection are resized to the same count, so every
  // selection index names an item.
  const auto count = static_cast<std::size_t>(std::max<std::int32_t>(n, 0));
  list->items.assign(count, std::string());
  list->selection.reset(count);
}

void FormModel::setItemText(int listId, std::int32_t position, std::string_view text) {
  FormControl* list = ofKind(find(listId), ControlKind::ListBox);
  // Unlike setText, the item text is stored as given, trailing blanks included.
  if (list != nullptr && within(position, *list)) list->items[static_cast<std::size_t>(position - 1)] = text;
}

std::string FormModel::getText(int controlId, std::size_t fieldLength) const {
  const FormControl* edit = ofKind(find(controlId), ControlKind::EditBox);
  // A missing id or a non-edit control reads as an empty view, which fixedField turns into a blank
  // field of fieldLength.
  return fixedField(edit != nullptr ? std::string_view(edit->text) : std::string_view(), fieldLength);
}

bool FormModel::getChecked(int controlId) const {
  const FormControl* box = ofKind(find(controlId), ControlKind::CheckBox);
  return box != nullptr && box->checked;
}

std::int32_t FormModel::getSelectedItem(int listId, std::int32_t k) {
  FormControl* list = ofKind(find(listId), ControlKind::ListBox);
  // Not const, because selectedItem may rebuild the cached positions.
  return list != nullptr ? list->selection.selectedItem(k) : 0;
}

std::string FormModel::getItemText(int listId, std::int32_t position, std::size_t fieldLength) const {
  const FormControl* list = ofKind(find(listId), ControlKind::ListBox);
  if (list == nullptr || !within(position, *list)) return fixedField("", fieldLength);
  return fixedField(list->items[static_cast<std::size_t>(position - 1)], fieldLength);
}

void FormModel::runHandler(const FormControl& changed) {
  // The handler may replace itself or release the form: call a copy, and touch nothing after.
  const ControlHandler handler = changed.handler;
  // An empty handler is skipped.
  if (handler) handler(changed.source.id);
}

bool FormModel::userEdits(FormControl& edit, std::string text) {
  // A disabled control or unchanged text changes nothing and runs no handler. The new text is
  // stored as given, without the trimming that setText does.
  if (!edit.enabled || edit.text == text) return false;
  edit.text = std::move(text);
  runHandler(edit);
  return true;
}

bool FormModel::userToggles(FormControl& checkBox) {
  if (!checkBox.enabled) return false;
  // A toggle always changes the value, so on an enabled box the handler runs every time.
  checkBox.checked = !checkBox.checked;
  runHandler(checkBox);
  return true;
}

bool FormModel::userTogglesItem(FormControl& list, std::size_t index) {
  // An index past the list is rejected here, before set's unchecked access: toggling index 3 of a
  // three-item list returns false.
  if (!list.enabled || index >= list.selection.itemCount()) return false;
  list.selection.set(index, !list.selection.isSelected(index));
  runHandler(list);
  return true;
}

bool FormModel::userSelects(FormControl& list, const std::vector<std::size_t>& indexes) {
  // replace does not check its indexes, so each must be within the list. A replace that yields the
  // same selection runs no handler.
  if (!list.enabled || !list.selection.replace(indexes)) return false;
  runHandler(list);
  return true;
}

}  // namespace qtv
