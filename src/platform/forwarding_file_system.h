/*
 * Passes each FileSystem call unchanged to the FileSystem given at construction, returning its
 * result and out-parameters as they are. A derived wrapper overrides only the calls it alters and
 * reaches the wrapped file system through the protected target_. Every call it does not override
 * behaves as the target's. The wrapper keeps a reference, not ownership, so the target must
 * outlive it.
 */
#pragma once
// A file system that passes every call to another: a wrapper derives from it and overrides
// only the calls it changes (a reading that can be stopped, a test that acts at a given call).
#include "platform/file_system.h"

namespace qtv {

class ForwardingFileSystem : public FileSystem {
 public:
  explicit ForwardingFileSystem(FileSystem& target) : target_(target) {}

  bool exists(const std::string& path) override { return target_.exists(path); }
  bool isDirectory(const std::string& path) override { return target_.isDirectory(path); }
  FileError readSmallFile(const std::string& path, std::size_t limit, std::string& contents) override {
    return target_.readSmallFile(path, limit, contents);
  }
  FileError openForReading(const std::string& path, std::unique_ptr<ReadableFile>& file) override {
    return target_.openForReading(path, file);
  }
  std::optional<std::string> currentDirectory() override { return target_.currentDirectory(); }
  FileError status(const std::string& path, FileStatus& status) override { return target_.status(path, status); }
  FileError createTemporaryFile(const std::string& target, std::string& path,
                                std::unique_ptr<WritableFile>& file) override {
    return target_.createTemporaryFile(target, path, file);
  }
  std::uint32_t newFileMode() override { return target_.newFileMode(); }
  FileError checkReplaceable(const std::string& path) override { return target_.checkReplaceable(path); }
  // mayExist is forwarded too, rather than left to the base's always-true default, so a target
  // that tracks listed folders keeps that knowledge behind the wrapper.
  bool mayExist(const std::string& path) override { return target_.mayExist(path); }
  FileError rename(const std::string& from, const std::string& to) override { return target_.rename(from, to); }
  FileError renameTogether(std::span<const std::pair<std::string, std::string>> renames,
                           std::size_t& renamed) override {
    return target_.renameTogether(renames, renamed);
  }
  FileError remove(const std::string& path) override { return target_.remove(path); }
  FileError setModeAndOwner(const std::string& path, const FileStatus& like) override {
    return target_.setModeAndOwner(path, like);
  }
  FileError syncDirectory(const std::string& path) override { return target_.syncDirectory(path); }
  FileError syncFileSystem(const std::string& path) override { return target_.syncFileSystem(path); }

 protected:
  // An override that still wants the real effect calls target_ itself, before or after its own
  // change.
  FileSystem& target_;
};

}  // namespace qtv
