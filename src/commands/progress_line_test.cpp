#include "commands/progress_line.h"

#include <gtest/gtest.h>

#include <sstream>

namespace qtv {
namespace {

class ProgressLineTest : public ::testing::Test {
 protected:
  std::ostringstream out;
  double now = 100.0;
  ProgressLine progress{out, [this] { return now; }};
};

TEST_F(ProgressLineTest, RedrawsInPlaceAtMostFourTimesASecondAndErasesAtTheEnd) {
  progress.begin(1'000'000'000);
  now = 100.1;
  progress.advance(50'000'000);
  EXPECT_EQ(out.str(), "");  // too early for a redraw

  now = 102.0;
  progress.advance(450'000'000);  // half in 2 s: 250 MB/s, 2 s left
  EXPECT_EQ(out.str(), "\r 50%   250.0 MB/s   0:02 left");

  out.str("");
  now = 102.1;
  progress.advance(1'000'000);
  EXPECT_EQ(out.str(), "");

  now = 200.0;  // slower: 5.1 MB/s, 490 MB left = 96 s; the shorter text covers the longer one
  progress.advance(9'000'000);
  EXPECT_EQ(out.str(), "\r 51%   5.1 MB/s   1:36 left  ");

  out.str("");
  progress.erase();
  EXPECT_EQ(out.str(), "\r" + std::string(27, ' ') + "\r");
  out.str("");
  progress.erase();  // nothing drawn since
  EXPECT_EQ(out.str(), "");
}

TEST_F(ProgressLineTest, DrawsNothingForAnEmptyPass) {
  progress.begin(0);
  now = 105.0;
  progress.advance(0);
  progress.erase();
  EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace qtv
