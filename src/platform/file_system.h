#pragma once
// The file system as the input and history subsystems use it. posix/ holds the real one;
// memory/ an in-memory one and a wrapper that makes chosen calls fail, so every failure path
// can be tested without a real disk.
//
// Every call that can fail returns an error number: 0 for success, otherwise the errno value
// that describes the failure (ENOENT, EACCES, EIO, ENOSPC, EFBIG, ...). The caller names the
// file in its message; the file system never throws for a failed call.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <cstring>
#include <string>
#include <utility>

namespace qtv {

using FileError = int;

// What lstat tells of a path (a symbolic link is reported as itself, not followed).
struct FileStatus {
  bool isRegular = false;
  bool isDirectory = false;
  bool isSymbolicLink = false;
  std::uint32_t mode = 0;  // permission bits
  std::uint32_t owner = 0;
  std::uint32_t group = 0;
  std::uint64_t size = 0;
};

// A regular file open for reading by byte ranges (the results files).
class ReadableFile {
 public:
  virtual ~ReadableFile() = default;
  // The size when the file was opened.
  virtual std::uint64_t size() const = 0;
  // Reads out.size() bytes at `offset`. `bytesRead` < out.size() with 0 returned means the file
  // ends there (it may have shrunk since it was opened).
  virtual FileError read(std::uint64_t offset, std::span<char> out, std::size_t& bytesRead) = 0;
  // Tells the system that [offset, offset + length) will be read front to back. Only a hint.
  virtual void adviseSequential(std::uint64_t offset, std::uint64_t length) = 0;
};

// A new file being written front to back.
class WritableFile {
 public:
  virtual ~WritableFile() = default;
  // Writes all of `data` or fails.
  virtual FileError append(std::span<const char> data) = 0;
  // Starts writing what was appended to the disk, without waiting for it, so that a later
  // sync waits for less. Only a hint.
  virtual void startWritingOut() = 0;
  // Makes what was written durable: the content and the file's size.
  virtual FileError sync() = 0;
  // Closes the file; a second call does nothing and returns 0.
  virtual FileError close() = 0;
};

// The text of an error of openForReading or readSmallFile: what is not a regular file is
// refused with EINVAL or EISDIR, which the system's own texts would not explain.
inline std::string openErrorText(FileError error) {
  return error == EINVAL || error == EISDIR ? "not a regular file" : std::strerror(error);
}

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // True when the path names an existing file or directory (symbolic links followed).
  virtual bool exists(const std::string& path) = 0;
  virtual bool isDirectory(const std::string& path) = 0;
  virtual std::optional<std::string> currentDirectory() = 0;
  // lstat: the path itself, a symbolic link not followed.
  virtual FileError status(const std::string& path, FileStatus& status) = 0;

  // Reads a whole regular file of at most `limit` bytes (EFBIG beyond it).
  virtual FileError readSmallFile(const std::string& path, std::size_t limit, std::string& contents) = 0;
  // Opens an existing regular file for reading without ever blocking on it: a FIFO, a device
  // or a directory is refused with EINVAL (or EISDIR) before anything is read.
  virtual FileError openForReading(const std::string& path, std::unique_ptr<ReadableFile>& file) = 0;

  // Creates a new file named `pathPrefix` followed by a unique suffix, readable and writable by
  // the owner only; `path` receives its name.
  virtual FileError createTemporaryFile(const std::string& pathPrefix, std::string& path,
                                        std::unique_ptr<WritableFile>& file) = 0;
  // The permission bits a file created by an ordinary open gets: 0666 less the process's
  // file-creation mask.
  virtual std::uint32_t newFileMode() = 0;
  // Replaces `to` (a file or a symbolic link, never what a link points to) by `from`.
  virtual FileError rename(const std::string& from, const std::string& to) = 0;
  // Renames each pair (from, to) in turn as rename() does, with the termination signals held
  // back: an interrupt takes effect before the first rename or after the last. Stops at the
  // first failure and returns it; `renamed` tells how many were done.
  virtual FileError renameTogether(std::span<const std::pair<std::string, std::string>> renames,
                                   std::size_t& renamed) = 0;
  virtual FileError remove(const std::string& path) = 0;
  // Gives a file the permission bits, and where permitted the owner and group, of another.
  virtual FileError setModeAndOwner(const std::string& path, const FileStatus& like) = 0;
  // Makes the renames done in a directory durable.
  virtual FileError syncDirectory(const std::string& path) = 0;
  // Makes everything written to the file system that holds the folder `path` durable: one call
  // for the content of many new files, where a sync of each would cost a disk flush apiece.
  virtual FileError syncFileSystem(const std::string& path) = 0;
};

}  // namespace qtv
