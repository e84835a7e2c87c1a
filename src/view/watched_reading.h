#pragma once
// A file system that passes every call to another and, once stopped, fails every further read
// with ECANCELED: a reading on another thread can be stopped, whatever reads through it.
#include <atomic>

#include "platform/file_system.h"

namespace qtv {

class WatchedReading final : public FileSystem {
 public:
  explicit WatchedReading(FileSystem& target) : target_(target) {}

  // Safe from any thread.
  void stop() { stopped_.store(true, std::memory_order_relaxed); }
  bool stopped() const { return stopped_.load(std::memory_order_relaxed); }

  bool exists(const std::string& path) override { return target_.exists(path); }
  bool isDirectory(const std::string& path) override { return target_.isDirectory(path); }
  std::optional<std::string> currentDirectory() override { return target_.currentDirectory(); }
  FileError status(const std::string& path, FileStatus& status) override { return target_.status(path, status); }
  FileError readSmallFile(const std::string& path, std::size_t limit, std::string& contents) override;
  FileError openForReading(const std::string& path, std::unique_ptr<ReadableFile>& file) override;
  FileError createTemporaryFile(const std::string& target, std::string& path,
                                std::unique_ptr<WritableFile>& file) override {
    return target_.createTemporaryFile(target, path, file);
  }
  std::uint32_t newFileMode() override { return target_.newFileMode(); }
  FileError checkReplaceable(const std::string& path) override { return target_.checkReplaceable(path); }
  FileError rename(const std::string& from, const std::string& to) override { return target_.rename(from, to); }
  FileError renameTogether(std::span<const std::pair<std::string, std::string>> renames,
                           std::size_t& renamed) override {
    return target_.renameTogether(renames, renamed);
  }
  FileError remove(const std::string& path) override { return target_.remove(path); }
  FileError setModeAndOwner(const std::string& path, const FileStatus& like) override {
    return target_.setModeAndOwner(path, like);
  }
  FileError syncDirectory(const std::string& path) override { return target_.syncDirectory(path); }
  FileError syncFileSystem(const std::string& path) override { return target_.syncFileSystem(path); }

 private:
  class WatchedFile;

  FileSystem& target_;
  std::atomic<bool> stopped_{false};
};

}  // namespace qtv
