#include "platform/posix/posix_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

#include "platform/posix/stale_temporaries.h"
#include "platform/termination_cleanup.h"

namespace qtv {

namespace {

// A descriptor closed when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int descriptor = -1) : descriptor_(descriptor) {}
  ~Descriptor() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return descriptor_; }
  int release() { return std::exchange(descriptor_, -1); }
  void reset(int descriptor) {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = descriptor;
  }

 private:
  int descriptor_;
};

// Opens an existing regular file for reading. O_NONBLOCK keeps the open of a FIFO without a
// writer from waiting; the type is checked before anything is read, so a FIFO, a device or a
// directory is refused at once.
FileError openRegularFile(const std::string& path, Descriptor& descriptor, std::uint64_t& size) {
  const int opened = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (opened < 0) return errno;
  Descriptor owned(opened);
  struct stat status {};
  if (::fstat(opened, &status) != 0) return errno;
  if (S_ISDIR(status.st_mode)) return EISDIR;
  if (!S_ISREG(status.st_mode)) return EINVAL;
  size = static_cast<std::uint64_t>(status.st_size);
  descriptor.reset(owned.release());
  return 0;
}

// Reads up to out.size() bytes at `offset`, less only where the file ends.
FileError readAt(int descriptor, std::uint64_t offset, std::span<char> out, std::size_t& bytesRead) {
  bytesRead = 0;
  while (bytesRead < out.size()) {
    const ssize_t count = ::pread(descriptor, out.data() + bytesRead, out.size() - bytesRead,
                                  static_cast<off_t>(offset + bytesRead));
    if (count < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (count == 0) break;
    bytesRead += static_cast<std::size_t>(count);
  }
  return 0;
}

class PosixReadableFile final : public ReadableFile {
 public:
  PosixReadableFile(int descriptor, std::uint64_t size) : descriptor_(descriptor), size_(size) {}
  std::uint64_t size() const override { return size_; }
  FileError read(std::uint64_t offset, std::span<char> out, std::size_t& bytesRead) override {
    return readAt(descriptor_.get(), offset, out, bytesRead);
  }
  // Sequential widens the kernel's read-ahead; random turns it off, so a read of a few records
  // costs their pages only. Asking for a whole range at once (WILLNEED) was no faster from disk
  // nor in a 256 MB memory cgroup, and once twice as slow (read_strategy_bench); dropping the
  // cached pages before the window made the next run with an earlier window read them from
  // disk again. Linux applies the advice to the whole open file, whatever the range.
  void advise(FileAccess access) override {
    const int advice = access == FileAccess::Sequential ? POSIX_FADV_SEQUENTIAL
                       : access == FileAccess::Random   ? POSIX_FADV_RANDOM
                                                        : POSIX_FADV_NORMAL;
    ::posix_fadvise(descriptor_.get(), 0, 0, advice);
  }

 private:
  Descriptor descriptor_;
  std::uint64_t size_;
};

class PosixWritableFile final : public WritableFile {
 public:
  explicit PosixWritableFile(int descriptor) : descriptor_(descriptor) {}
  ~PosixWritableFile() override {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  FileError append(std::span<const char> data) override {
    if (descriptor_ < 0) return EBADF;
    while (!data.empty()) {
      const ssize_t written = ::write(descriptor_, data.data(), data.size());
      if (written < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      if (written == 0) return ENOSPC;
      data = data.subspan(static_cast<std::size_t>(written));
      size_ += static_cast<std::uint64_t>(written);
    }
    // A file that grows by a megabyte is handed to the disk at once, so the disk writes it while
    // the run goes on and a later sync waits for its tail only. Its blocks were set aside in
    // one piece (reserve), so larger pieces write longer stretches: whole runs of 2 and 10
    // nodes on cached results took 156 and 395 ms against 168 and 410 with a quarter of a
    // megabyte, and 162 and 408 when the files were handed over only at the end (medians of 9).
    constexpr std::uint64_t kWriteOutBytes = std::uint64_t{1} << 20;
    if (size_ - writtenOut_ >= kWriteOutBytes) startWritingOut();
    return 0;
  }
  // Files written side by side and handed to the disk a piece at a time would otherwise get
  // their blocks in pieces, interleaved with each other's: slower to read back, and slower to
  // replace where freed blocks are discarded, as a file of four pieces took twice as long as a
  // whole one. A file system without it (or without room) leaves the blocks to the writing.
  void reserve(std::uint64_t bytes) override {
    if (descriptor_ >= 0 && bytes > 0) ::fallocate(descriptor_, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes));
  }
  // A file system without it (or an error) leaves the writing to the sync.
  void startWritingOut() override {
    if (descriptor_ < 0 || size_ == writtenOut_) return;
    ::sync_file_range(descriptor_, static_cast<off_t>(writtenOut_), static_cast<off_t>(size_ - writtenOut_),
                      SYNC_FILE_RANGE_WRITE);
    writtenOut_ = size_;
  }
  FileError sync() override {
    if (descriptor_ < 0) return EBADF;
    return ::fdatasync(descriptor_) == 0 ? 0 : errno;
  }
  FileError close() override {
    if (descriptor_ < 0) return 0;
    // close() reports write errors that were delayed until then (e.g. on a network file
    // system); the descriptor is gone whatever it returns.
    return ::close(std::exchange(descriptor_, -1)) == 0 ? 0 : errno;
  }

 private:
  int descriptor_;
  std::uint64_t size_ = 0;        // bytes appended
  std::uint64_t writtenOut_ = 0;  // bytes handed to the disk by startWritingOut
};

}  // namespace

bool PosixFileSystem::exists(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0;
}

bool PosixFileSystem::isDirectory(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::optional<std::string> PosixFileSystem::currentDirectory() {
  std::string buffer(4096, '\0');
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return std::nullopt;
    buffer.resize(buffer.size() * 2);
  }
  buffer.resize(buffer.find('\0'));
  return buffer;
}

FileError PosixFileSystem::status(const std::string& path, FileStatus& result) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return errno;
  result.isRegular = S_ISREG(status.st_mode);
  result.isDirectory = S_ISDIR(status.st_mode);
  result.isSymbolicLink = S_ISLNK(status.st_mode);
  result.mode = status.st_mode & 07777;
  result.owner = status.st_uid;
  result.group = status.st_gid;
  result.size = static_cast<std::uint64_t>(status.st_size);
  result.identity = static_cast<std::uint64_t>(status.st_ino);
  result.modifiedNanoseconds = static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
  return 0;
}

