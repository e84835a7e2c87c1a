#pragma once
// A file system that forwards every call to another one and makes chosen calls fail: the n-th
// call of a kind returns a chosen error (EIO, ENOSPC, EFBIG, EACCES, ...) instead of being
// forwarded, or, for a read, delivers a short piece as if the file ended there. It also keeps
// a log of the calls that change files, so a test can check their order.
#include <array>
#include <mutex>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace qtv {

enum class FileCall {
  Status,
  ReadSmallFile,
  OpenForReading,
  Read,
  CreateTemporaryFile,
  Append,
  Sync,
  Close,
  CheckReplaceable,
  Rename,
  Remove,
  SetModeAndOwner,
  SyncDirectory,
  SyncFileSystem,
};

// The "error" of a read that delivers half of what was asked and reports the end of the file.
inline constexpr FileError kShortRead = -1;

class FaultyFileSystem final : public FileSystem {
 public:
  explicit FaultyFileSystem(FileSystem& target) : target_(target) {}

  // The call of `call` numbered `nth` (1 = the first since construction) fails with `error`;
  // with `persisting`, every later one fails too (a disk that stays full).
  void fail(FileCall call, int nth, FileError error, bool persisting = false);
  // Every read of the file `path` that takes the byte at `byte` fails with `error`; with
  // kShortRead it delivers the bytes before it and reports the end of the file there. A pass
  // reads on threads of its own, in no fixed order: a fault is placed where the file is damaged,
  // not at the n-th call.
  void failReadAt(const std::string& path, std::uint64_t byte, FileError error);
  // The error of a read of [offset, offset + length) of `path`, 0 for none; counts the read.
  FileError injectedRead(const std::string& path, std::uint64_t offset, std::uint64_t length,
                         std::uint64_t& faultyByte);
  // How many calls of a kind were made, failed ones included.
  int count(FileCall call) const { return counts_[static_cast<std::size_t>(call)]; }
  // "create <path>", "reserve <path> <bytes>", "write out <path>", "sync <path>", "close <path>",
  // "rename <from> <to>",
  // "rename together", "end together", "remove <path>", "mode <path>", "sync directory <path>",
  // "sync file system <path>", in call order (appends and reads are not logged).
  const std::vector<std::string>& log() const { return log_; }

  bool exists(const std::string& path) override { return target_.exists(path); }
  bool isDirectory(const std::string& path) override { return target_.isDirectory(path); }
  std::optional<std::string> currentDirectory() override { return target_.currentDirectory(); }
  FileError status(const std::string& path, FileStatus& status) override;
  FileError readSmallFile(const std::string& path, std::size_t limit, std::string& contents) override;
  FileError openForReading(const std::string& path, std::unique_ptr<ReadableFile>& file) override;
  FileError createTemporaryFile(const std::string& target, std::string& path,
                                std::unique_ptr<WritableFile>& file) override;
  std::uint32_t newFileMode() override { return target_.newFileMode(); }
  FileError checkReplaceable(const std::string& path) override;
  FileError rename(const std::string& from, const std::string& to) override;
  // One rename() after the other, each counted, logged and open to a fault; the log shows
  // the group between "rename together" and "end together".
  FileError renameTogether(std::span<const std::pair<std::string, std::string>> renames,
                           std::size_t& renamed) override;
  FileError remove(const std::string& path) override;
  FileError setModeAndOwner(const std::string& path, const FileStatus& like) override;
  FileError syncDirectory(const std::string& path) override;
  FileError syncFileSystem(const std::string& path) override;

  // Counts a call of `call` and returns the error it must fail with, 0 to forward it. Used by
  // the files this file system opens too. Both may be called from the thread that reads ahead
  // while another writes.
  FileError injected(FileCall call);
  void record(std::string entry) {
    const std::lock_guard lock(mutex_);
    log_.push_back(std::move(entry));
  }

 private:
  struct Fault {
    FileCall call;
    int nth;
    FileError error;
    bool persisting;
  };
  // A read fault at a byte of a file.
  struct ByteFault {
    std::string path;
    std::uint64_t byte;
    FileError error;
  };

  FileSystem& target_;
  std::mutex mutex_;  // over the counts and the log
  std::vector<Fault> faults_;
  std::vector<ByteFault> byteFaults_;
  std::array<int, static_cast<std::size_t>(FileCall::SyncFileSystem) + 1> counts_{};
  std::vector<std::string> log_;
};

}  // namespace qtv
