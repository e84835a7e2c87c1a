/*
 * Lays out, edits and draws a centred pop-up in which node numbers are typed, with four buttons
 * under the field. layout() recomputes every rectangle from LINES and COLS on each call, so
 * pressKey, clickAt and draw agree with the terminal's current size. focus_ counts the field as
 * stop 0 and the buttons as stops 1 to 4, and keys reach the EditLine only while the field holds
 * the focus. Any change of the typed text clears the error and brings the hint back.
 */
#include "ui/terminal/selection_box.h"

#include <curses.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "ui/terminal/terminal_screen.h"

namespace qtv {

namespace {

constexpr int kEscape = 27;
constexpr std::string_view kLabel = "Select nodes: ";
constexpr std::string_view kHint = "e.g. 2,5,10-20 or all";
struct Button {
  std::string_view caption;
  SelectionBox::Request request;
};
// The order of this table sets both the Tab order of the buttons and their placement from left to
// right.
constexpr std::array<Button, 4> kButtons{{{"[ Select ]", SelectionBox::Request::SelectTyped},
                                          {"[ Select all ]", SelectionBox::Request::SelectAll},
                                          {"[ Clear all ]", SelectionBox::Request::ClearAll},
                                          {"[ Cancel ]", SelectionBox::Request::Close}}};
constexpr int kBoxWidth = 60;
constexpr int kBoxHeight = 7;

bool isEnter(int key) { return key == '\r' || key == '\n' || key == KEY_ENTER; }

}  // namespace

SelectionBox::Layout SelectionBox::layout() const {
  Layout box;
  const int width = std::min(kBoxWidth, COLS);
  // On a terminal narrower than 60 columns the box takes the whole width; max(0) pins it to the
  // top-left corner when the terminal is smaller than the box.
  box.frame = {std::max(0, (LINES - kBoxHeight) / 2), std::max(0, (COLS - width) / 2), kBoxHeight, width};
  const int labelColumn = box.frame.column + 2;
  const int labelWidth = static_cast<int>(kLabel.size());
  // The field stands right of the label on the box's third row; the 4 cells taken off are the two
  // frame cells and a margin on each side. With a width of 60 and a label of 14 the field is 42
  // cells, 40 of them text between the brackets.
  box.field = {box.frame.row + 2, labelColumn + labelWidth, 1, std::max(3, width - 4 - labelWidth)};
  int column = labelColumn;
  for (const Button& button : kButtons) {
    // Buttons sit on row 5 with one blank cell between captions: "[ Select ]" is 10 cells, so the
    // second button starts 11 columns after the first.
    box.buttons.push_back({box.frame.row + 5, column, 1, static_cast<int>(button.caption.size())});
    column += static_cast<int>(button.caption.size()) + 1;
  }
  return box;
}

std::size_t SelectionBox::fieldWidth() const {
  return static_cast<std::size_t>(std::max(1, layout().field.width - 2));
}

SelectionBox::Request SelectionBox::pressKey(int key) {
  const std::size_t stops = kButtons.size() + 1;
  if (key == kEscape) return Request::Close;
  if (key == '\t' || key == KEY_BTAB) {
    // Shift-Tab adds stops - 1 instead of subtracting 1, so the unsigned focus wraps backwards:
    // from the field (0) it goes to the last button (4).
    focus_ = (focus_ + (key == '\t' ? 1 : stops - 1)) % stops;
    return Request::None;
  }
  // Space presses a focused button but is typed as text while the field has the focus.
  if (isEnter(key) || (key == ' ' && focus_ > 0)) {
    return focus_ == 0 ? Request::SelectTyped : kButtons[focus_ - 1].request;
  }
  if (focus_ == 0) {
    // Comparing with a copy tells real edits from caret moves, so moving the caret keeps the error
    // on show.
    const std::string before = text_;
    line_.key(text_, key, fieldWidth());
    if (text_ != before) error_.clear();
  }
  return Request::None;
}

SelectionBox::Request SelectionBox::clickAt(int row, int column) {
  const Layout box = layout();
  for (std::size_t i = 0; i < kButtons.size(); ++i)
    if (box.buttons[i].contains(row, column)) return kButtons[i].request;
  if (box.field.contains(row, column)) {
    focus_ = 0;
    // The field's first column is the bracket, hence the -1; a click on the bracket maps to offset
    // 0.
    line_.clickAt(text_, static_cast<std::size_t>(std::max(0, column - box.field.column - 1)), fieldWidth());
  }
  return Request::None;
}

void SelectionBox::draw() const {
  const Layout box = layout();
  const std::string blank(static_cast<std::size_t>(box.frame.width), ' ');
  attrset(A_NORMAL);
  for (int row = 0; row < box.frame.height; ++row) drawText(box.frame.row + row, box.frame.column, blank, box.frame.width);
  drawFrame(box.frame, "");
  const int inner = box.frame.width - 4;
  drawText(box.field.row, box.frame.column + 2, kLabel, box.field.column - box.frame.column - 2);
  drawText(box.field.row, box.field.column, "[", 1);
  drawText(box.field.row, box.field.column + box.field.width - 1, "]", 1);
  drawText(box.field.row, box.field.column + 1, line_.shown(text_, fieldWidth()), box.field.width - 2);
  const std::string_view note = error_.empty() ? kHint : std::string_view(error_);
  drawText(box.frame.row + 3, box.frame.column + 2, note, inner);
  for (std::size_t i = 0; i < kButtons.size(); ++i) {
    attrset(focus_ == i + 1 ? A_REVERSE : A_NORMAL);
    drawText(box.buttons[i].row, box.buttons[i].column, kButtons[i].caption, box.buttons[i].width);
  }
  attrset(A_NORMAL);
  // The terminal cursor shows only while the field has the focus; caret minus first is the caret's
  // column within the text in sight.
  curs_set(focus_ == 0 ? 1 : 0);
  move(box.field.row, box.field.column + 1 + static_cast<int>(line_.caret() - line_.first()));
}

}  // namespace qtv
