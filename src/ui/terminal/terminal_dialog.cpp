/*
 * Runs a dialog template as a curses form. open lays the template out with layoutForm and pairs
 * each control of the model with a View that holds its cell, its edit state and its list position;
 * both are indexed alike. runModal draws and then reads a key or mouse event, routing it to
 * pressKey, clickAt or wheelAt, until one of them yields a result id. The setters forward to the
 * model and reset the view state that the old contents made meaningless. While the selection box
 * is open it takes every key and click, and its request becomes a selection in the form's first
 * list box through the parser.
 */
#include "ui/terminal/terminal_dialog.h"

#include <curses.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <utility>

#include "ui/terminal/terminal_screen.h"
#include "ui/terminal/text_lines.h"
#include "text/fixed_text.h"
#include "dialog/dialog_facility.h"

namespace qtv {

namespace {

constexpr int kEscape = 27;
constexpr int kWheelLines = 3;
constexpr std::string_view kTooSmall = "QTV needs a terminal of at least 80 x 24 characters";

bool isEnter(int key) { return key == '\r' || key == '\n' || key == KEY_ENTER; }

// Below 80 x 24 the form is not drawn, and Escape is the only key honoured.
bool terminalTooSmall() { return LINES < kFormRows || COLS < kFormColumns; }

// The form is centred on a larger terminal.
int formTop() { return (LINES - kFormRows) / 2; }
// Both offsets are 0 on a terminal of exactly 80 x 24; mouse coordinates are shifted by them into
// form coordinates.
int formLeft() { return (COLS - kFormColumns) / 2; }

// The characters between the brackets of an edit box.
std::size_t editWidth(const CellRect& cell) { return static_cast<std::size_t>(std::max(1, cell.width - 2)); }

// A list shows one item on each row of its cell, at least one row.
std::size_t listRows(const CellRect& cell) { return static_cast<std::size_t>(std::max(1, cell.height)); }

}  // namespace

TerminalDialog::TerminalDialog(ListSelectionParser parser) : parser_(std::move(parser)) {}

bool TerminalDialog::open(const DialogTemplate& dialogTemplate) {
  // Releasing first keeps a second open from appending views to the old ones; when the layout
  // fails the dialog stays empty, so runModal returns kDialogFailed.
  release();
  const auto cells = layoutForm(dialogTemplate);
  if (!cells) return false;
  caption_ = dialogTemplate.caption;
  model_.open(dialogTemplate);
  // views_[i] serves as the view of model_.controls()[i] throughout, and layoutForm returns one
  // cell per control in template order.
  for (const CellRect& cell : *cells) views_.emplace_back().cell = cell;
  return true;
}

void TerminalDialog::release() {
  model_.release();
  views_.clear();
  caption_.clear();
  // -1 means that no control has the focus.
  focus_ = -1;
  box_.reset();
}

std::optional<std::size_t> TerminalDialog::indexOf(int controlId) const {
  const FormControl* control = model_.find(controlId);
  if (control == nullptr) return std::nullopt;
  // The pointer difference is the control's position in the model's vector, which is also the
  // position of its View.
  return static_cast<std::size_t>(control - model_.controls().data());
}

void TerminalDialog::setHandler(int controlId, ControlHandler handler) { model_.setHandler(controlId, std::move(handler)); }

void TerminalDialog::setText(int controlId, std::string_view text) {
  model_.setText(controlId, text);
  // After the program replaces a text, the caret and the window go back to its start, since
  // positions in the old text may lie past the new end.
  if (const auto index = indexOf(controlId)) views_[*index].edit.reset();
}

void TerminalDialog::setChecked(int controlId, bool checked) { model_.setChecked(controlId, checked); }

void TerminalDialog::setEnabled(int controlId, bool enabled) {
  model_.setEnabled(controlId, enabled);
  // A control that loses its enabled state also loses the focus.
  if (focus_ >= 0 && !focusable(static_cast<std::size_t>(focus_))) moveFocus(1);
}

void TerminalDialog::setItemCount(int listId, std::int32_t n) {
  model_.setItemCount(listId, n);
  // A new item count makes the old cursor and scroll position meaningless, so both return to the
  // first item.
  if (const auto index = indexOf(listId)) views_[*index].cursor = views_[*index].top = 0;
}

void TerminalDialog::setItemText(int listId, std::int32_t position, std::string_view text) {
  model_.setItemText(listId, position, text);
}

std::string TerminalDialog::getText(int controlId, std::size_t fieldLength) {
  return model_.getText(controlId, fieldLength);
}

bool TerminalDialog::getChecked(int controlId) { return model_.getChecked(controlId); }

std::int32_t TerminalDialog::getSelectedItem(int listId, std::int32_t k) { return model_.getSelectedItem(listId, k); }

std::string TerminalDialog::getItemText(int listId, std::int32_t position, std::size_t fieldLength) {
  return model_.getItemText(listId, position, fieldLength);
}

std::size_t TerminalDialog::firstItemShown(int listId) const {
  const auto index = indexOf(listId);
  return index ? views_[*index].top : 0;
}

std::string TerminalDialog::textShown(int controlId) const {
  const auto index = indexOf(controlId);
  if (!index) return {};
  // Like firstItemShown, returns a default for an unknown id instead of failing.
  return views_[*index].edit.shown(model_.controls()[*index].text, editWidth(views_[*index].cell));
}

// ---- User actions -------------------------------------------------------------------------

bool TerminalDialog::focusable(std::size_t index) const {
  // Static texts, group boxes and disabled controls never take the focus.
  const FormControl& control = model_.controls()[index];
  return control.enabled && control.source.kind != ControlKind::StaticText &&
         control.source.kind != ControlKind::GroupBox;
}

void TerminalDialog::moveFocus(int step) {
  const auto count = static_cast<int>(views_.size());
  int index = focus_;
  for (int tried = 0; tried < count; ++tried) {
    // From no focus, forward starts at the first control and backward at the last; otherwise count
    // is added before % so that step -1 from 0 gives count - 1. At most count tries visit each
    // control once; when none is focusable the focus becomes -1.
    index = index < 0 ? (step > 0 ? 0 : count - 1) : (index + step + count) % count;
    const auto found = static_cast<std::size_t>(index);
    if (!focusable(found)) continue;
    focusOn(found);
    // Moving into an edit box with the keyboard marks its text, so typing replaces it.
    if (model_.controls()[found].source.kind == ControlKind::EditBox)
      views_[found].edit.enter(model_.controls()[found].text, editWidth(views_[found].cell));
    return;
  }
  focus_ = -1;
}

void TerminalDialog::focusOn(std::size_t index) {
  // The control left behind loses its mark, so coming back to it by a click does not make typing
  // replace its text.
  if (focus_ >= 0) views_[static_cast<std::size_t>(focus_)].edit.unmark();
  focus_ = static_cast<int>(index);
}

void TerminalDialog::scrollList(std::size_t index, std::size_t top) {
  View& view = views_[index];
  const std::size_t rows = listRows(view.cell);
  const std::size_t count = model_.controls()[index].items.size();
  // Top is capped so the last page stays full: 10 items in 4 rows allow a top of at most 6. The
  // cursor is then pulled into the rows in sight, so with top 6 a cursor at 2 becomes 6.
  view.top = std::min(top, count > rows ? count - rows : 0);
  // Without the count check, min(count, ...) - 1 would wrap around on an empty list.
  if (count > 0) view.cursor = std::clamp(view.cursor, view.top, std::min(count, view.top + rows) - 1);
}

void TerminalDialog::listKey(std::size_t index, int key) {
  FormControl& list = model_.controls()[index];
  View& view = views_[index];
  if (list.items.empty()) return;
  const std::size_t last = list.items.size() - 1;
  const std::size_t page = listRows(view.cell);
  switch (key) {
    // Space toggles the item under the cursor and returns at once, leaving the scroll position
    // alone.
    case ' ': model_.userTogglesItem(list, view.cursor); return;
    case KEY_UP: view.cursor -= view.cursor > 0 ? 1 : 0; break;
    case KEY_DOWN: view.cursor = std::min(last, view.cursor + 1); break;
    // Page Up subtracts at most the cursor itself, so the unsigned cursor stops at 0.
    case KEY_PPAGE: view.cursor -= std::min(view.cursor, page); break;
    case KEY_NPAGE: view.cursor = std::min(last, view.cursor + page); break;
    case KEY_HOME: view.cursor = 0; break;
    case KEY_END: view.cursor = last; break;
    default: return;
  }
  // The window then moves only as far as needed to bring the cursor into sight.
  view.top = firstInSight(view.top, view.cursor, list.items.size(), page);
}

std::optional<int> TerminalDialog::pressKey(int key) {
  if (views_.empty()) return std::nullopt;
  if (box_) {
    selectionBoxKey(key);
    return std::nullopt;
  }
  if (key == kEscape) return kDialogCancel;
  // Opens the selection box, which from then on takes every key until it closes.
  if (key == kSelectByTextKey) {
    openSelectionBox();
    return std::nullopt;
  }
  // With no focus, the first focusable control takes it before the key is handled.
  if (focus_ < 0) moveFocus(1);
  if (key == '\t' || key == KEY_BTAB) {
    moveFocus(key == '\t' ? 1 : -1);
    return std::nullopt;
  }
  // Enter answers a focused button's id; otherwise the first enabled default button in template
  // order; otherwise kDialogOk, even while an edit box or a list has the focus.
  if (isEnter(key)) {
    if (focus_ >= 0 && model_.controls()[static_cast<std::size_t>(focus_)].source.kind == ControlKind::PushButton)
      return model_.controls()[static_cast<std::size_t>(focus_)].source.id;
    for (const FormControl& control : model_.controls())
      if (control.source.kind == ControlKind::PushButton && control.source.defaultButton && control.enabled)
        return control.source.id;
    return kDialogOk;
  }
  if (focus_ < 0) return std::nullopt;
  const auto index = static_cast<std::size_t>(focus_);
  FormControl& focused = model_.controls()[index];
  switch (focused.source.kind) {
    case ControlKind::EditBox: {
      std::string text = focused.text;
      // The edit works on a copy, and the model hears of it only for keys that EditLine handles,
      // caret moves included; any other key leaves the text and its handler alone.
      if (views_[index].edit.key(text, key, editWidth(views_[index].cell))) model_.userEdits(focused, std::move(text));
      break;
    }
    case ControlKind::ListBox: listKey(index, key); break;
    case ControlKind::CheckBox:
      if (key == ' ') model_.userToggles(focused);
      break;
    case ControlKind::PushButton:
      if (key == ' ') return focused.source.id;
      break;
    default: break;
  }
  return std::nullopt;
}

// Row and column are form coordinates. The first focusable control whose cell holds the point
// takes the focus and the click; a click on nothing focusable changes nothing.
std::optional<int> TerminalDialog::clickAt(int row, int column) {
  if (box_) {
    selectionBoxClick(row, column);
    return std::nullopt;
  }
  for (std::size_t i = 0; i < views_.size(); ++i) {
    View& view = views_[i];
    if (!focusable(i) || !view.cell.contains(row, column)) continue;
    focusOn(i);
    FormControl& control = model_.controls()[i];
    switch (control.source.kind) {
      case ControlKind::PushButton: return control.source.id;
      case ControlKind::CheckBox: model_.userToggles(control); break;
      case ControlKind::EditBox:
        // The first column is the bracket; a click past the text puts the caret at its end.
        view.edit.clickAt(control.text, static_cast<std::size_t>(std::max(0, column - view.cell.column - 1)),
                          editWidth(view.cell));
        break;
      case ControlKind::ListBox: {
        const auto line = static_cast<std::size_t>(row - view.cell.row);
        const std::size_t rows = listRows(view.cell);
        if (column == view.cell.column + view.cell.width - 1) {
          // The scroll indicator: the upper half scrolls up a line, the lower half down.
          scrollList(i, line < rows / 2 ? view.top - (view.top > 0 ? 1 : 0) : view.top + 1);
        } else if (view.top + line < control.items.size()) {
          view.cursor = view.top + line;
          model_.userTogglesItem(control, view.cursor);
        }
        break;
      }
      default: break;
    }
    return std::nullopt;
  }
  return std::nullopt;
}

void TerminalDialog::wheelAt(int row, int column, int lines) {
  if (box_) return;
  for (std::size_t i = 0; i < views_.size(); ++i) {
    const View& view = views_[i];
    if (model_.controls()[i].source.kind != ControlKind::ListBox || !view.cell.contains(row, column)) continue;
    // Wheeling up subtracts at most top, so top stays at or above 0; scrollList clamps the other
    // end and keeps the cursor in sight, without moving the focus.
    const auto step = static_cast<std::size_t>(lines < 0 ? -lines : lines);
    scrollList(i, lines < 0 ? view.top - std::min(view.top, step) : view.top + step);
  }
}

// ---- Selecting nodes by typed text -----------------------------------------------------

std::optional<std::size_t> TerminalDialog::listIndex() const {
  // Only the first list box in template order is the target of the selection box.
  for (std::size_t i = 0; i < views_.size(); ++i)
    if (model_.controls()[i].source.kind == ControlKind::ListBox) return i;
  return std::nullopt;
}

void TerminalDialog::openSelectionBox() {
  const auto list = listIndex();
  // Without a parser, without a list box or with the list disabled, the key is ignored.
  if (!parser_ || !list || !model_.controls()[*list].enabled) return;
  box_.emplace();
}

void TerminalDialog::selectionBoxKey(int key) { actOnSelectionBox(box_->pressKey(key)); }

void TerminalDialog::selectionBoxClick(int row, int column) {
  // The box lays itself out in screen coordinates, so the form offsets taken off in runModal are
  // added back.
  actOnSelectionBox(box_->clickAt(row + formTop(), column + formLeft()));
}

void TerminalDialog::actOnSelectionBox(SelectionBox::Request request) {
  using Request = SelectionBox::Request;
  // None keeps the box open with its text.
  if (request == Request::None) return;
  FormControl& list = model_.controls()[*listIndex()];
  std::vector<std::size_t> indexes;
  if (request == Request::SelectTyped) {
    std::vector<std::int32_t> itemNodes(list.items.size());
    // The parser gets each item's node number in list order and answers 1-based positions:
    // position 3 selects index 2, and positions outside 1 to the item count are dropped.
    for (std::size_t i = 0; i < itemNodes.size(); ++i) itemNodes[i] = itemNodeNumber(list.items[i]);
    std::vector<std::int32_t> positions;
    try {
      positions = parser_(box_->text(), itemNodes);
    } catch (const std::exception& refused) {
      box_->showError(refused.what());
      return;
    }
    for (const std::int32_t position : positions)
      if (position >= 1 && static_cast<std::size_t>(position) <= list.items.size())
        indexes.push_back(static_cast<std::size_t>(position - 1));
  } else if (request == Request::SelectAll) {
    indexes.resize(list.items.size());
    for (std::size_t i = 0; i < indexes.size(); ++i) indexes[i] = i;
  }
  // The box closes before the model is told; Close selects nothing, while ClearAll passes an empty
  // list of indexes.
  box_.reset();
  if (request != Request::Close) model_.userSelects(list, indexes);
}

// ---- The modal loop and drawing -----------------------------------------------------------

int TerminalDialog::runModal() {
  if (views_.empty()) return kDialogFailed;
  const TerminalScreen screen;
  // kDialogFailed when there is no form or the screen cannot be used.
  if (!screen.ready()) return kDialogFailed;
  // Each run starts with no selection box and the focus on the first focusable control.
  focus_ = -1;
  box_.reset();
  moveFocus(1);
  for (;;) {
    draw();
    const int key = getch();
    if (key == ERR) {
      // A read interrupted by a signal is retried; any other error cancels the dialog.
      if (errno == EINTR) continue;
      return kDialogCancel;  // the terminal is gone: nobody can answer any more
    }
    std::optional<int> result;
    if (terminalTooSmall()) {
      if (key == kEscape) return kDialogCancel;
    } else if (key == KEY_MOUSE) {
      MEVENT event;
      // A mouse event that cannot be read is skipped.
      if (getmouse(&event) != OK) continue;
      const int row = event.y - formTop();
      const int column = event.x - formLeft();
      // One event may carry a press and wheel bits together, and each is handled; button 4 scrolls
      // up, button 5 down.
      if ((event.bstate & BUTTON1_PRESSED) != 0) result = clickAt(row, column);
      if ((event.bstate & BUTTON4_PRESSED) != 0) wheelAt(row, column, -kWheelLines);
      if ((event.bstate & BUTTON5_PRESSED) != 0) wheelAt(row, column, kWheelLines);
    } else {
      result = pressKey(key);
    }
    if (result) return *result;
    // A handler run from the key or click may have released the form; the loop then ends instead
    // of using views that are gone.
    if (views_.empty()) return kDialogCancel;  // a handler released the form
  }
}

std::string TerminalDialog::legend() const {
  std::string keys = "Tab: next  Space: select  Enter: OK  Esc: Cancel";
  // The Ctrl-N hint appears only when there is a parser and a list box.
  if (parser_ && listIndex()) keys += "  Ctrl-N: Select nodes";
  return keys;
}

void TerminalDialog::draw() const {
  erase();
  if (terminalTooSmall()) {
    curs_set(0);
    const int width = std::min(COLS, static_cast<int>(kTooSmall.size()));
    drawText(LINES / 2, (COLS - width) / 2, kTooSmall, width);
    refresh();
    return;
  }
  const int top = formTop();
  const int left = formLeft();
  drawFrame({top, left, kFormRows, kFormColumns}, caption_);
  for (std::size_t i = 0; i < views_.size(); ++i) drawControl(i, top, left);
  // Under the form, or in its bottom line on a terminal of its own size.
  const std::string keys = top + kFormRows < LINES ? legend() : " " + legend() + " ";
  const int width = std::min(kFormColumns - 2, static_cast<int>(keys.size()));
  drawText(std::min(top + kFormRows, LINES - 1), left + (kFormColumns - width) / 2, keys, width);
  // The box is drawn last, over the form, and leaves the cursor at its own caret.
  if (box_)
    box_->draw();
  else
    placeCursor(top, left);
  refresh();
}

// The terminal's cursor stands where the focused control takes input.
void TerminalDialog::placeCursor(int top, int left) const {
  curs_set(focus_ >= 0 ? 1 : 0);
  if (focus_ < 0) return;
  const auto index = static_cast<std::size_t>(focus_);
  const View& view = views_[index];
  int row = top + view.cell.row;
  int column = left + view.cell.column;
  switch (model_.controls()[index].source.kind) {
    // An edit box takes input past its bracket at the caret's place in the text in sight, a check
    // box inside its "[ ]", a list on the cursor's row.
    case ControlKind::EditBox: column += 1 + static_cast<int>(view.edit.caret() - view.edit.first()); break;
    case ControlKind::CheckBox: column += 1; break;
    case ControlKind::ListBox: row += static_cast<int>(view.cursor - view.top); break;
    default: break;
  }
  move(row, column);
}

void TerminalDialog::drawControl(std::size_t index, int top, int left) const {
  const FormControl& control = model_.controls()[index];
  const View& view = views_[index];
  const bool focused = static_cast<int>(index) == focus_;
  const CellRect cell{top + view.cell.row, left + view.cell.column, view.cell.height, view.cell.width};
  // Disabled controls are drawn dim; the closing attrset keeps one control's attributes from
  // spilling onto the next.
  attrset(control.enabled ? A_NORMAL : A_DIM);
  switch (control.source.kind) {
    case ControlKind::GroupBox: drawFrame(cell, control.text); break;
    case ControlKind::StaticText: drawStaticText(control, cell); break;
    case ControlKind::PushButton:
      if (control.source.defaultButton) attron(A_BOLD);
      if (focused) attron(A_REVERSE);
      drawButton(cell, control.text);
      break;
    case ControlKind::CheckBox:
      if (focused) attron(A_REVERSE);
      drawText(cell.row, cell.column, (control.checked ? "[x] " : "[ ] ") + control.text, cell.width);
      break;
    case ControlKind::EditBox: drawEditBox(control, view, cell); break;
    case ControlKind::ListBox: drawListBox(control, view, cell, focused); break;
  }
  attrset(A_NORMAL);
}

// A sunken text gets a frame; the lines that do not fit are cut.
void TerminalDialog::drawStaticText(const FormControl& control, const CellRect& cell) const {
  CellRect inside = cell;
  if (control.source.sunkenBorder) {
    drawFrame(cell, "");
    // The frame takes one cell on every side of the text.
    inside = {cell.row + 1, cell.column + 1, cell.height - 2, cell.width - 2};
  }
  const auto lines = textLines(control.text, inside.width, control.source.wraps);
  // Lines beyond the height are not drawn.
  for (std::size_t i = 0; i < lines.size() && static_cast<int>(i) < inside.height; ++i)
    drawText(inside.row + static_cast<int>(i), inside.column, lines[i], inside.width);
}

// The part of the text in sight between brackets, reversed while it is marked.
void TerminalDialog::drawEditBox(const FormControl& control, const View& view, const CellRect& cell) const {
  const std::size_t width = editWidth(cell);
  drawText(cell.row, cell.column, "[", 1);
  drawText(cell.row, cell.column + cell.width - 1, "]", 1);
  // The reversal lasts only for the text, since drawControl resets the attributes afterwards.
  if (view.edit.marked()) attron(A_REVERSE);
  drawText(cell.row, cell.column + 1, view.edit.shown(control.text, width), static_cast<int>(width));
}

// Each row: a '*' for a selected item, highlighted too, and the item; the last column shows
// '^' and 'v' while items lie above or below the rows shown.
void TerminalDialog::drawListBox(const FormControl& control, const View& view, const CellRect& cell,
                                 bool focused) const {
  const attr_t base = control.enabled ? A_NORMAL : A_DIM;
  const std::size_t rows = listRows(cell);
  for (std::size_t line = 0; line < rows; ++line) {
    const std::size_t item = view.top + line;
    const int row = cell.row + static_cast<int>(line);
    if (item < control.items.size()) {
      const bool selected = control.selection.isSelected(item);
      attrset(static_cast<int>(base | (selected ? A_REVERSE : A_NORMAL) |
                               (focused && item == view.cursor ? A_UNDERLINE : A_NORMAL)));
      // The '*' or blank and the item are fitted to all but the last column, which the indicator
      // keeps.
      drawText(row, cell.column,
               fixedField((selected ? "*" : " ") + control.items[item], static_cast<std::size_t>(cell.width - 1)),
               cell.width - 1);
    }
    attrset(static_cast<int>(base));
    // '^' shows on the top row while items lie above the window, 'v' on the bottom row while items
    // lie below: 10 items in 4 rows with top 6 show '^' but no 'v', since 6 + 4 = 10. Other rows
    // get the vertical line.
    const bool more = line == 0 ? view.top > 0 : line == rows - 1 && view.top + rows < control.items.size();
    if (more)
      drawText(row, cell.column + cell.width - 1, line == 0 ? "^" : "v", 1);
    else
      mvaddch(row, cell.column + cell.width - 1, ACS_VLINE);
  }
}

}  // namespace qtv
