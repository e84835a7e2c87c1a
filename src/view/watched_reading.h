#pragma once
// A file system that passes every call to another and, once stopped, fails every further read
// with ECANCELED: a reading on another thread can be stopped, whatever reads through it.
#include <atomic>

#include "platform/forwarding_file_system.h"

namespace qtv {

class WatchedReading final : public ForwardingFileSystem {
 public:
  explicit WatchedReading(FileSystem& target) : ForwardingFileSystem(target) {}

  // Safe from any thread.
  void stop() { stopped_.store(true, std::memory_order_relaxed); }
  bool stopped() const { return stopped_.load(std::memory_order_relaxed); }

  FileError readSmallFile(const std::string& path, std::size_t limit, std::string& contents) override;
  FileError openForReading(const std::string& path, std::unique_ptr<ReadableFile>& file) override;

 private:
  class WatchedFile;

  std::atomic<bool> stopped_{false};
};

}  // namespace qtv
