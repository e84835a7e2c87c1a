#include <cstdlib>
#include <new>

#include "platform/block_memory.h"

namespace qtv {

// Large pages need a privilege an ordinary user lacks here, so the blocks are ordinary memory.
void BlockMemoryRelease::operator()(char* memory) const { std::free(memory); }

BlockMemory allocateBlockMemory(std::size_t bytes) {
  void* memory = std::malloc(bytes == 0 ? 1 : bytes);
  if (memory == nullptr) throw std::bad_alloc();
  return BlockMemory(static_cast<char*>(memory));
}

}  // namespace qtv
