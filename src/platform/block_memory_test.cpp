#include "platform/block_memory.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace qtv {
namespace {

// Blocks below, at and past the size of a large page: each is aligned for any type and holds
// its every byte (a pattern written over all of it reads back whole).
TEST(BlockMemoryTest, HoldsEveryByteOfBlocksSmallAndLarge) {
  for (const std::size_t bytes : {std::size_t{0}, std::size_t{1}, std::size_t{4096}, std::size_t{2} << 20,
                                  (std::size_t{5} << 20) + 3}) {
    const BlockMemory block = allocateBlockMemory(bytes);
    ASSERT_NE(block.get(), nullptr) << bytes;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block.get()) % alignof(std::max_align_t), 0u) << bytes;
    for (std::size_t i = 0; i < bytes; ++i) block[i] = static_cast<char>(i * 7 + 1);
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < bytes; ++i) wrong += block[i] != static_cast<char>(i * 7 + 1);
    EXPECT_EQ(wrong, 0u) << bytes;
  }
}

}  // namespace
}  // namespace qtv
