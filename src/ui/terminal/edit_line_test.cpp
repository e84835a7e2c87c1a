#include "ui/terminal/edit_line.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qtv {
namespace {

TEST(FirstInSight, FollowsTheCursorAndLeavesNoRoomEmptyWhilePlacesAreHidden) {
  const struct {
    std::size_t first, cursor, length, room, expected;
  } cases[] = {
      {0, 3, 10, 5, 0},    // the cursor is in sight: nothing moves
      {0, 7, 10, 5, 3},    // past the window: the window ends at the cursor
      {6, 2, 10, 5, 2},    // before the window: the window starts at the cursor
      {14, 1, 2, 8, 0},    // a long text replaced by a short one: all of it in sight
      {14, 22, 23, 8, 15},  // the caret after the last character of a long text
      {5, 6, 8, 5, 3},     // room left at the end: the window moves back
      {0, 0, 0, 3, 0},     // nothing to show
  };
  for (const auto& c : cases)
    EXPECT_EQ(firstInSight(c.first, c.cursor, c.length, c.room), c.expected)
        << c.first << " " << c.cursor << " " << c.length << " " << c.room;
}

// Typing a long value, leaving the box, coming back and typing over it: the new short text is
// in sight, not the empty end of where the long one was.
TEST(EditLine, TheTextInSightFollowsTheTextAndTheCaret) {
  constexpr std::size_t kWidth = 8;
  EditLine line;
  std::string text = "0.0";
  line.enter(text, kWidth);
  for (const char key : std::string("0.0000000000000000001")) line.key(text, key, kWidth);
  EXPECT_EQ(line.shown(text, kWidth), "0000001");
  line.unmark();
  line.enter(text, kWidth);
  EXPECT_TRUE(line.marked());
  line.key(text, '1', kWidth);
  EXPECT_EQ(text, "1");
  EXPECT_EQ(line.shown(text, kWidth), "1");
  EXPECT_EQ(line.caret() - line.first(), 1u);

  const struct {
    std::vector<int> keys;
    std::string shown;
  } moves[] = {
      {{KEY_HOME}, "abcdefgh"},
      {{KEY_HOME, KEY_END}, "efghijk"},
      {{KEY_END, KEY_BACKSPACE, KEY_BACKSPACE, KEY_BACKSPACE}, "bcdefgh"},
      {{KEY_HOME, KEY_DC, KEY_DC}, "cdefghij"},
  };
  for (const auto& move : moves) {
    std::string typed;
    EditLine edit;
    for (const char key : std::string("abcdefghijk")) edit.key(typed, key, kWidth);
    for (const int key : move.keys) edit.key(typed, key, kWidth);
    EXPECT_EQ(edit.shown(typed, kWidth), move.shown) << move.keys.size();
  }
}

}  // namespace
}  // namespace qtv
