/*
 * Runs a dialog template as a curses form. open takes each control's cell from layoutForm and
 * keeps per-control state (text, check, list items and selections, caret, scroll), which the
 * setters and getters reach by control id. runModal redraws the form and reads one key or mouse
 * press at a time, routing it through pressKey or clickAt. These move the focus, edit text and
 * toggle checks or list items, running a control's handler when its value changes. A returned
 * push-button id, kDialogOk or kDialogCancel ends the loop; below the form's size only a notice is
 * drawn.
 */
#include "platform/terminal/terminal_dialog.h"

#include <curses.h>

#include <algorithm>
#include <cerrno>

#include "text/fixed_text.h"
#include "platform/terminal/terminal_screen.h"
#include "platform/terminal/text_lines.h"

namespace qtv {

namespace {

constexpr int kEscape = 27;
constexpr std::string_view kTooSmall = "QTV needs a terminal of at least 80 x 24 characters";

bool isEnter(int key) { return key == '\r' || key == '\n' || key == KEY_ENTER; }
// Besides KEY_BACKSPACE, terminals send DEL (127) or Ctrl-H (8) for Backspace.
bool isBackspace(int key) { return key == KEY_BACKSPACE || key == 127 || key == 8; }

// Below the form's size only the notice is drawn, and runModal heeds only Escape.
bool terminalTooSmall() { return LINES < kFormRows || COLS < kFormColumns; }

// The form is centred on a larger terminal.
int formTop() { return (LINES - kFormRows) / 2; }
// Integer halving puts an odd spare column on the right: 85 columns around a form 80 wide gives
// left 2.
int formLeft() { return (COLS - kFormColumns) / 2; }

// The characters between the brackets of an edit box.
std::size_t editWidth(const CellRect& cell) { return static_cast<std::size_t>(std::max(1, cell.width - 2)); }

// Scrolls as little as needed to keep caret within [scroll, scroll + width). With width 10, scroll
// 0 and caret 12, scroll becomes 3. List cursors use it too.
void keepCaretVisible(std::size_t caret, std::size_t& scroll, std::size_t width) {
  if (caret < scroll) scroll = caret;
  if (caret >= scroll + width) scroll = caret - width + 1;
}

}  // namespace

// Any earlier form is cleared first, so a failed layout leaves the dialog empty. Controls keep
// template order, so control i takes cell i and starts with its template caption as text.
bool TerminalDialog::open(const DialogTemplate& dialogTemplate) {
  release();
  const auto cells = layoutForm(dialogTemplate);
  if (!cells) return false;
  caption_ = dialogTemplate.caption;
  for (std::size_t i = 0; i < dialogTemplate.controls.size(); ++i) {
    Control& control = controls_.emplace_back();
    control.source = dialogTemplate.controls[i];
    control.cell = (*cells)[i];
    control.text = control.source.caption;
  }
  return true;
}

// Focus -1 means no focused control; the next key or runModal picks the first focusable one.
void TerminalDialog::release() {
  controls_.clear();
  caption_.clear();
  focus_ = -1;
}

// Linear search in template order, so with duplicate ids the first wins; kNoControlId never
// matches.
TerminalDialog::Control* TerminalDialog::find(int controlId) {
  if (controlId == kNoControlId) return nullptr;
  for (auto& control : controls_)
    if (control.source.id == controlId) return &control;
  return nullptr;
}

void TerminalDialog::setHandler(int controlId, ControlHandler handler) {
  if (auto* control = find(controlId)) control->handler = std::move(handler);
}

// Caret and scroll go back to the start and the mark ends, so no old caret points past the new
// text.
void TerminalDialog::setText(int controlId, std::string_view text) {
  if (auto* control = find(controlId)) {
    control->text = withoutTrailingBlanks(text);
    control->caret = control->scroll = 0;
    control->marked = false;
  }
}

void TerminalDialog::setChecked(int controlId, bool checked) {
  if (auto* control = find(controlId)) control->checked = checked;
}

// The check runs even for an unknown id; moveFocus walks forward to the next focusable control, or
// leaves none.
void TerminalDialog::setEnabled(int controlId, bool enabled) {
  if (auto* control = find(controlId)) control->enabled = enabled;
  // A control that loses its enabled state also loses the focus.
  if (focus_ >= 0 && !focusable(controls_[static_cast<std::size_t>(focus_)])) moveFocus(1);
}

// A negative count acts as zero. Every item starts empty and unselected, and the cached position
// list is empty but valid.
void TerminalDialog::setItemCount(int listId, std::int32_t n) {
  auto* list = find(listId);
  if (list == nullptr) return;
  const auto count = static_cast<std::size_t>(std::max<std::int32_t>(0, n));
  list->items.assign(count, std::string());
  list->selected.assign(count, false);
  list->selectedPositions.clear();
  list->positionsKnown = true;
  list->cursor = list->top = 0;
}

// Positions are 1-based; anything outside 1..item count is ignored.
void TerminalDialog::setItemText(int listId, std::int32_t position, std::string_view text) {
  auto* list = find(listId);
  if (list == nullptr || position < 1 || static_cast<std::size_t>(position) > list->items.size()) return;
  list->items[static_cast<std::size_t>(position) - 1] = text;
}

// An unknown id reads as empty text, padded or cut by fixedField to fieldLength.
std::string TerminalDialog::getText(int controlId, std::size_t fieldLength) {
  const auto* control = find(controlId);
  return fixedField(control != nullptr ? control->text : std::string(), fieldLength);
}

bool TerminalDialog::getChecked(int controlId) {
  const auto* control = find(controlId);
  return control != nullptr && control->checked;
}

// Gives the 1-based position of the k-th selected item, or 0. The cache is rebuilt only after
// toggleItem marked it stale: flags {false, true, true} give {2, 3}, so k = 2 returns 3.
std::int32_t TerminalDialog::getSelectedItem(int listId, std::int32_t k) {
  auto* list = find(listId);
  if (list == nullptr) return 0;
  if (!list->positionsKnown) {
    list->selectedPositions.clear();
    for (std::size_t i = 0; i < list->selected.size(); ++i)
      if (list->selected[i]) list->selectedPositions.push_back(static_cast<std::int32_t>(i + 1));
    list->positionsKnown = true;
  }
  if (k < 1 || static_cast<std::size_t>(k) > list->selectedPositions.size()) return 0;
  return list->selectedPositions[static_cast<std::size_t>(k) - 1];
}

// Unknown lists and out-of-range positions read like an empty item.
std::string TerminalDialog::getItemText(int listId, std::int32_t position, std::size_t fieldLength) {
  const auto* list = find(listId);
  if (list == nullptr || position < 1 || static_cast<std::size_t>(position) > list->items.size())
    return fixedField("", fieldLength);
  return fixedField(list->items[static_cast<std::size_t>(position) - 1], fieldLength);
}

// ---- User actions -------------------------------------------------------------------------

bool TerminalDialog::focusable(const Control& control) const {
  // Labels and frames only; these and disabled controls are skipped by Tab and by clicks.
  return control.enabled && control.source.kind != ControlKind::StaticText &&
         control.source.kind != ControlKind::GroupBox;
}

// Visits each control at most once in the direction of step, wrapping round. From no focus it
// starts at the first control going forward, or the last going back.
void TerminalDialog::moveFocus(int step) {
  const auto count = static_cast<int>(controls_.size());
  int index = focus_;
  for (int tried = 0; tried < count; ++tried) {
    // Adding count keeps the index non-negative going back: from 0 with 5 controls, (0 - 1 + 5) %
    // 5 is 4.
    index = index < 0 ? (step > 0 ? 0 : count - 1) : (index + step + count) % count;
    if (focusable(controls_[static_cast<std::size_t>(index)])) {
      focusOn(static_cast<std::size_t>(index));
      // Moving into an edit box with the keyboard marks its text, so typing replaces it.
      auto& edit = controls_[static_cast<std::size_t>(index)];
      // The caret goes to the end: a 30-character text in a box 10 wide ends with scroll 21.
      if (edit.source.kind == ControlKind::EditBox) {
        edit.marked = !edit.text.empty();
        edit.caret = edit.text.size();
        edit.scroll = 0;
        keepCaretVisible(edit.caret, edit.scroll, editWidth(edit.cell));
      }
      return;
    }
  }
  focus_ = -1;
}

// Only the control losing focus drops its mark, so moveFocus can mark the new one after this call.
void TerminalDialog::focusOn(std::size_t index) {
  if (focus_ >= 0) controls_[static_cast<std::size_t>(focus_)].marked = false;
  focus_ = static_cast<int>(index);
}

void TerminalDialog::runHandler(const Control& control) {
  // The handler may replace itself or release the form: call a copy, and touch nothing after.
  const auto handler = control.handler;
  const int id = control.source.id;
  if (handler) handler(id);
}

void TerminalDialog::toggle(Control& checkBox) {
  checkBox.checked = !checkBox.checked;
  runHandler(checkBox);
}

// The positions are marked stale before the handler runs, so a handler reading getSelectedItem
// sees the change.
void TerminalDialog::toggleItem(Control& list, std::size_t item) {
  if (item >= list.items.size()) return;
  list.cursor = item;
  list.selected[item] = !list.selected[item];
  list.positionsKnown = false;
  runHandler(list);
}

// Printable ASCII inserts at the caret, clearing marked text first. Backspace or Delete on marked
// text clears it all. Left and Right on marked text jump to its start or end. Other keys return
// before the mark is touched.
void TerminalDialog::editKey(Control& edit, int key) {
  std::string& text = edit.text;
  const std::string before = text;
  if (key >= ' ' && key <= '~') {
    if (edit.marked) {
      text.clear();
      edit.caret = 0;
    }
    text.insert(edit.caret++, 1, static_cast<char>(key));
  } else if (isBackspace(key) || key == KEY_DC) {
    if (edit.marked) {
      text.clear();
      edit.caret = 0;
    } else if (isBackspace(key) && edit.caret > 0) {
      text.erase(--edit.caret, 1);
    } else if (key == KEY_DC && edit.caret < text.size()) {
      text.erase(edit.caret, 1);
    }
  } else if (key == KEY_LEFT) {
    edit.caret = edit.marked ? 0 : edit.caret - (edit.caret > 0 ? 1 : 0);
  } else if (key == KEY_RIGHT) {
    edit.caret = edit.marked ? text.size() : std::min(text.size(), edit.caret + 1);
  } else if (key == KEY_HOME) {
    edit.caret = 0;
  } else if (key == KEY_END) {
    edit.caret = text.size();
  } else {
    return;
  }
  edit.marked = false;
  keepCaretVisible(edit.caret, edit.scroll, editWidth(edit.cell));
  // Backspace at caret 0 or Delete at the end changes nothing, so no handler runs.
  if (text != before) runHandler(edit);
}

// A page is the visible row count: with 8 rows and the cursor at 3, Page Up gives 0 and Page Down
// gives 11, or the last item.
void TerminalDialog::listKey(Control& list, int key) {
  if (list.items.empty()) return;
  const std::size_t last = list.items.size() - 1;
  const auto page = static_cast<std::size_t>(list.cell.height);
  switch (key) {
    // toggleItem has set the cursor and its handler may release the form, so the list is not
    // touched again.
    case ' ': toggleItem(list, list.cursor); return;
    case KEY_UP: list.cursor -= list.cursor > 0 ? 1 : 0; break;
    case KEY_DOWN: list.cursor = std::min(last, list.cursor + 1); break;
    case KEY_PPAGE: list.cursor -= std::min(list.cursor, page); break;
    case KEY_NPAGE: list.cursor = std::min(last, list.cursor + page); break;
    case KEY_HOME: list.cursor = 0; break;
    case KEY_END: list.cursor = last; break;
    default: return;
  }
  keepCaretVisible(list.cursor, list.top, page);
}

// Escape cancels before anything else; otherwise, with no focus, the first focusable control takes
// it.
std::optional<int> TerminalDialog::pressKey(int key) {
  if (controls_.empty()) return std::nullopt;
  if (key == kEscape) return kDialogCancel;
  if (focus_ < 0) moveFocus(1);
  if (key == '\t' || key == KEY_BTAB) {
    moveFocus(key == '\t' ? 1 : -1);
    return std::nullopt;
  }
  Control* focused = focus_ >= 0 ? &controls_[static_cast<std::size_t>(focus_)] : nullptr;
  // Enter gives the focused button's id, else the first enabled default button's, else kDialogOk;
  // edit boxes and lists never see it.
  if (isEnter(key)) {
    if (focused != nullptr && focused->source.kind == ControlKind::PushButton) return focused->source.id;
    for (const auto& control : controls_)
      if (control.source.kind == ControlKind::PushButton && control.source.defaultButton && control.enabled)
        return control.source.id;
    return kDialogOk;
  }
  // Buttons answer Space with their id; other unhandled keys are dropped.
  if (focused == nullptr) return std::nullopt;
  switch (focused->source.kind) {
    case ControlKind::EditBox: editKey(*focused, key); break;
    case ControlKind::ListBox: listKey(*focused, key); break;
    case ControlKind::CheckBox:
      if (key == ' ') toggle(*focused);
      break;
    case ControlKind::PushButton:
      if (key == ' ') return focused->source.id;
      break;
    default: break;
  }
  return std::nullopt;
}

// row and column are relative to the form's corner. The first focusable control holding the point
// takes focus; only a button ends the dialog.
std::optional<int> TerminalDialog::clickAt(int row, int column) {
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    Control& control = controls_[i];
    if (!focusable(control) || !control.cell.contains(row, column)) continue;
    focusOn(i);
    switch (control.source.kind) {
      case ControlKind::PushButton: return control.source.id;
      case ControlKind::CheckBox: toggle(control); break;
      case ControlKind::EditBox: {
        // The first column is the bracket; a click past the text puts the caret at its end.
        const auto offset = static_cast<std::size_t>(std::max(0, column - control.cell.column - 1));
        // Counted from the scroll: with scroll 5, a click three columns past the bracket gives
        // caret 7, capped at the text length.
        control.caret = std::min(control.text.size(), control.scroll + offset);
        break;
      }
      case ControlKind::ListBox: {
        const auto line = static_cast<std::size_t>(row - control.cell.row);
        const auto rows = static_cast<std::size_t>(control.cell.height);
        // The rightmost column holds the indicator drawn by drawControl.
        if (column == control.cell.column + control.cell.width - 1) {
          // The scroll indicator: the upper half scrolls up a line, the lower half down.
          const std::size_t hidden = control.items.size() > rows ? control.items.size() - rows : 0;
          if (line < rows / 2 && control.top > 0) --control.top;
          if (line >= rows / 2 && control.top < hidden) ++control.top;
          control.cursor = std::clamp(control.cursor, control.top, control.top + rows - 1);
        } else {
          // A row below the last item gives an index that toggleItem ignores.
          toggleItem(control, control.top + line);
        }
        break;
      }
      default: break;
    }
    return std::nullopt;
  }
  return std::nullopt;
}

