#pragma once
// The file system of Windows, through the wide (UTF-16) API. Every other folder reaches files
// only through the FileSystem interface. The temporary files it creates are removed by Ctrl-C
// or the closing of the console until they are renamed or removed (platform/termination_cleanup.h);
// those a process ended outright left are removed by a later run (stale_temporaries.h).
// Windows compares names without regard to case, and Wine does so by comparing a name with each
// in the folder: every look-up of a name no file has costs as much as a listing. So a folder is
// listed once, as the first temporary file is created in it, and the renames into names not
// listed neither look up nor replace an old file (mayExist).
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "platform/file_system.h"
#include "platform/termination_cleanup.h"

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
  bool mayExist(const std::string& path) override;
  FileError rename(const std::string& from, const std::string& to) override;
  FileError renameTogether(std::span<const std::pair<std::string, std::string>> renames,
                           std::size_t& renamed) override;
  FileError remove(const std::string& path) override;
  FileError setModeAndOwner(const std::string& path, const FileStatus& like) override;
  FileError syncDirectory(const std::string& path) override;
  FileError syncFileSystem(const std::string& path) override;

 private:
  FileError renameUnderHold(const TerminationHold& hold, std::span<const std::pair<std::string, std::string>> renames,
                            std::size_t& renamed);
  // Records that a file has the name `path` now.
  void noteExisting(const std::string& path);

  // The folders listed, each with the names its files had then and have got since, in
  // lower case; their stale temporaries were removed as they were listed.
  std::mutex foldersMutex_;
  std::map<std::string, std::set<std::string>> listedFolders_;
};

}  // namespace qtv
