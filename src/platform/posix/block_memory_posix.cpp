#include <sys/mman.h>

#include <cstdlib>
#include <new>

#include "platform/block_memory.h"

namespace qtv {

void BlockMemoryRelease::operator()(char* memory) const { std::free(memory); }

BlockMemory allocateBlockMemory(std::size_t bytes) {
  // A block smaller than a large page would waste most of one.
  constexpr std::size_t kLargePage = std::size_t{2} << 20;
  void* memory = nullptr;
  if (bytes >= kLargePage) {
    const std::size_t rounded = (bytes + kLargePage - 1) / kLargePage * kLargePage;
    memory = std::aligned_alloc(kLargePage, rounded);
#ifdef MADV_HUGEPAGE
    // Only a wish: without large pages (none configured, or none free) the memory is as good.
    if (memory != nullptr) ::madvise(memory, rounded, MADV_HUGEPAGE);
#endif
  } else {
    memory = std::malloc(bytes == 0 ? 1 : bytes);
  }
  if (memory == nullptr) throw std::bad_alloc();
  return BlockMemory(static_cast<char*>(memory));
}

}  // namespace qtv