// ---- The modal loop and drawing -----------------------------------------------------------

int TerminalDialog::runModal() {
  // An unopened form, or a screen that could not be set up, fails.
  if (controls_.empty()) return kDialogFailed;
  const TerminalScreen screen;
  if (!screen.ready()) return kDialogFailed;
  // Each run starts from the first focusable control.
  focus_ = -1;
  moveFocus(1);
  for (;;) {
    draw();
    const int key = getch();
    if (key == ERR) {
      // A signal interrupting getch is no answer; read again.
      if (errno == EINTR) continue;
      return kDialogCancel;  // the terminal is gone: nobody can answer any more
    }
    std::optional<int> result;
    // Other keys and clicks are dropped until the terminal grows.
    if (terminalTooSmall()) {
      if (key == kEscape) return kDialogCancel;
    } else if (key == KEY_MOUSE) {
      MEVENT event;
      // Only a left-button press counts, turned into form coordinates for the hit test.
      if (getmouse(&event) == OK && (event.bstate & BUTTON1_PRESSED) != 0)
        result = clickAt(event.y - formTop(), event.x - formLeft());
    } else {
      result = pressKey(key);
    }
    if (result) return *result;
    // Checked after the result, so a handler that released the form cancels it.
    if (controls_.empty()) return kDialogCancel;  // a handler released the form
  }
}

