#pragma once
// What the file benchmarks share: the read that is their floor, and the states of the page
// cache they measure in.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace qtv::bench {

// Reads a whole open file front to back in 8 MB blocks, with the sequential hint; the sum of
// the blocks' first bytes keeps the reads from being left out.
inline double readWholeFile(int descriptor) {
  posix_fadvise(descriptor, 0, 0, POSIX_FADV_SEQUENTIAL);
  std::vector<char> block(std::size_t{8} << 20);
  double sum = 0;
  off_t offset = 0;
  for (ssize_t got; (got = pread(descriptor, block.data(), block.size(), offset)) > 0; offset += got) sum += block[0];
  return sum;
}

// Reads the file at `path` whole, as above.
inline void readWholeFile(const std::string& path) {
  const int descriptor = open(path.c_str(), O_RDONLY);
  if (descriptor < 0) std::exit(1);
  readWholeFile(descriptor);
  close(descriptor);
}

// Empties the page cache (root only); false where it cannot.
inline bool dropPageCache() {
  sync();
  std::ofstream drop("/proc/sys/vm/drop_caches");
  drop << "3\n";
  drop.flush();
  return static_cast<bool>(drop);
}

// Writes a file anew through new pages: its content is then "just written", as the solver
// leaves it. The copy takes a free name, as a solver's new file does; a rename over the old
// file would make ext4 start writing it out at once (its guard for files replaced by rename).
inline void writeAnew(const std::string& path) {
  const std::string copy = path + ".copy";
  std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
  std::filesystem::remove(path);
  std::filesystem::rename(copy, path);
}

}  // namespace qtv::bench
