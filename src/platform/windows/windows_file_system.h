#pragma once
// The file system of Windows, through the wide (UTF-16) API. Every other folder reaches files
// only through the FileSystem interface. The temporary files it creates are removed by Ctrl-C
// or the closing of the console until they are renamed or removed (platform/termination_cleanup.h);
// those a process ended outright left are removed by a later run (stale_temporaries.h).
#include <mutex>
#include <set>

#include "platform/file_system.h"

namespace qtv {

class WindowsFileSystem final : public FileSystem {
 public:
  bool exists(const std::string& path) override;
  bool isDirectory(const std::string& path) override;
  std::optional<std::string> currentDirectory() override;
  FileError status(const std::string& path, FileStatus& status) override;
  FileError readSmallFile(const std::string& path, std::size_t limit, std::string& contents) override;
  FileError openForReading(const std::string& path, std::unique_ptr<ReadableFile>& file) override;
  FileError createTemporaryFile(const std::string& target, std::string& path,
                                std::unique_ptr<WritableFile>& file) override;
  std::uint32_t newFileMode() override;
  FileError checkReplaceable(const std::string& path) override;
  FileError rename(const std::string& from, const std::string& to) override;
  FileError renameTogether(std::span<const std::pair<std::string, std::string>> renames,
                           std::size_t& renamed) override;
  FileError remove(const std::string& path) override;
  FileError setModeAndOwner(const std::string& path, const FileStatus& like) override;
  FileError syncDirectory(const std::string& path) override;
  FileError syncFileSystem(const std::string& path) override;

 private:
  // The folders whose stale temporaries were removed, once each.
  std::mutex sweptMutex_;
  std::set<std::string> sweptFolders_;
};

}  // namespace qtv
