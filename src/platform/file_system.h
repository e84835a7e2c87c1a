#pragma once
// The file system as the program uses it. posix/ holds the real one; the tests' support holds
// one in memory and a wrapper that makes chosen calls fail, so every failure path can be tested
// without a real disk. Errors are returned as in file_reader.h (ENOSPC, EFBIG, ... too).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "platform/file_reader.h"

namespace qtv {

// What lstat tells of a path (a symbolic link is reported as itself, not followed).
struct FileStatus {
  bool isRegular = false;
  bool isDirectory = false;
  bool isSymbolicLink = false;
  std::uint32_t mode = 0;  // permission bits
  std::uint32_t owner = 0;
  std::uint32_t group = 0;
  std::uint64_t size = 0;
  // Which file this is (a file replaced by another under the same name has another), and when
  // its content last changed; 0 where the file system does not tell.
  std::uint64_t identity = 0;
  std::int64_t modifiedNanoseconds = 0;
};

// A new file being written front to back.
class WritableFile {
 public:
  virtual ~WritableFile() = default;
  // Writes all of `data` or fails.
  virtual FileError append(std::span<const char> data) = 0;
  // Sets room aside for a file that will hold `bytes` bytes, in one piece where the file system
  // can, without changing its size. Only a hint.
  virtual void reserve(std::uint64_t bytes) = 0;
  // Starts writing what was appended to the disk, without waiting for it, so that a later
  // sync waits for less. Only a hint.
  virtual void startWritingOut() = 0;
  // Makes what was written durable: the content and the file's size.
  virtual FileError sync() = 0;
  // Closes the file; a second call does nothing and returns 0.
  virtual FileError close() = 0;
};

// The whole file system: what the input reads (FileReader) and what the outputs write.
class FileSystem : public FileReader {
 public:
  virtual std::optional<std::string> currentDirectory() = 0;
  // lstat: the path itself, a symbolic link not followed.
  virtual FileError status(const std::string& path, FileStatus& status) = 0;

  // Creates a new file in the folder of `target`, the file it is to replace, or in a folder of
  // this process's own inside it (Windows), readable and writable by the owner only, under a
  // name no other file has that starts with target's name; `path` receives it. The machine's
  // file systems name it so that a later run can tell the temporary a killed process left
  // (platform/temporary_name.h).
  virtual FileError createTemporaryFile(const std::string& target, std::string& path,
                                        std::unique_ptr<WritableFile>& file) = 0;
  // The permission bits a file created by an ordinary open gets: 0666 less the process's
  // file-creation mask.
  virtual std::uint32_t newFileMode() = 0;
  // Whether a rename could now replace the file `path` (0 too when there is none). Windows
  // refuses while another program holds the file open, as a spreadsheet holds the file it
  // shows (kFileInUse); POSIX never does.
  virtual FileError checkReplaceable(const std::string& path) = 0;
  // Whether a file may have the name `path`: false only where this file system listed the
  // folder during the run and no file had that name, nor has got it from this file system
  // since. The caller may then spare the look-ups for an old file, which cost much in a large
  // folder where every look-up of a name compares it with each name there (Wine). A file that
  // another program creates after the listing is still possible: a rename to a path for which
  // this is false replaces nothing (rename, renameTogether).
  virtual bool mayExist(const std::string& path) {
    (void)path;
    return true;
  }
  // Replaces `to` (a file or a symbolic link, never what a link points to) by `from`; where
  // mayExist(to) is false, fails with EEXIST when a file has the name after all, and mayExist(to)
  // is true from then on.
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
