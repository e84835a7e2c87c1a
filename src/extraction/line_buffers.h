#pragma once
// The buffers of the files a group of nodes writes, carved from one block of memory. A pass
// writes a line to every file at every step, so every page of every buffer is touched each run:
// one block can be backed by large pages, where buffers of their own cost a page fault per
// 4 KiB (for 10 nodes' 120 files, 1,800 faults on the thread that formats the lines).
#include <cstddef>
#include <span>

#include "platform/block_memory.h"

namespace qtv {

class LineBuffers {
 public:
  // Room for `files` buffers of `bytes` bytes each; nothing is allocated while either is 0.
  LineBuffers(std::size_t files, std::size_t bytes);

  // The next buffer of `bytes` bytes, apart from every other one taken since the last
  // startOver(). Throws std::logic_error when all are taken.
  std::span<char> take();
  // The buffers are taken anew: those taken before are no longer in use.
  void startOver() { taken_ = 0; }

 private:
  BlockMemory memory_;
  std::size_t files_;
  std::size_t bytes_;
  std::size_t taken_ = 0;
};

}  // namespace qtv
