#include "extraction/line_buffers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace qtv {
namespace {

// Each buffer taken is whole and apart from the others: filled with its own letter, none
// spoils another. After startOver() the same room is taken again.
TEST(LineBuffersTest, TakesSeparateBuffersOfTheGivenSize) {
  constexpr std::size_t kFiles = 5;
  constexpr std::size_t kBytes = std::size_t{1} << 20;  // 5 MiB in all, past a large page
  LineBuffers buffers(kFiles, kBytes);
  std::vector<std::span<char>> taken;
  for (std::size_t i = 0; i < kFiles; ++i) {
    taken.push_back(buffers.take());
    ASSERT_EQ(taken.back().size(), kBytes);
    std::fill(taken.back().begin(), taken.back().end(), static_cast<char>('a' + i));
  }
  for (std::size_t i = 0; i < kFiles; ++i) {
    EXPECT_TRUE(std::all_of(taken[i].begin(), taken[i].end(), [&](char c) { return c == 'a' + static_cast<char>(i); }))
        << "buffer " << i;
  }
  EXPECT_THROW(buffers.take(), std::logic_error);
  buffers.startOver();
  EXPECT_EQ(buffers.take().data(), taken.front().data());
}

TEST(LineBuffersTest, WithoutFilesHasNothingToTake) {
  LineBuffers none(0, 64);
  EXPECT_THROW(none.take(), std::logic_error);
}

}  // namespace
}  // namespace qtv
