#pragma once
// How far a reading on another thread has come, in percent of the bytes it will read: told
// the whole once before the first read, then each read. Safe from any thread.
#include <algorithm>
#include <atomic>
#include <cstdint>

#include "extraction/extraction_pass.h"

namespace qtv {

class ReadingProgress final : public PassProgress {
 public:
  void begin(std::uint64_t totalBytes) override {
    total_.store(totalBytes, std::memory_order_relaxed);
    begun_.store(true, std::memory_order_relaxed);
  }
  void advance(std::uint64_t bytesRead) override { read_.fetch_add(bytesRead, std::memory_order_relaxed); }

  // 0 before the whole is known, 100 for a reading of nothing.
  int percent() const {
    const std::uint64_t total = total_.load(std::memory_order_relaxed), read = read_.load(std::memory_order_relaxed);
    if (total == 0) return begun_.load(std::memory_order_relaxed) ? 100 : 0;
    return static_cast<int>(std::min(read, total) * 100 / total);
  }

 private:
  std::atomic<bool> begun_{false};
  std::atomic<std::uint64_t> total_{0};
  std::atomic<std::uint64_t> read_{0};
};

}  // namespace qtv