// Everything is redrawn from the controls' state on each pass.
void TerminalDialog::draw() const {
  erase();
  if (terminalTooSmall()) {
    curs_set(0);
    // The notice is cut to the terminal width and centred.
    const int width = std::min(COLS, static_cast<int>(kTooSmall.size()));
    drawText(LINES / 2, (COLS - width) / 2, kTooSmall, width);
    refresh();
    return;
  }
  const int top = formTop();
  const int left = formLeft();
  drawFrame({top, left, kFormRows, kFormColumns}, caption_);
  for (std::size_t i = 0; i < controls_.size(); ++i)
    drawControl(controls_[i], static_cast<int>(i) == focus_, top, left);

  // The terminal's cursor stands where the focused control takes input.
  curs_set(focus_ >= 0 ? 1 : 0);
  if (focus_ >= 0) {
    const Control& control = controls_[static_cast<std::size_t>(focus_)];
    int row = top + control.cell.row;
    int column = left + control.cell.column;
    // For an edit box the cursor stands after the bracket at the caret's shown place, for a check
    // box inside its brackets, and for a list on the cursor's row.
    if (control.source.kind == ControlKind::EditBox)
      column += 1 + static_cast<int>(control.caret - control.scroll);
    else if (control.source.kind == ControlKind::CheckBox)
      column += 1;
    else if (control.source.kind == ControlKind::ListBox)
      row += static_cast<int>(control.cursor - control.top);
    move(row, column);
  }
  refresh();
}

