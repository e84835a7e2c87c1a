#pragma once
// The file system as the input reads it: a narrow part of FileSystem (file_system.h), so that
// the input depends on no more of the seam than it uses.
//
// Every call that can fail returns an error number: 0 for success, otherwise the errno value
// that describes the failure (ENOENT, EACCES, EIO, EISDIR, ..., or kFileInUse). The caller names the file in
// its message; the file system never throws for a failed call.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>

namespace qtv {

using FileError = int;

// How the reads of a file will go: front to back, or a few records here and there.
enum class FileAccess { Normal, Sequential, Random };

// A regular file open for reading by byte ranges (the results files). `read` may be called
// from several threads at once.
class ReadableFile {
 public:
  virtual ~ReadableFile() = default;
  // The size when the file was opened.
  virtual std::uint64_t size() const = 0;
  // Reads out.size() bytes at `offset`. `bytesRead` < out.size() with 0 returned means the file
  // ends there (it may have shrunk since it was opened).
  virtual FileError read(std::uint64_t offset, std::span<char> out, std::size_t& bytesRead) = 0;
  // Tells the system how the whole file will be read from now on. Only a hint.
  virtual void advise(FileAccess access) = 0;
};

// Another program holds the file open and will not share it (a spreadsheet keeps the files it
// shows locked on some systems). No errno value says so, hence a code of our own above them.
inline constexpr FileError kFileInUse = 0x10000;

// The text of a failed call's error.
inline std::string fileErrorText(FileError error) {
  return error == kFileInUse ? "the file is in use by another program" : std::strerror(error);
}

// The text of an error of openForReading or readSmallFile: what is not a regular file is
// refused with EINVAL or EISDIR, which the system's own texts would not explain.
inline std::string openErrorText(FileError error) {
  return error == EINVAL || error == EISDIR ? "not a regular file" : fileErrorText(error);
}

class FileReader {
 public:
  virtual ~FileReader() = default;

  // True when the path names an existing file or directory (symbolic links followed).
  virtual bool exists(const std::string& path) = 0;
  virtual bool isDirectory(const std::string& path) = 0;
  // Reads a whole regular file of at most `limit` bytes (EFBIG beyond it).
  virtual FileError readSmallFile(const std::string& path, std::size_t limit, std::string& contents) = 0;
  // Opens an existing regular file for reading without ever blocking on it: a FIFO, a device
  // or a directory is refused with EINVAL (or EISDIR) before anything is read.
  virtual FileError openForReading(const std::string& path, std::unique_ptr<ReadableFile>& file) = 0;
};

}  // namespace qtv
