/*
 * Wraps a target file system and the files it opens, so tests can make chosen calls fail and read
 * back the order of changing calls. Faults are set with fail, by call kind and call number, or
 * with failReadAt, by path and byte. Each call kind has one counter, guarded by mutex_ and shared
 * by the file system and every file it opened. Each operation checks for an injected error before
 * forwarding to the target, except close, which closes the target first. Changing calls log a line
 * through record, most of them before the fault check, so failed attempts are logged too.
 */
#include "faulty_file_system.h"

#include <cerrno>

namespace qtv {

namespace {

// A readable file that asks FaultyFileSystem before each read. size and advise pass straight
// through.
class FaultyReadableFile final : public ReadableFile {
 public:
  FaultyReadableFile(FaultyFileSystem& files, std::unique_ptr<ReadableFile> target, std::string path)
      : files_(files), target_(std::move(target)), path_(std::move(path)) {}
  std::uint64_t size() const override { return target_->size(); }
  FileError read(std::uint64_t offset, std::span<char> out, std::size_t& bytesRead) override {
    // The default cut point is the middle of the request. With a kShortRead from a call-count
    // fault at offset 100 and a 64-byte buffer, only bytes 100 to 131 are read, 32 bytes in all.
    std::uint64_t faultyByte = offset + out.size() / 2;
    const FileError error = files_.injectedRead(path_, offset, out.size(), faultyByte);
    // A byte fault moves faultyByte to the faulty byte, so the short read stops just before it.
    if (error == kShortRead) {
      return target_->read(offset, out.first(static_cast<std::size_t>(faultyByte - offset)), bytesRead);
    }
    // Any other error fails the whole read with nothing read and the target untouched.
    if (error != 0) {
      bytesRead = 0;
      return error;
    }
    return target_->read(offset, out, bytesRead);
  }
  void advise(FileAccess access) override { target_->advise(access); }

 private:
  FaultyFileSystem& files_;
  std::unique_ptr<ReadableFile> target_;
  std::string path_;
};

// A writable file whose calls go through FaultyFileSystem's counters and log before reaching the
// target.
class FaultyWritableFile final : public WritableFile {
 public:
  FaultyWritableFile(FaultyFileSystem& files, std::unique_ptr<WritableFile> target, std::string path)
      : files_(files), target_(std::move(target)), path_(std::move(path)) {}
  // Appends are counted and may fail, but they are not logged.
  FileError append(std::span<const char> data) override {
    if (const FileError error = files_.injected(FileCall::Append)) return error;
    return target_->append(data);
  }
  // reserve and startWritingOut are logged but never fail.
  void reserve(std::uint64_t bytes) override {
    files_.record("reserve " + path_ + " " + std::to_string(bytes));
    target_->reserve(bytes);
  }
  void startWritingOut() override {
    files_.record("write out " + path_);
    target_->startWritingOut();
  }
  FileError sync() override {
    files_.record("sync " + path_);
    if (const FileError error = files_.injected(FileCall::Sync)) return error;
    return target_->sync();
  }
  FileError close() override {
    files_.record("close " + path_);
    // A failed close still closes, as close(2) does.
    const FileError closed = target_->close();
    // When a Close fault fires, the real close has already happened and its own result is dropped.
    if (const FileError error = files_.injected(FileCall::Close)) return error;
    return closed;
  }