void TerminalDialog::drawControl(const Control& control, bool focused, int top, int left) const {
  const CellRect cell{top + control.cell.row, left + control.cell.column, control.cell.height,
                      control.cell.width};
  // Disabled controls are dimmed; the reset to A_NORMAL at the end keeps attributes from reaching
  // the next control.
  const attr_t base = control.enabled ? A_NORMAL : A_DIM;
  attrset(base);
  switch (control.source.kind) {
    case ControlKind::GroupBox: drawFrame(cell, control.text); break;
    case ControlKind::StaticText: {
      CellRect inside = cell;
      if (control.source.sunkenBorder) {
        drawFrame(cell, "");
        // The border takes one cell on each side; lines past the inner height are not drawn.
        inside = {cell.row + 1, cell.column + 1, cell.height - 2, cell.width - 2};
      }
      const auto lines = textLines(control.text, inside.width, control.source.wraps);
      for (std::size_t i = 0; i < lines.size() && static_cast<int>(i) < inside.height; ++i)
        drawText(inside.row + static_cast<int>(i), inside.column, lines[i], inside.width);
      break;
    }
    case ControlKind::PushButton:
      if (control.source.defaultButton) attron(A_BOLD);
      if (focused) attron(A_REVERSE);
      drawButton(cell, control.text);
      break;
    case ControlKind::CheckBox:
      if (focused) attron(A_REVERSE);
      drawText(cell.row, cell.column, (control.checked ? "[x] " : "[ ] ") + control.text, cell.width);
      break;
    case ControlKind::EditBox: {
      const std::size_t width = editWidth(cell);
      drawText(cell.row, cell.column, "[", 1);
      drawText(cell.row, cell.column + cell.width - 1, "]", 1);
      // Set after the brackets are drawn, so only the text shows reversed.
      if (control.marked) attron(A_REVERSE);
      // min keeps substr's start within the text.
      drawText(cell.row, cell.column + 1, control.text.substr(std::min(control.scroll, control.text.size())),
               static_cast<int>(width));
      break;
    }
    case ControlKind::ListBox: {
      // Each row: a '*' for a selected item, highlighted too, and the item; the last column
      // shows '^' and 'v' while items lie above or below the rows shown.
      const auto rows = static_cast<std::size_t>(cell.height);
      for (std::size_t line = 0; line < rows; ++line) {
        const std::size_t item = control.top + line;
        const int row = cell.row + static_cast<int>(line);
        if (item < control.items.size()) {
          const bool selected = control.selected[item];
          attrset(base | (selected ? A_REVERSE : A_NORMAL) |
                  (focused && item == control.cursor ? A_UNDERLINE : A_NORMAL));
          // The text is cut one column short, leaving the last for the indicator.
          drawText(row, cell.column,
                   fixedField((selected ? "*" : " ") + control.items[item],
                              static_cast<std::size_t>(cell.width - 1)),
                   cell.width - 1);
        }
        attrset(base);
        // With 12 items, 8 rows and top 4, the first row shows '^'; 4 + 8 is not below 12, so the
        // last row shows a line, not 'v'.
        const bool more =
            line == 0 ? control.top > 0 : line == rows - 1 && control.top + rows < control.items.size();
        if (more)
          drawText(row, cell.column + cell.width - 1, line == 0 ? "^" : "v", 1);
        else
          mvaddch(row, cell.column + cell.width - 1, ACS_VLINE);
      }
      break;
    }
  }
  attrset(A_NORMAL);
}

}  // namespace qtv
