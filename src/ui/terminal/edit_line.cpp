/*
 * Keeps the caret, the first visible character and a marked state for a one-line field edited with
 * curses keys; the caller keeps the text and passes it with the field width to every call. enter
 * marks a non-empty text so the next printable key or delete replaces it whole. key and clickAt
 * move the caret and rescroll through firstInSight, and shown cuts out the visible part.
 */
#include "ui/terminal/edit_line.h"

#include <curses.h>

#include <algorithm>

namespace qtv {

// Scrolls only as far as the cursor needs, never past where the tail fills the room: first 0,
// cursor 12, length 13, room 10 gives 3.
std::size_t firstInSight(std::size_t first, std::size_t cursor, std::size_t length, std::size_t room) {
  if (room == 0) return cursor;
  if (cursor < first) first = cursor;
  if (cursor >= first + room) first = cursor - room + 1;
  const std::size_t fullest = length > room ? length - room : 0;
  return std::min(first, fullest);
}

namespace {

bool isBackspace(int key) { return key == KEY_BACKSPACE || key == 127 || key == 8; }

}  // namespace

bool EditLine::key(std::string& text, int key, std::size_t width) {
  if (key >= ' ' && key <= '~') {
    if (marked_) text.clear(), caret_ = 0;
    text.insert(caret_++, 1, static_cast<char>(key));
  } else if (isBackspace(key) || key == KEY_DC) {
    if (marked_) {
      text.clear();
      caret_ = 0;
    } else if (isBackspace(key) && caret_ > 0) {
      text.erase(--caret_, 1);
    } else if (key == KEY_DC && caret_ < text.size()) {
      text.erase(caret_, 1);
    }
  } else if (key == KEY_LEFT) {
    caret_ = marked_ ? 0 : caret_ - (caret_ > 0 ? 1 : 0);
  } else if (key == KEY_RIGHT) {
    caret_ = marked_ ? text.size() : std::min(text.size(), caret_ + 1);
  } else if (key == KEY_HOME) {
    caret_ = 0;
  } else if (key == KEY_END) {
    caret_ = text.size();
  } else {
    return false;
  }
  marked_ = false;
  // One past the text's length leaves a cell for the caret after its last character.
  first_ = firstInSight(first_, caret_, text.size() + 1, width);
  return true;
}

void EditLine::enter(const std::string& text, std::size_t width) {
  marked_ = !text.empty();
  caret_ = text.size();
  first_ = firstInSight(0, caret_, text.size() + 1, width);
}

void EditLine::clickAt(const std::string& text, std::size_t offset, std::size_t width) {
  marked_ = false;
  caret_ = std::min(text.size(), first_ + offset);
  first_ = firstInSight(first_, caret_, text.size() + 1, width);
}

std::string EditLine::shown(const std::string& text, std::size_t width) const {
  return text.substr(std::min(first_, text.size()), width);
}

}  // namespace qtv
