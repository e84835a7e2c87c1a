#pragma once
// Editing one line of text in a field of a few cells, as an edit box does: the caret, the part
// of the text in sight, and the mark that the first key typed replaces.
#include <cstddef>
#include <string>

namespace qtv {

// The first of `length` places (items, or a text's characters and the place after its end)
// that a window of `room` places shows, moved as little as needed from `first` so that the
// window holds the cursor and shows as many places as it can: no room stays empty at the end
// while places lie hidden before the window.
std::size_t firstInSight(std::size_t first, std::size_t cursor, std::size_t length, std::size_t room);

class EditLine {
 public:
  // Keys: printable characters are typed at the caret (over the marked text), Backspace and
  // Delete erase (the marked text), Left, Right, Home and End move the caret. False for any
  // other key, which is left to the caller.
  bool key(std::string& text, int key, std::size_t width);
  // Moving into the field with the keyboard: the caret at the end and the text marked.
  void enter(const std::string& text, std::size_t width);
  // A click `offset` cells into the text shown.
  void clickAt(const std::string& text, std::size_t offset, std::size_t width);
  // The program replaced the text.
  void reset() { caret_ = first_ = 0, marked_ = false; }
  void unmark() { marked_ = false; }

  std::size_t caret() const { return caret_; }
  // The first character in sight.
  std::size_t first() const { return first_; }
  bool marked() const { return marked_; }
  // The characters in sight, at most `width`.
  std::string shown(const std::string& text, std::size_t width) const;

 private:
  std::size_t caret_ = 0;
  std::size_t first_ = 0;
  bool marked_ = false;
};

}  // namespace qtv
