#pragma once
// The values of a dialog's controls, kept in memory for the backends that draw the form
// themselves (the terminal) or not at all (the scripted dialog): what each control holds, the
// rules of the set and get operations, and the one rule that matters most to the program: a
// control's handler runs on the user's changes only, once per change, never on the program's
// own set calls.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dialog/dialog_facility.h"

namespace qtv {

// The selection of a list of items. Toggling an item or replacing the whole selection is
// instant whatever the length of the list; the selected positions in ascending order are
// rebuilt on the first query after a change, so asking for the k-th selected item for
// k = 1, 2, 3, ... costs constant time per call.
class ItemSelection {
 public:
  // itemCount items, none selected.
  void reset(std::size_t itemCount);
  std::size_t itemCount() const { return selected_.size(); }
  // index is 0-based and within the list.
  bool isSelected(std::size_t index) const { return selected_[index]; }
  void set(std::size_t index, bool selected);
  // Exactly the items at these 0-based indexes become selected; false when that is the
  // selection already.
  bool replace(const std::vector<std::size_t>& indexes);
  // The 1-based position of the k-th selected item; 0 when fewer than k are selected.
  std::int32_t selectedItem(std::int32_t k);
  // Every selected position, ascending.
  const std::vector<std::int32_t>& positions();

 private:
  std::vector<bool> selected_;
  std::vector<std::int32_t> positions_;
  bool positionsKnown_ = true;
};

// The node number a list item shows (its text, blanks aside, is a number); 0 for an item that
// shows none.
std::int32_t itemNodeNumber(std::string_view itemText);

// One control of an open form.
struct FormControl {
  ControlTemplate source;
  std::string text;  // a caption, or an edit box's content
  bool checked = false;
  bool enabled = true;
  std::vector<std::string> items;  // list box
  ItemSelection selection;         // list box
  ControlHandler handler;
};

class FormModel {
 public:
  // Every control of the template in its template state, in template order: its caption as
  // its text (an edit box's caption is its first content), unchecked, enabled, no items.
  void open(const DialogTemplate& dialogTemplate);
  void release() { controls_.clear(); }
  bool isOpen() const { return !controls_.empty(); }

  // Template order, unnamed labels and frames included.
  std::vector<FormControl>& controls() { return controls_; }
  const std::vector<FormControl>& controls() const { return controls_; }
  // The control with this id; nullptr for kNoControlId, an id the form lacks, or no form.
  FormControl* find(int controlId);
  const FormControl* find(int controlId) const;

  // The program's own operations: they never run a handler. An id the form lacks, or a
  // control of another kind, is ignored; reads of it give blanks, false or 0.
  void setHandler(int controlId, ControlHandler handler);
  void setText(int controlId, std::string_view text);
  void setChecked(int controlId, bool checked);
  void setEnabled(int controlId, bool enabled);
  void setItemCount(int listId, std::int32_t n);
  void setItemText(int listId, std::int32_t position, std::string_view text);
  std::string getText(int controlId, std::size_t fieldLength) const;
  bool getChecked(int controlId) const;
  std::int32_t getSelectedItem(int listId, std::int32_t k);
  std::string getItemText(int listId, std::int32_t position, std::size_t fieldLength) const;

  // The user's changes. Each changes an enabled control only, and runs its handler once when
  // the value has changed; true then. The handler may change or release the form: the control
  // must not be used after a call that returned true.
  bool userEdits(FormControl& edit, std::string text);
  bool userToggles(FormControl& checkBox);
  bool userTogglesItem(FormControl& list, std::size_t index);
  // Replaces the whole selection by the items at these 0-based indexes, in one change.
  bool userSelects(FormControl& list, const std::vector<std::size_t>& indexes);

 private:
  static void runHandler(const FormControl& changed);

  std::vector<FormControl> controls_;
};

}  // namespace qtv
