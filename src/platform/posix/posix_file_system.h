#pragma once
// The file system of the machine, through POSIX calls. Every other folder reaches files only
// through the FileSystem interface. The temporary files it creates are removed by a
// termination signal until they are renamed or removed (see platform/termination_cleanup.h); those a
// killed process left are removed by a later run (see stale_temporaries.h).
#include <mutex>
#include <set>

#include "platform/file_system.h"

namespace qtv {

// Who removes the temporary files of a run cut short: a termination signal, by the program's
// handlers installed with the first file, or their owner alone, as it unwinds (an interpreter
// that keeps its signals to itself).
enum class TemporaryCleanup { OnTerminationSignal, ByOwner };

class PosixFileSystem final : public FileSystem {
 public:
  explicit PosixFileSystem(TemporaryCleanup cleanup = TemporaryCleanup::OnTerminationSignal) : cleanup_(cleanup) {}
  bool exists(const std::string& path) override;
  bool isDirectory(const std::string& path) override;
  std::optional<std::string> currentDirectory() override;
  FileError status(const std::string& path, FileStatus& status) override;
  FileError readSmallFile(const std::string& path, std::size_t limit, std::string& contents) override;
  FileError openForReading(const std::string& path, std::unique_ptr<ReadableFile>& file) override;
  FileError createTemporaryFile(const std::string& target, std::string& path,
                                std::unique_ptr<WritableFile>& file) override;
  std::uint32_t newFileMode() override;
  FileError checkReplaceable(const std::string&) override { return 0; }
  FileError rename(const std::string& from, const std::string& to) override;
  FileError renameTogether(std::span<const std::pair<std::string, std::string>> renames,
                           std::size_t& renamed) override;
  FileError remove(const std::string& path) override;
  FileError setModeAndOwner(const std::string& path, const FileStatus& like) override;
  FileError syncDirectory(const std::string& path) override;
  FileError syncFileSystem(const std::string& path) override;

 private:
  TemporaryCleanup cleanup_;
  // The folders whose stale temporaries were removed, once each.
  std::mutex sweptMutex_;
  std::set<std::string> sweptFolders_;
};

}  // namespace qtv
