/*
 * Carves one block of files × bytes into equal buffers, handed out in turn by take().
 */
#include "extraction/line_buffers.h"

#include <stdexcept>

namespace qtv {

LineBuffers::LineBuffers(std::size_t files, std::size_t bytes) : files_(files), bytes_(bytes) {
  if (files_ > 0 && bytes_ > 0) memory_ = allocateBlockMemory(files_ * bytes_);
}

std::span<char> LineBuffers::take() {
  if (taken_ == files_) throw std::logic_error("more output buffers taken than the group has files");
  // Buffer i begins i × bytes into the block.
  return {memory_.get() + taken_++ * bytes_, bytes_};
}

}  // namespace qtv
