// How to read two nodes' records at every step of a results file, in each state of the page
// cache: pread of qtv's read blocks holding the nodes' span of every step (what qtv does), the
// same with the whole range asked for ahead (POSIX_FADV_WILLNEED), and a mapping walked in step
// order (MADV_SEQUENTIAL); each against reading the whole file in 8 MB blocks, in the same run.
//
//   read_strategy_bench FILE RECORD_LENGTH NODE_COUNT FIRST_NODE LAST_NODE
//
// Dropping the page cache needs root; without it only the "just written" and "cached" states
// are measured.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "extraction/extraction_pass.h"
#include "page_cache.h"

namespace {

using namespace qtv::bench;

struct Layout {
  std::size_t recordLength, stepBytes, steps, firstRecord, lastRecord;
};

// Every strategy adds up the first word of both nodes' records, so that none can skip them.
using Strategy = std::function<double(int descriptor, const Layout& layout)>;

double readWhole(int descriptor, const Layout&) { return readWholeFile(descriptor); }

double readSpans(int descriptor, const Layout& l, bool askAhead) {
  posix_fadvise(descriptor, 0, 0, POSIX_FADV_SEQUENTIAL);
  if (askAhead) posix_fadvise(descriptor, 0, 0, POSIX_FADV_WILLNEED);
  const std::size_t spanOffset = l.firstRecord * l.recordLength;
  const std::size_t spanBytes = (l.lastRecord - l.firstRecord + 1) * l.recordLength;
  // As qtv reads: as many steps as a block holds, one when the span alone exceeds it.
  const std::size_t stepsPerRead = spanBytes >= qtv::kReadBlockBytes ? 1 : (qtv::kReadBlockBytes - spanBytes) / l.stepBytes + 1;
  std::vector<float> block(std::max(qtv::kReadBlockBytes, spanBytes) / sizeof(float) + 1);
  double sum = 0;
  for (std::size_t step = 0; step < l.steps; step += stepsPerRead) {
    const std::size_t count = std::min(stepsPerRead, l.steps - step);
    const std::size_t bytes = (count - 1) * l.stepBytes + spanBytes;
    for (std::size_t got = 0; got < bytes;) {
      const ssize_t read = pread(descriptor, reinterpret_cast<char*>(block.data()) + got, bytes - got,
                                 static_cast<off_t>(step * l.stepBytes + spanOffset + got));
      if (read <= 0) std::exit(1);
      got += static_cast<std::size_t>(read);
    }
    for (std::size_t j = 0; j < count; ++j) {
      sum += block[j * l.stepBytes / sizeof(float)];
      sum += block[(j * l.stepBytes + spanBytes - l.recordLength) / sizeof(float)];
    }
  }
  return sum;
}

double walkMapping(int descriptor, const Layout& l) {
  const std::size_t size = l.steps * l.stepBytes;
  void* mapped = mmap(nullptr, size, PROT_READ, MAP_SHARED, descriptor, 0);
  if (mapped == MAP_FAILED) std::exit(1);
  madvise(mapped, size, MADV_SEQUENTIAL);
  const char* bytes = static_cast<const char*>(mapped);
  double sum = 0;
  for (std::size_t step = 0; step < l.steps; ++step) {
    float first = 0, last = 0;
    std::memcpy(&first, bytes + step * l.stepBytes + l.firstRecord * l.recordLength, sizeof first);
    std::memcpy(&last, bytes + step * l.stepBytes + l.lastRecord * l.recordLength, sizeof last);
    sum += first + last;
  }
  munmap(mapped, size);
  return sum;
}

double seconds(const std::string& path, const Layout& layout, const Strategy& strategy) {
  const int descriptor = open(path.c_str(), O_RDONLY);
  if (descriptor < 0) std::exit(1);
  const auto start = std::chrono::steady_clock::now();
  volatile double sum = strategy(descriptor, layout);
  (void)sum;
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  close(descriptor);
  return elapsed.count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::cerr << "usage: read_strategy_bench FILE RECORD_LENGTH NODE_COUNT FIRST_NODE LAST_NODE\n";
    return 2;
  }
  const std::string path = argv[1];
  const std::size_t recordLength = std::stoul(argv[2]), nodeCount = std::stoul(argv[3]);
  const Layout layout{recordLength, recordLength * nodeCount, std::filesystem::file_size(path) / (recordLength * nodeCount),
                      std::stoul(argv[4]) - 1, std::stoul(argv[5]) - 1};

  const std::vector<std::pair<std::string, Strategy>> strategies{
      {"pread of the nodes' spans", [](int d, const Layout& l) { return readSpans(d, l, false); }},
      {"the same, whole range asked ahead", [](int d, const Layout& l) { return readSpans(d, l, true); }},
      {"mapping walked in step order", walkMapping},
  };
  auto justWritten = [&] { writeAnew(path); };
  const bool canDrop = dropPageCache();
  std::vector<std::pair<std::string, std::function<void()>>> states{{"just written", justWritten}};
  if (canDrop) {
    states.emplace_back("read back from disk by the reader itself", [] { dropPageCache(); });
    states.emplace_back("read back by read() (cat)", [&] {
      dropPageCache();
      seconds(path, layout, readWhole);
    });
  } else {
    std::cout << "(the page cache cannot be dropped here: only the 'just written' and 'cached' states)\n";
    states.emplace_back("cached by read() (cat)", [&] { seconds(path, layout, readWhole); });
  }
  std::printf("nodes %s and %s of %zu at every step of %s (%zu steps)\n", argv[4], argv[5], nodeCount, path.c_str(),
              layout.steps);
  for (const auto& [state, prepare] : states) {
    prepare();
    const double floor = seconds(path, layout, readWhole);
    std::printf("  %s: whole file %.3f s\n", state.c_str(), floor);
    for (const auto& [name, strategy] : strategies) {
      prepare();
      const double time = seconds(path, layout, strategy);
      std::printf("    %-36s %.3f s (x%.2f)\n", name.c_str(), time, time / floor);
    }
  }
  return 0;
}
