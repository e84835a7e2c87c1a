#pragma once
// Memory for the large blocks a run reads the results into and writes its files from:
// megabytes whose every page a run touches. Where the system offers large pages they back it,
// so that first touching it costs one page fault per 2 MiB instead of one per 4 KiB (on a
// virtual machine a fault can cost 10 microseconds: 24 MiB of small pages took 65 ms to touch,
// of large pages 2 ms).
#include <cstddef>
#include <memory>

namespace qtv {

struct BlockMemoryRelease {
  void operator()(char* memory) const;
};
using BlockMemory = std::unique_ptr<char[], BlockMemoryRelease>;

// `bytes` bytes (at least one), uninitialised, aligned for any type. Throws std::bad_alloc.
BlockMemory allocateBlockMemory(std::size_t bytes);

}  // namespace qtv
