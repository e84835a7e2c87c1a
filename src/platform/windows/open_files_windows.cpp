#include "platform/open_files.h"

namespace qtv {

// Files are opened as Windows handles, not C runtime descriptors: there is no limit to raise,
// and the only bound is the system's own of about sixteen million handles per process.
void raiseOpenFileLimit() {}

std::size_t openFilesLeft() { return std::size_t{1} << 24; }

}  // namespace qtv
