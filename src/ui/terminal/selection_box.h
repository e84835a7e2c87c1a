#pragma once
// The small box over the terminal form in which the user types the nodes to select
// ("2,5,10-20"), or chooses every item or none.
#include <string>
#include <vector>

#include "ui/terminal/edit_line.h"
#include "ui/terminal/form_layout.h"

namespace qtv {

class SelectionBox {
 public:
  // What the user asked for: nothing yet, to close the box, or a selection.
  enum class Request { None, Close, SelectTyped, SelectAll, ClearAll };

  SelectionBox() = default;

  // Keys: typing edits the text; Tab and Shift-Tab move between the text and the buttons;
  // Enter presses the focused button (on the text: Select); Escape closes the box.
  Request pressKey(int key);
  // A click in screen coordinates presses the button under it or puts the caret in the text.
  Request clickAt(int row, int column);
  const std::string& text() const { return text_; }
  // Shown in place of the hint until the text changes.
  void showError(std::string error) { error_ = std::move(error); }
  const std::string& error() const { return error_; }

  // Centred on the screen; leaves the cursor at the caret.
  void draw() const;

 private:
  struct Layout {
    CellRect frame, field;
    std::vector<CellRect> buttons;
  };
  Layout layout() const;

  std::size_t fieldWidth() const;

  std::string text_;
  EditLine line_;
  std::string error_;
  std::size_t focus_ = 0;  // 0: the text; then the buttons in order
};

}  // namespace qtv