FileError PosixFileSystem::readSmallFile(const std::string& path, std::size_t limit,
                                         std::string& contents) {
  Descriptor descriptor;
  std::uint64_t size = 0;
  if (const FileError error = openRegularFile(path, descriptor, size)) return error;
  if (size > limit) return EFBIG;
  // One byte more than the limit shows a file that grew past it since fstat.
  contents.resize(static_cast<std::size_t>(size) + 1);
  std::size_t bytesRead = 0;
  if (const FileError error = readAt(descriptor.get(), 0, contents, bytesRead)) return error;
  if (bytesRead > limit) return EFBIG;
  if (bytesRead == contents.size()) {
    // The file grew: read on up to the limit.
    std::string rest(limit + 1 - bytesRead, '\0');
    std::size_t more = 0;
    if (const FileError error = readAt(descriptor.get(), bytesRead, rest, more)) return error;
    if (bytesRead + more > limit) return EFBIG;
    contents.append(rest, 0, more);
    return 0;
  }
  contents.resize(bytesRead);
  return 0;
}

FileError PosixFileSystem::openForReading(const std::string& path, std::unique_ptr<ReadableFile>& file) {
  Descriptor descriptor;
  std::uint64_t size = 0;
  if (const FileError error = openRegularFile(path, descriptor, size)) return error;
  // Reads may wait for the disk again.
  const int flags = ::fcntl(descriptor.get(), F_GETFL);
  if (flags < 0 || ::fcntl(descriptor.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return errno;
  file = std::make_unique<PosixReadableFile>(descriptor.release(), size);
  return 0;
}

FileError PosixFileSystem::createTemporaryFile(const std::string& target, std::string& path,
                                               std::unique_ptr<WritableFile>& file) {
  {
    const std::size_t slash = target.rfind('/');
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    const std::lock_guard lock(sweptMutex_);
    if (sweptFolders_.insert(folder).second) removeStaleTemporaries(folder);
  }
  // mkostemps creates the file with O_EXCL and mode 0600, trying other names while one exists.
  std::string name = target + temporaryInfix(thisProcessOwner()) + "XXXXXX" + std::string(kTemporaryEnding);
  const TerminationHold hold;
  const int descriptor = ::mkostemps(name.data(), static_cast<int>(kTemporaryEnding.size()), O_CLOEXEC);
  if (descriptor < 0) return errno;
  if (cleanup_ == TemporaryCleanup::OnTerminationSignal) registerTemporaryFile(hold, name);
  path = std::move(name);
  file = std::make_unique<PosixWritableFile>(descriptor);
  return 0;
}

std::uint32_t PosixFileSystem::newFileMode() {
  // The mask can only be read by setting it; read once, before any file is written.
  static const mode_t mask = [] {
    const mode_t current = ::umask(0);
    ::umask(current);
    return current;
  }();
  return 0666 & ~static_cast<std::uint32_t>(mask);
}

namespace {

FileError renameUnderHold(const TerminationHold& hold, std::span<const std::pair<std::string, std::string>> renames,
                          std::size_t& renamed) {
  for (renamed = 0; renamed < renames.size(); ++renamed) {
    const auto& [from, to] = renames[renamed];
    if (::rename(from.c_str(), to.c_str()) != 0) return errno;
    forgetTemporaryFile(hold, from);
  }
  return 0;
}

}  // namespace

FileError PosixFileSystem::rename(const std::string& from, const std::string& to) {
  std::size_t renamed = 0;
  const std::pair<std::string, std::string> one[] = {{from, to}};
  const TerminationHold hold;
  return renameUnderHold(hold, one, renamed);
}

// The renames of one node's files: a node in place for the interruption note.
FileError PosixFileSystem::renameTogether(std::span<const std::pair<std::string, std::string>> renames,
                                          std::size_t& renamed) {
  const TerminationHold hold;
  const FileError error = renameUnderHold(hold, renames, renamed);
  if (error == 0) countNodeInPlace(hold);
  return error;
}

FileError PosixFileSystem::remove(const std::string& path) {
  const TerminationHold hold;
  if (::unlink(path.c_str()) != 0) return errno;
  forgetTemporaryFile(hold, path);
  return 0;
}

FileError PosixFileSystem::setModeAndOwner(const std::string& path, const FileStatus& like) {
  // Through a descriptor of the file itself: a symbolic link put in its place is not followed.
  const int opened = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (opened < 0) return errno;
  Descriptor descriptor(opened);
  // The owner first: a change of owner clears the set-user-ID and set-group-ID bits. Only a
  // privileged process may give a file away, so a refusal keeps the owner and is no error.
  if (::fchown(opened, like.owner, like.group) != 0 && errno != EPERM) return errno;
  if (::fchmod(opened, static_cast<mode_t>(like.mode & 07777)) != 0) return errno;
  return 0;
}

FileError PosixFileSystem::syncDirectory(const std::string& path) {
  const int opened = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (opened < 0) return errno;
  Descriptor descriptor(opened);
  return ::fsync(opened) == 0 ? 0 : errno;
}

FileError PosixFileSystem::syncFileSystem(const std::string& path) {
  const int opened = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (opened < 0) return errno;
  Descriptor descriptor(opened);
  return ::syncfs(opened) == 0 ? 0 : errno;
}

}  // namespace qtv
