#pragma once
// A file system held in memory: directories, regular files, symbolic links and special files
// (a FIFO or a device), with modes and owners. Paths are plain strings; a path without '/'
// lies in the current directory ".", which always exists. On Windows a backslash is a '/' too,
// as there: the program joins names with it. A directory without the owner's write
// bit refuses new names (EACCES), as a read-only folder does. New files get mode 0644, as
// under the usual file-creation mask 022.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace qtv {

class MemoryFileSystem final : public FileSystem {
 public:
  MemoryFileSystem();

  // ---- Setting up ----
  void addDirectory(const std::string& path, std::uint32_t mode = 0755);
  void addFile(const std::string& path, std::string contents, std::uint32_t mode = 0644,
               std::uint32_t owner = 0, std::uint32_t group = 0);
  void addSymbolicLink(const std::string& path, const std::string& target);
  // A FIFO or a device: neither a regular file nor a directory.
  void addSpecialFile(const std::string& path);
  void setMode(const std::string& path, std::uint32_t mode);
  // Cuts or extends (with zero bytes) a regular file, also while it is open.
  void resizeFile(const std::string& path, std::uint64_t size);
  // Writes at the end of a regular file, or over its whole content in place (the same file,
  // as a writer that opens it for rewriting), also while it is open.
  void appendToFile(const std::string& path, const std::string& bytes);
  void rewriteFile(const std::string& path, std::string contents);
  // Removes a folder and everything in it.
  void removeFolder(const std::string& path);
  void setCurrentDirectory(std::optional<std::string> path);

  // ---- Looking ----
  // The content of a regular file (a symbolic link is not followed); nullopt for anything else.
  std::optional<std::string> contents(const std::string& path) const;
  // Every path, sorted.
  std::vector<std::string> paths() const;

  // ---- FileSystem ----
  bool exists(const std::string& path) override;
  bool isDirectory(const std::string& path) override;
  std::optional<std::string> currentDirectory() override;
  FileError status(const std::string& path, FileStatus& status) override;
  FileError readSmallFile(const std::string& path, std::size_t limit, std::string& contents) override;
  FileError openForReading(const std::string& path, std::unique_ptr<ReadableFile>& file) override;
  // Names it target.tmpN, N counting the temporaries made so far.
  FileError createTemporaryFile(const std::string& target, std::string& path,
                                std::unique_ptr<WritableFile>& file) override;
  std::uint32_t newFileMode() override { return 0644; }
  // No other program holds a file in memory.
  FileError checkReplaceable(const std::string&) override { return 0; }
  FileError rename(const std::string& from, const std::string& to) override;
  FileError renameTogether(std::span<const std::pair<std::string, std::string>> renames,
                           std::size_t& renamed) override;
  FileError remove(const std::string& path) override;
  FileError setModeAndOwner(const std::string& path, const FileStatus& like) override;
  FileError syncDirectory(const std::string& path) override;
  FileError syncFileSystem(const std::string& path) override { return syncDirectory(path); }

 private:
  enum class Kind { Regular, Directory, SymbolicLink, Special };
  struct Entry {
    Entry() = default;
    Entry(Kind entryKind, std::uint32_t entryMode, std::shared_ptr<std::string> bytes = nullptr)
        : kind(entryKind), data(std::move(bytes)), mode(entryMode) {}
    Kind kind = Kind::Regular;
    std::shared_ptr<std::string> data;  // a regular file's bytes, shared with its open files
    std::uint32_t mode = 0;
    std::uint32_t owner = 0;
    std::uint32_t group = 0;
    std::string target;  // a symbolic link's
    // Which file this is (a new one for each file made, kept by a rename) and a count of the
    // changes of its content made through the setting-up calls, as FileStatus tells them.
    std::uint64_t identity = 0;
    std::int64_t modified = 0;
  };

  // The entry a path names, symbolic links followed; nullptr when there is none.
  const Entry* resolve(const std::string& path) const;
  // 0 when a new name may be made at `path`: its folder exists and is writable.
  FileError checkFolderOf(const std::string& path) const;
  void add(const std::string& path, Entry entry);

  // Orders paths as if each separator were '/', so either names an entry.
  struct PathOrder {
    bool operator()(const std::string& a, const std::string& b) const;
  };
  std::map<std::string, Entry, PathOrder> entries_;
  std::optional<std::string> currentDirectory_ = "/";
  unsigned temporaryCounter_ = 0;
  std::uint64_t identities_ = 0;
};

}  // namespace qtv