 private:
  FaultyFileSystem& files_;
  std::unique_ptr<WritableFile> target_;
  std::string path_;
};

}  // namespace

// nth is 1-based, since the counter is raised before the comparison. A persisting fault also hits
// every later call of that kind.
void FaultyFileSystem::fail(FileCall call, int nth, FileError error, bool persisting) {
  faults_.push_back({call, nth, error, persisting});
}

void FaultyFileSystem::failReadAt(const std::string& path, std::uint64_t byte, FileError error) {
  byteFaults_.push_back({path, byte, error});
}

FileError FaultyFileSystem::injectedRead(const std::string& path, std::uint64_t offset, std::uint64_t length,
                                         std::uint64_t& faultyByte) {
  // A call-count Read fault comes first. Byte faults are checked only when it did not fire.
  if (const FileError error = injected(FileCall::Read)) return error;
  // injected takes mutex_ on its own, so it runs before this lock_guard rather than under it.
  const std::lock_guard lock(mutex_);
  for (const ByteFault& fault : byteFaults_) {
    // Matches a byte in [offset, offset + length). Testing byte - offset after byte >= offset
    // avoids summing offset and length. For example, offset 4096, length 4096 and byte 5000 match.
    // The first matching fault in order of registration wins.
    if (fault.path == path && fault.byte >= offset && fault.byte - offset < length) {
      faultyByte = fault.byte;
      return fault.error;
    }
  }
  return 0;
}

FileError FaultyFileSystem::injected(FileCall call) {
  const std::lock_guard lock(mutex_);
  // Every call of the kind is counted, faulted or not, so nth counts all calls of that kind, not
  // only failing ones.
  const int number = ++counts_[static_cast<std::size_t>(call)];
  for (const Fault& fault : faults_) {
    if (fault.call != call) continue;
    // With several faults for one kind, the first registered one that matches decides.
    if (number == fault.nth || (fault.persisting && number > fault.nth)) return fault.error;
  }
  return 0;
}

FileError FaultyFileSystem::status(const std::string& path, FileStatus& status) {
  if (const FileError error = injected(FileCall::Status)) return error;
  return target_.status(path, status);
}

FileError FaultyFileSystem::readSmallFile(const std::string& path, std::size_t limit,
                                          std::string& contents) {
  const FileError error = injected(FileCall::ReadSmallFile);
  // The real file is read in full and then halved, so 10 bytes become 5.
  if (error == kShortRead) {
    if (const FileError read = target_.readSmallFile(path, limit, contents)) return read;
    contents.resize(contents.size() / 2);
    return 0;
  }
  if (error != 0) return error;
  return target_.readSmallFile(path, limit, contents);
}

FileError FaultyFileSystem::openForReading(const std::string& path, std::unique_ptr<ReadableFile>& file) {
  // The fault check comes before the target is asked, so a failed open opens nothing, and file is
  // set only on success.
  if (const FileError error = injected(FileCall::OpenForReading)) return error;
  std::unique_ptr<ReadableFile> opened;
  if (const FileError error = target_.openForReading(path, opened)) return error;
  file = std::make_unique<FaultyReadableFile>(*this, std::move(opened), path);
  return 0;
}

FileError FaultyFileSystem::createTemporaryFile(const std::string& target, std::string& path,
                                                std::unique_ptr<WritableFile>& file) {
  if (const FileError error = injected(FileCall::CreateTemporaryFile)) return error;
  std::unique_ptr<WritableFile> created;
  if (const FileError error = target_.createTemporaryFile(target, path, created)) return error;
  // Logged after creation, so the line holds the temporary path the target chose.
  record("create " + path);
  file = std::make_unique<FaultyWritableFile>(*this, std::move(created), path);
  return 0;
}

FileError FaultyFileSystem::checkReplaceable(const std::string& path) {
  if (const FileError error = injected(FileCall::CheckReplaceable)) return error;
  return target_.checkReplaceable(path);
}

FileError FaultyFileSystem::rename(const std::string& from, const std::string& to) {
  // Logged before the fault check, so a failed rename still appears in the log.
  record("rename " + from + " " + to);
  if (const FileError error = injected(FileCall::Rename)) return error;
  return target_.rename(from, to);
}

// Renames one pair at a time through rename, so each pair is counted, logged and can fail. renamed
// ends as the number done before the first failure. With three pairs and a Rename fault at nth 2
// on a fresh count, the first pair renames, the second fails, renamed is 1 and the third is never
// tried.
FileError FaultyFileSystem::renameTogether(std::span<const std::pair<std::string, std::string>> renames,
                                           std::size_t& renamed) {
  record("rename together");
  FileError error = 0;
  for (renamed = 0; renamed < renames.size(); ++renamed) {
    if ((error = rename(renames[renamed].first, renames[renamed].second)) != 0) break;
  }
  // The end marker is logged whether or not a rename failed.
  record("end together");
  return error;
}

FileError FaultyFileSystem::remove(const std::string& path) {
  record("remove " + path);
  if (const FileError error = injected(FileCall::Remove)) return error;
  return target_.remove(path);
}

FileError FaultyFileSystem::setModeAndOwner(const std::string& path, const FileStatus& like) {
  record("mode " + path);
  if (const FileError error = injected(FileCall::SetModeAndOwner)) return error;
  return target_.setModeAndOwner(path, like);
}

FileError FaultyFileSystem::syncDirectory(const std::string& path) {
  record("sync directory " + path);
  if (const FileError error = injected(FileCall::SyncDirectory)) return error;
  return target_.syncDirectory(path);
}

FileError FaultyFileSystem::syncFileSystem(const std::string& path) {
  record("sync file system " + path);
  if (const FileError error = injected(FileCall::SyncFileSystem)) return error;
  return target_.syncFileSystem(path);
}

}  // namespace qtv
