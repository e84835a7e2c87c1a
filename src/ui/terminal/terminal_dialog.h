#pragma once
// The dialog facility as a full-screen form on a text terminal, for runs over SSH without a
// display: the template's controls scaled from dialog units to character cells.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dialog/dialog_facility.h"
#include "ui/form_model.h"
#include "ui/terminal/edit_line.h"
#include "ui/terminal/form_layout.h"
#include "ui/terminal/selection_box.h"

namespace qtv {

// Keys: Tab and Shift-Tab move through the controls in template order; typing, Backspace,
// Delete, Left, Right, Home and End edit the focused edit box (Tab into an edit box marks its
// whole text, which the first key then replaces); Space toggles the focused check box or the
// list item under the list's cursor; Up, Down, PgUp, PgDn, Home and End move that cursor;
// Enter presses the focused button, elsewhere the default button; Escape is Cancel; Ctrl-N
// opens the box that selects list items by typed text, when the form offers one. A mouse
// click toggles a check box or a list item, focuses an edit box and presses a button; the
// wheel scrolls the list under the pointer. A line under the form names the keys (in the
// form's bottom line when the terminal has no row to spare).
class TerminalDialog : public DialogFacility {
 public:
  static constexpr int kSelectByTextKey = 'N' & 0x1f;  // Ctrl-N

  // With a parser, Ctrl-N opens a box in which the user types the nodes to select in the
  // form's list; without one the form offers no such box.
  explicit TerminalDialog(ListSelectionParser parser = {});

  // Needs no terminal: the form is laid out here and shown by runModal. False when the
  // template cannot be arranged in 80 x 24 characters.
  bool open(const DialogTemplate& dialogTemplate) override;
  void setHandler(int controlId, ControlHandler handler) override;
  void setText(int controlId, std::string_view text) override;
  void setChecked(int controlId, bool checked) override;
  void setEnabled(int controlId, bool enabled) override;
  void setItemCount(int listId, std::int32_t n) override;
  void setItemText(int listId, std::int32_t position, std::string_view text) override;
  // Takes over the terminal until the form closes; kDialogFailed when the terminal cannot be
  // set up.
  int runModal() override;
  void release() override;
  std::string getText(int controlId, std::size_t fieldLength) override;
  bool getChecked(int controlId) override;
  std::int32_t getSelectedItem(int listId, std::int32_t k) override;
  std::string getItemText(int listId, std::int32_t position, std::size_t fieldLength) override;

  // One user action on the open form, as the modal loop passes them on: a curses key code, a
  // click on a cell or a turn of the wheel (lines > 0: down) in form coordinates. The button
  // id when the action closes the form. While the selection box is open, keys go to it and
  // its clicks are in screen coordinates.
  std::optional<int> pressKey(int key);
  std::optional<int> clickAt(int row, int column);
  void wheelAt(int row, int column, int lines);
  // The template index of the control with the focus; -1 before the form has run.
  int focusIndex() const { return focus_; }
  // The box that selects nodes by typed text; nullptr while it is closed.
  const SelectionBox* selectionBox() const { return box_ ? &*box_ : nullptr; }
  // The first item a list shows and the part of an edit box's text in sight.
  std::size_t firstItemShown(int listId) const;
  std::string textShown(int controlId) const;

 private:
  // What the form shows of a control beside its value.
  struct View {
    CellRect cell;
    EditLine edit;
    std::size_t cursor = 0;  // list: the cursor item
    std::size_t top = 0;     // list: the first item shown
  };

  std::optional<std::size_t> indexOf(int controlId) const;
  bool focusable(std::size_t index) const;
  void moveFocus(int step);
  void focusOn(std::size_t index);
  void listKey(std::size_t index, int key);
  void scrollList(std::size_t index, std::size_t top);
  std::optional<std::size_t> listIndex() const;
  void openSelectionBox();
  void selectionBoxKey(int key);
  void selectionBoxClick(int row, int column);
  void actOnSelectionBox(SelectionBox::Request request);

  void draw() const;
  void drawControl(std::size_t index, int top, int left) const;
  void drawStaticText(const FormControl& control, const CellRect& cell) const;
  void drawEditBox(const FormControl& control, const View& view, const CellRect& cell) const;
  void drawListBox(const FormControl& control, const View& view, const CellRect& cell, bool focused) const;
  void placeCursor(int top, int left) const;
  std::string legend() const;

  ListSelectionParser parser_;
  std::string caption_;
  FormModel model_;
  std::vector<View> views_;  // template order, as the model's controls
  int focus_ = -1;
  std::optional<SelectionBox> box_;
};

}  // namespace qtv
