#pragma once
// The file system of Windows, through the wide (UTF-16) API. Every other folder reaches files
// only through the FileSystem interface. The temporary files it creates are removed by Ctrl-C
// or the closing of the console until they are renamed or removed (platform/termination_cleanup.h);
// those a process ended outright left are removed by a later run (stale_temporaries.h).
// Windows compares names without regard to case, and Wine does so by comparing a name with each
// in the folder: every look-up of a name no file has costs as much as a listing. So a folder is
// listed once, as the first temporary file is created in it, and the renames into names not
// listed neither look up nor replace an old file (mayExist). And the temporary files are made
// in folders of this process's own inside it ("temporaries.qtv-<host>-<id>-<unique>.tmp", a few
// hundred files each), each removed once the last of its files is renamed or removed: a look-up
// of a new name then passes over the finished files only, not over thousands of files still
// being written as well, and that of a temporary over a few hundred names.
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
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
  // A folder of this process's temporaries in `folder` that takes one more, made when there is
  // none or the last is full, counting the temporary in it; `folder` is listed first if it was
  // not, and its stale temporaries removed.
  FileError takeTemporaryFolder(const TerminationHold& hold, const std::string& folder, std::string& temporaries);
  // Counts one temporary less in the folder of temporaries `temporaries` (any other folder is
  // passed over), and removes it when it holds none.
  void releaseTemporaryFolder(const TerminationHold& hold, const std::string& temporaries);

  // A folder this file system writes files in: the names its files had when it was listed, in
  // lower case, and those they got from this file system since (none where it could not be
  // listed); and the folder of temporaries that takes the next ones, with how many it took.
  struct OutputFolder {
    std::optional<std::set<std::string>> names;
    std::string temporaries;
    std::size_t taken = 0;
  };
  // Taken after a TerminationHold wherever both are.
  std::mutex foldersMutex_;
  std::map<std::string, OutputFolder> folders_;
  // Each folder of temporaries with the number of temporaries it holds.
  std::map<std::string, std::size_t> temporaryFolders_;
};

}  // namespace qtv
