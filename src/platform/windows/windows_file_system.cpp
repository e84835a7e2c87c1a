#include "platform/windows/windows_file_system.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <utility>

#include "platform/windows/delete_file.h"
#include "platform/windows/folder_names.h"
#include "platform/system_path.h"
#include "platform/termination_cleanup.h"
#include "platform/windows/stale_temporaries.h"
#include "platform/windows/temporary_cleanup.h"
#include "platform/windows/wide_text.h"

namespace qtv {

namespace {

// The errno value that tells the caller what a Windows error code means.
FileError fileError(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
      return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
      return kFileInUse;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    default:
      return EIO;
  }
}

FileError lastError() { return fileError(::GetLastError()); }

// A handle closed when it goes out of scope.
class Handle {
 public:
  explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  ~Handle() { reset(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }
  void reset(HANDLE handle = INVALID_HANDLE_VALUE) {
    if (valid()) ::CloseHandle(handle_);
    handle_ = handle;
  }

 private:
  HANDLE handle_;
};

// Opens an existing regular file for reading, shared with every other reader and writer (the
// solver may still be writing the results). A directory or a device (CON, NUL, a pipe) is
// refused before anything is read. The handle is opened for overlapped reads: several threads
// reading it at once each have their read in flight, where a synchronous handle would take them
// one at a time. The cache manager follows reads front to back by itself; a file read a few
// records here and there must not be read ahead in large pieces as the sequential-scan flag
// would.
FileError openRegularFile(const std::string& path, Handle& handle, std::uint64_t& size) {
  const auto wide = widePath(path);
  if (!wide) return EILSEQ;
  const DWORD attributes = ::GetFileAttributesW(wide->c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return EISDIR;
  Handle opened(::CreateFileW(wide->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OVERLAPPED, nullptr));
  if (!opened.valid()) return lastError();
  if (::GetFileType(opened.get()) != FILE_TYPE_DISK) return EINVAL;
  LARGE_INTEGER length{};
  if (!::GetFileSizeEx(opened.get(), &length)) return lastError();
  size = static_cast<std::uint64_t>(length.QuadPart);
  handle.reset(opened.release());
  return 0;
}

// Reads up to out.size() bytes at `offset` of a handle opened for overlapped reads, less only
// where the file ends, and waits for them. Each read has its offset and an event of its own, so
// reads from several threads share neither a file pointer nor a wait.
FileError readAt(HANDLE handle, std::uint64_t offset, std::span<char> out, std::size_t& bytesRead) {
  bytesRead = 0;
  const HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (event == nullptr) return lastError();
  const Handle done(event);
  while (bytesRead < out.size()) {
    constexpr std::size_t kMostPerCall = std::size_t{1} << 30;
    const std::size_t wanted = std::min(out.size() - bytesRead, kMostPerCall);
    const std::uint64_t at = offset + bytesRead;
    OVERLAPPED position{};
    position.Offset = static_cast<DWORD>(at & 0xffffffffu);
    position.OffsetHigh = static_cast<DWORD>(at >> 32);
    position.hEvent = done.get();
    DWORD count = 0;
    if (!::ReadFile(handle, out.data() + bytesRead, static_cast<DWORD>(wanted), nullptr, &position) &&
        ::GetLastError() != ERROR_IO_PENDING) {
      if (::GetLastError() == ERROR_HANDLE_EOF) break;
      return lastError();
    }
    if (!::GetOverlappedResult(handle, &position, &count, TRUE)) {
      if (::GetLastError() == ERROR_HANDLE_EOF) break;
      return lastError();
    }
    if (count == 0) break;
    bytesRead += count;
  }
  return 0;
}

class WindowsReadableFile final : public ReadableFile {
 public:
  WindowsReadableFile(HANDLE handle, std::uint64_t size) : handle_(handle), size_(size) {}
  std::uint64_t size() const override { return size_; }
  FileError read(std::uint64_t offset, std::span<char> out, std::size_t& bytesRead) override {
    return readAt(handle_.get(), offset, out, bytesRead);
  }
  // The flags of an open handle are fixed: the cache manager's own read-ahead follows the reads.
  void advise(FileAccess) override {}

 private:
  Handle handle_;
  std::uint64_t size_;
};

// A temporary file being written. Its handle is closed under a hold, so that an interruption
// never closes it as well (temporary_cleanup.h).
class WindowsWritableFile final : public WritableFile {
 public:
  WindowsWritableFile(HANDLE handle, std::string path) : handle_(handle), path_(std::move(path)) {}
  ~WindowsWritableFile() override { release(); }
  FileError append(std::span<const char> data) override {
    if (handle_ == INVALID_HANDLE_VALUE) return EBADF;
    while (!data.empty()) {
      constexpr std::size_t kMostPerCall = std::size_t{1} << 30;
      DWORD written = 0;
      if (!::WriteFile(handle_, data.data(), static_cast<DWORD>(std::min(data.size(), kMostPerCall)), &written,
                       nullptr)) {
        return lastError();
      }
      if (written == 0) return ENOSPC;
      data = data.subspan(written);
      synced_ = false;
    }
    return 0;
  }
  // A hint not given here: nothing has shown Windows giving the blocks of files written side by
  // side in interleaved pieces.
  void reserve(std::uint64_t) override {}
  // Windows writes a file's cached pages out on its own; there is no call to hurry them.
  void startWritingOut() override {}
  FileError sync() override {
    if (handle_ == INVALID_HANDLE_VALUE) return EBADF;
    if (!::FlushFileBuffers(handle_)) return lastError();
    synced_ = true;
    return 0;
  }
  // Windows lets only administrators flush a whole volume (syncFileSystem), so a file not yet
  // synced is flushed as it closes: it is durable before it is renamed over a history file.
  FileError close() override {
    if (handle_ == INVALID_HANDLE_VALUE) return 0;
    const FileError error = synced_ ? 0 : sync();
    if (!release() && error == 0) return lastError();
    return error;
  }

 private:
  bool release() {
    if (handle_ == INVALID_HANDLE_VALUE) return true;
    const TerminationHold hold;
    return closeWritingHandle(hold, path_, std::exchange(handle_, INVALID_HANDLE_VALUE));
  }

  HANDLE handle_;
  std::string path_;
  bool synced_ = true;  // nothing written since the last flush
};

// A name as the listings keep it: ASCII letters in lower case. A name that Windows takes for
// another only through letters beyond ASCII is missed here, and found by the rename, which
// then replaces nothing.
std::string foldedName(std::string_view text) {
  std::string name(text);
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return name;
}

// A folder of temporaries takes this many, and the next ones go into a new folder: the look-up
// of a new temporary's name passes over a few hundred names at most however many files a run
// writes.
constexpr std::size_t kMostTemporariesPerFolder = 256;

// The next suffix of a temporary name; the process id keeps two runs in one folder apart.
std::string temporarySuffix() {
  static std::atomic<std::uint32_t> counter{0};
  const std::uint64_t value = (std::uint64_t{::GetCurrentProcessId()} << 20) ^ counter.fetch_add(1) ^
                              (::GetTickCount64() << 8);
  constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string suffix;
  for (std::uint64_t rest = value; suffix.size() < 8; rest /= 36) suffix += kDigits[rest % 36];
  return temporaryInfix(thisProcessOwner()) + suffix + std::string(kTemporaryEnding);
}

}  // namespace

bool WindowsFileSystem::exists(const std::string& path) {
  const auto wide = widePath(path);
  return wide && ::GetFileAttributesW(wide->c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool WindowsFileSystem::isDirectory(const std::string& path) {
  const auto wide = widePath(path);
  if (!wide) return false;
  const DWORD attributes = ::GetFileAttributesW(wide->c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::optional<std::string> WindowsFileSystem::currentDirectory() {
  const DWORD needed = ::GetCurrentDirectoryW(0, nullptr);
  if (needed == 0) return std::nullopt;
  std::wstring buffer(needed, L'\0');
  const DWORD written = ::GetCurrentDirectoryW(needed, buffer.data());
  if (written == 0 || written >= needed) return std::nullopt;
  buffer.resize(written);
  return utf8Text(buffer);
}

// Through a handle opened for the attributes only, which no other program's sharing forbids: it
// tells which file this is and when it last changed, as lstat does, so a results file replaced
// by another or rewritten at its size is seen.
FileError WindowsFileSystem::status(const std::string& path, FileStatus& result) {
  const auto wide = widePath(path);
  if (!wide) return EILSEQ;
  // A reparse point (a symbolic link or a junction) is opened and reported as itself.
  const Handle opened(::CreateFileW(wide->c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!opened.valid()) return lastError();
  BY_HANDLE_FILE_INFORMATION data{};
  if (!::GetFileInformationByHandle(opened.get(), &data)) return lastError();
  const DWORD attributes = data.dwFileAttributes;
  result = FileStatus{};
  result.isSymbolicLink = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  result.isDirectory = !result.isSymbolicLink && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  result.isRegular = !result.isSymbolicLink && !result.isDirectory;
  result.mode = (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0444 : 0666;
  result.size = (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
  result.identity = (std::uint64_t{data.nFileIndexHigh} << 32) | data.nFileIndexLow;
  // 100-nanosecond ticks since 1601, counted from 1970 as POSIX counts.
  constexpr std::int64_t kTicksFrom1601To1970 = 116444736000000000;
  const auto ticks = static_cast<std::int64_t>((std::uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) |
                                               data.ftLastWriteTime.dwLowDateTime);
  result.modifiedNanoseconds = (ticks - kTicksFrom1601To1970) * 100;
  return 0;
}

FileError WindowsFileSystem::readSmallFile(const std::string& path, std::size_t limit, std::string& contents) {
  Handle handle;
  std::uint64_t size = 0;
  if (const FileError error = openRegularFile(path, handle, size)) return error;
  if (size > limit) return EFBIG;
  // One byte more than the limit shows a file that grew past it since it was opened.
  contents.resize(static_cast<std::size_t>(size) + 1);
  std::size_t bytesRead = 0;
  if (const FileError error = readAt(handle.get(), 0, contents, bytesRead)) return error;
  if (bytesRead > limit) return EFBIG;
  if (bytesRead == contents.size()) {
    std::string rest(limit + 1 - bytesRead, '\0');
    std::size_t more = 0;
    if (const FileError error = readAt(handle.get(), bytesRead, rest, more)) return error;
    if (bytesRead + more > limit) return EFBIG;
    contents.append(rest, 0, more);
    return 0;
  }
  contents.resize(bytesRead);
  return 0;
}

FileError WindowsFileSystem::openForReading(const std::string& path, std::unique_ptr<ReadableFile>& file) {
  Handle handle;
  std::uint64_t size = 0;
  if (const FileError error = openRegularFile(path, handle, size)) return error;
  file = std::make_unique<WindowsReadableFile>(handle.release(), size);
  return 0;
}

FileError WindowsFileSystem::createTemporaryFile(const std::string& target, std::string& path,
                                                 std::unique_ptr<WritableFile>& file) {
  const TerminationHold hold;
  std::string temporaries;
  if (const FileError error = takeTemporaryFolder(hold, folderOf(target), temporaries)) return error;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = pathIn(temporaries, std::string(fileNameOf(target)) + temporarySuffix());
    const auto wide = widePath(name);
    if (!wide) {
      releaseTemporaryFolder(hold, temporaries);
      return EILSEQ;
    }
    // CREATE_NEW fails when the name is taken; readers may look at the file, nobody may write it.
    // Its deletion is shared, so that Ctrl-C or the closing of the console removes it while it
    // is still being written.
    const HANDLE created = ::CreateFileW(wide->c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                         CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (created == INVALID_HANDLE_VALUE) {
      if (::GetLastError() == ERROR_FILE_EXISTS) continue;
      const FileError error = lastError();
      releaseTemporaryFolder(hold, temporaries);
      return error;
    }
    registerTemporaryFile(hold, name);
    registerWritingHandle(hold, name, created);
    file = std::make_unique<WindowsWritableFile>(created, name);
    path = std::move(name);
    return 0;
  }
  releaseTemporaryFolder(hold, temporaries);
  return EEXIST;
}

FileError WindowsFileSystem::takeTemporaryFolder(const TerminationHold& hold, const std::string& folder,
                                                 std::string& temporaries) {
  const std::lock_guard lock(foldersMutex_);
  const auto [entry, first] = folders_.try_emplace(folder);
  OutputFolder& output = entry->second;
  if (first) {
    if (const auto names = folderNames(folder)) {
      removeStaleTemporaries(folder, *names);
      output.names.emplace();
      for (const std::string& name : *names) output.names->insert(foldedName(name));
    }
  }
  if (output.temporaries.empty() || output.taken == kMostTemporariesPerFolder) {
    for (int attempt = 0;; ++attempt) {
      std::string name = pathIn(folder, "temporaries" + temporarySuffix());
      const auto wide = widePath(name);
      if (!wide) return EILSEQ;
      if (::CreateDirectoryW(wide->c_str(), nullptr)) {
        registerTemporaryFolder(hold, name);
        temporaryFolders_[name] = 0;
        output.temporaries = std::move(name);
        output.taken = 0;
        break;
      }
      if (::GetLastError() != ERROR_ALREADY_EXISTS || attempt == 99) return lastError();
    }
  }
  ++output.taken;
  ++temporaryFolders_[output.temporaries];
  temporaries = output.temporaries;
  return 0;
}

void WindowsFileSystem::releaseTemporaryFolder(const TerminationHold& hold, const std::string& temporaries) {
  const std::lock_guard lock(foldersMutex_);
  const auto held = temporaryFolders_.find(temporaries);
  if (held == temporaryFolders_.end() || --held->second > 0) return;
  // A folder that cannot go now (another program looking into it) stays, for a later run.
  const auto wide = widePath(temporaries);
  if (!wide || !::RemoveDirectoryW(wide->c_str())) return;
  forgetTemporaryFolder(hold, temporaries);
  temporaryFolders_.erase(held);
  if (OutputFolder& output = folders_[folderOf(temporaries)]; output.temporaries == temporaries) {
    output.temporaries.clear();
  }
}

// Windows has no permission bits: a new file is writable.
std::uint32_t WindowsFileSystem::newFileMode() { return 0666; }

// A rename cannot replace a file that another program holds open, whether or not it shares the
// file's deletion: an open for deletion that shares nothing fails then too, and tells it
// beforehand. It is closed at once.
FileError WindowsFileSystem::checkReplaceable(const std::string& path) {
  const auto wide = widePath(path);
  if (!wide) return EILSEQ;
  const Handle opened(::CreateFileW(wide->c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (opened.valid() || ::GetLastError() == ERROR_FILE_NOT_FOUND) return 0;
  return lastError();
}

bool WindowsFileSystem::mayExist(const std::string& path) {
  const std::lock_guard lock(foldersMutex_);
  const auto output = folders_.find(folderOf(path));
  return output == folders_.end() || !output->second.names || output->second.names->contains(foldedName(fileNameOf(path)));
}

void WindowsFileSystem::noteExisting(const std::string& path) {
  const std::lock_guard lock(foldersMutex_);
  if (const auto output = folders_.find(folderOf(path)); output != folders_.end() && output->second.names) {
    output->second.names->insert(foldedName(fileNameOf(path)));
  }
}

FileError WindowsFileSystem::renameUnderHold(const TerminationHold& hold,
                                             std::span<const std::pair<std::string, std::string>> renames,
                                             std::size_t& renamed) {
  for (renamed = 0; renamed < renames.size(); ++renamed) {
    const auto& [from, to] = renames[renamed];
    const auto wideFrom = widePath(from);
    const auto wideTo = widePath(to);
    if (!wideFrom || !wideTo) return EILSEQ;
    // A name the listing did not hold is taken only while no file has it: the rename looks it
    // up once, and replaces nothing.
    const bool replaces = mayExist(to);
    // Windows refuses to replace a read-only file, which POSIX replaces as any other (its mode
    // passed to the new file beforehand, setModeAndOwner): the old file loses the attribute for
    // the rename, and gets it back when the rename fails.
    const DWORD oldAttributes = replaces ? ::GetFileAttributesW(wideTo->c_str()) : INVALID_FILE_ATTRIBUTES;
    const bool readOnly = oldAttributes != INVALID_FILE_ATTRIBUTES &&
                          (oldAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) == FILE_ATTRIBUTE_READONLY;
    if (readOnly && !::SetFileAttributesW(wideTo->c_str(), oldAttributes & ~DWORD{FILE_ATTRIBUTE_READONLY})) {
      return lastError();
    }
    // One step that either leaves the old file or puts the new one in its place; WRITE_THROUGH
    // returns once the change is on the disk.
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (replaces ? MOVEFILE_REPLACE_EXISTING : 0);
    if (!::MoveFileExW(wideFrom->c_str(), wideTo->c_str(), flags)) {
      const FileError error = lastError();
      if (readOnly) ::SetFileAttributesW(wideTo->c_str(), oldAttributes);
      if (error == EEXIST) noteExisting(to);
      return error;
    }
    noteExisting(to);
    forgetTemporaryFile(hold, from);
    releaseTemporaryFolder(hold, folderOf(from));
  }
  return 0;
}

FileError WindowsFileSystem::rename(const std::string& from, const std::string& to) {
  std::size_t renamed = 0;
  const std::pair<std::string, std::string> one[] = {{from, to}};
  const TerminationHold hold;
  return renameUnderHold(hold, one, renamed);
}

// The renames of one node's files: a node in place for the interruption note.
FileError WindowsFileSystem::renameTogether(std::span<const std::pair<std::string, std::string>> renames,
                                            std::size_t& renamed) {
  const TerminationHold hold;
  const FileError error = renameUnderHold(hold, renames, renamed);
  if (error == 0) countNodeInPlace(hold);
  return error;
}

FileError WindowsFileSystem::remove(const std::string& path) {
  const auto wide = widePath(path);
  if (!wide) return EILSEQ;
  const TerminationHold hold;
  if (!deleteFile(*wide)) return lastError();
  forgetTemporaryFile(hold, path);
  releaseTemporaryFolder(hold, folderOf(path));
  return 0;
}

// What Windows keeps of the permission bits: a file without any write bit is read-only.
FileError WindowsFileSystem::setModeAndOwner(const std::string& path, const FileStatus& like) {
  const auto wide = widePath(path);
  if (!wide) return EILSEQ;
  const DWORD attributes = ::GetFileAttributesW(wide->c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return lastError();
  const bool readOnly = (like.mode & 0222) == 0;
  const DWORD wanted = readOnly ? (attributes | FILE_ATTRIBUTE_READONLY) : (attributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
  if (wanted != attributes && !::SetFileAttributesW(wide->c_str(), wanted)) return lastError();
  return 0;
}

// A rename is on the disk when MoveFileExW returns (MOVEFILE_WRITE_THROUGH).
FileError WindowsFileSystem::syncDirectory(const std::string&) { return 0; }

// Every new file was flushed as it closed (WindowsWritableFile::close).
FileError WindowsFileSystem::syncFileSystem(const std::string&) { return 0; }

}  // namespace qtv
