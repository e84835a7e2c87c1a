/*
 * Wraps the target file system so that each open, small-file read and file read first checks the
 * stop flag, and fails with ECANCELED once it is set. Files opened before stop() are wrapped as
 * well, so their next read fails.
 */
#include "view/watched_reading.h"

namespace qtv {

class WatchedReading::WatchedFile final : public ReadableFile {
 public:
  WatchedFile(WatchedReading& reading, std::unique_ptr<ReadableFile> file) : reading_(reading), file_(std::move(file)) {}

  std::uint64_t size() const override { return file_->size(); }
  FileError read(std::uint64_t offset, std::span<char> out, std::size_t& bytesRead) override {
    // Zeroed before the check, so a cancelled read reports no bytes read.
    bytesRead = 0;
    if (reading_.stopped()) return ECANCELED;
    return file_->read(offset, out, bytesRead);
  }
  void advise(FileAccess access) override { file_->advise(access); }

 private:
  WatchedReading& reading_;
  std::unique_ptr<ReadableFile> file_;
};

FileError WatchedReading::readSmallFile(const std::string& path, std::size_t limit, std::string& contents) {
  if (stopped()) return ECANCELED;
  return target_.readSmallFile(path, limit, contents);
}

FileError WatchedReading::openForReading(const std::string& path, std::unique_ptr<ReadableFile>& file) {
  if (stopped()) return ECANCELED;
  std::unique_ptr<ReadableFile> opened;
  const FileError error = target_.openForReading(path, opened);
  // Only a file that opened without error is wrapped; on failure `file` is left as it was.
  if (error == 0) file = std::make_unique<WatchedFile>(*this, std::move(opened));
  return error;
}

}  // namespace qtv
