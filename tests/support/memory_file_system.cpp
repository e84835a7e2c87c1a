/*
 * Implements MemoryFileSystem over one map from path to Entry, ordered so that any separator
 * counts as '/'. A regular file's bytes live in a shared string held by its entry and by each file
 * opened on it. Appends through a writable file and the setting-up calls that change content are
 * therefore seen at once by readers and by contents(). resolve follows symbolic links for exists,
 * isDirectory, opening and directory syncs, while status, rename, remove and setModeAndOwner act
 * on the named entry itself. checkFolderOf guards the calls that make or take away a name.
 */
#include "memory_file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/system_path.h"

namespace qtv {

namespace {

// The character as a path's '/' when it separates.
char separatorAsSlash(char c) { return kPathSeparators.find(c) != std::string_view::npos ? '/' : c; }

// The path with each separator written '/'.
std::string slashed(std::string path) {
  std::transform(path.begin(), path.end(), path.begin(), separatorAsSlash);
  return path;
}

// "" for a name in the current directory, "/" for a name in the root.
std::string folderOf(const std::string& path) {
  // Examples: "/w/data" gives "/w", "/data" gives "/", and "data" gives "".
  const auto slash = path.find_last_of(kPathSeparators);
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : path.substr(0, slash);
}

class MemoryReadableFile final : public ReadableFile {
 public:
  // size_ is fixed at open, but read below looks at the shared string each time. After resizeFile
  // or appendToFile the reported size stays the old one while reads see the new bytes.
  explicit MemoryReadableFile(std::shared_ptr<std::string> data)
      : data_(std::move(data)), size_(data_->size()) {}
  std::uint64_t size() const override { return size_; }
  FileError read(std::uint64_t offset, std::span<char> out, std::size_t& bytesRead) override {
    bytesRead = 0;
    // An offset at or past the end gives zero bytes and no error. Near the end the count is cut:
    // offset 8 of ten bytes with four asked gives 2.
    if (offset < data_->size()) {
      bytesRead = static_cast<std::size_t>(
          std::min<std::uint64_t>(out.size(), data_->size() - offset));
      std::memcpy(out.data(), data_->data() + offset, bytesRead);
    }
    return 0;
  }
  void advise(FileAccess) override {}

 private:
  std::shared_ptr<std::string> data_;
  std::uint64_t size_;
};

class MemoryWritableFile final : public WritableFile {
 public:
  explicit MemoryWritableFile(std::shared_ptr<std::string> data) : data_(std::move(data)) {}
  FileError append(std::span<const char> data) override {
    if (!data_) return EBADF;
    // Bytes go straight into the entry's string, so contents() shows them before any sync or
    // close.
    data_->append(data.data(), data.size());
    return 0;
  }
  void reserve(std::uint64_t) override {}
  void startWritingOut() override {}
  FileError sync() override { return data_ ? 0 : EBADF; }
  // Once the pointer is null, append and sync give EBADF, while a second close still returns 0.
  FileError close() override {
    data_.reset();
    return 0;
  }

 private:
  std::shared_ptr<std::string> data_;
};

}  // namespace

bool MemoryFileSystem::PathOrder::operator()(const std::string& a, const std::string& b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // Separators compare as '/', so "a\b" and "a/b" are one key wherever kPathSeparators holds a
    // backslash. The unsigned casts sort bytes above 127 after ASCII.
    return static_cast<unsigned char>(separatorAsSlash(x)) < static_cast<unsigned char>(separatorAsSlash(y));
  });
}

MemoryFileSystem::MemoryFileSystem() {
  // The root and "." exist from the start, so names in them need no addDirectory. They are not
  // made through add and keep identity 0.
  entries_["/"] = Entry(Kind::Directory, 0755);
  entries_["."] = Entry(Kind::Directory, 0755);
}

void MemoryFileSystem::add(const std::string& path, Entry entry) {
  const std::string folder = folderOf(path);
  // isDirectory follows links, so a folder reached through a link to a directory is accepted. A
  // name without a separator has folder "" and is always allowed.
  if (!folder.empty() && !isDirectory(folder)) {
    throw std::logic_error("MemoryFileSystem: no folder for " + path);
  }
  // Identities start at 1. Adding over an existing path replaces its entry with a new identity.
  entry.identity = ++identities_;
  entries_[path] = std::move(entry);
}

void MemoryFileSystem::addDirectory(const std::string& path, std::uint32_t mode) {
  add(path, Entry(Kind::Directory, mode));
}

void MemoryFileSystem::addFile(const std::string& path, std::string contents, std::uint32_t mode,
                               std::uint32_t owner, std::uint32_t group) {
  Entry entry(Kind::Regular, mode, std::make_shared<std::string>(std::move(contents)));
  entry.owner = owner;
  entry.group = group;
  add(path, std::move(entry));
}

void MemoryFileSystem::addSymbolicLink(const std::string& path, const std::string& target) {
  Entry entry(Kind::SymbolicLink, 0777);
  entry.target = target;
  add(path, std::move(entry));
}

void MemoryFileSystem::addSpecialFile(const std::string& path) {
  add(path, Entry(Kind::Special, 0644));
}

void MemoryFileSystem::setMode(const std::string& path, std::uint32_t mode) {
  entries_.at(path).mode = mode;
}

void MemoryFileSystem::resizeFile(const std::string& path, std::uint64_t size) {
  // at() throws std::out_of_range for an unknown path. The content calls need a regular file,
  // since only its entry holds data.
  Entry& entry = entries_.at(path);
  entry.data->resize(static_cast<std::size_t>(size), '\0');
  // The count moves status().modifiedNanoseconds, so a change that keeps the size is still seen.
  ++entry.modified;
}

void MemoryFileSystem::appendToFile(const std::string& path, const std::string& bytes) {
  Entry& entry = entries_.at(path);
  entry.data->append(bytes);
  ++entry.modified;
}

void MemoryFileSystem::rewriteFile(const std::string& path, std::string contents) {
  Entry& entry = entries_.at(path);
  *entry.data = std::move(contents);
  ++entry.modified;
}

void MemoryFileSystem::removeFolder(const std::string& path) {
  const std::string folder = slashed(path);
  // Removing "/w" takes "/w" and "/w/data" but not "/wx".
  std::erase_if(entries_, [&](const auto& named) {
    const std::string name = slashed(named.first);
    return name == folder || name.starts_with(folder + "/");
  });
}

void MemoryFileSystem::setCurrentDirectory(std::optional<std::string> path) {
  currentDirectory_ = std::move(path);
}

std::optional<std::string> MemoryFileSystem::contents(const std::string& path) const {
  const auto found = entries_.find(path);
  if (found == entries_.end() || found->second.kind != Kind::Regular) return std::nullopt;
  return *found->second.data;
}

std::vector<std::string> MemoryFileSystem::paths() const {
  std::vector<std::string> result;
  for (const auto& [path, entry] : entries_) result.push_back(path);
  return result;
}

const MemoryFileSystem::Entry* MemoryFileSystem::resolve(const std::string& path) const {
  std::string current = path;
  // As many links as the system follows before it gives up (ELOOP).
  for (int hop = 0; hop < 40; ++hop) {
    const auto found = entries_.find(current);
    if (found == entries_.end()) return nullptr;
    if (found->second.kind != Kind::SymbolicLink) return &found->second;
    const std::string& target = found->second.target;
    const std::string folder = folderOf(current);
    // A relative target is read from the link's folder: "/w/link" to "data" gives "/w/data",
    // "/link" to "data" gives "/data", and "link" to "data" stays "data".
    current = target.starts_with('/') || folder.empty() ? target
              : folder == "/"                           ? "/" + target
                                                        : folder + "/" + target;
  }
  // After 40 hops, as in a loop of links, the path counts as missing.
  return nullptr;
}

FileError MemoryFileSystem::checkFolderOf(const std::string& path) const {
  const std::string folder = folderOf(path);
  // A bare name returns here, so "." is never checked for its write bit.
  if (folder.empty()) return 0;
  const Entry* entry = resolve(folder);
  if (entry == nullptr) return ENOENT;
  if (entry->kind != Kind::Directory) return ENOTDIR;
  return (entry->mode & 0200) != 0 ? 0 : EACCES;
}

bool MemoryFileSystem::exists(const std::string& path) { return resolve(path) != nullptr; }

bool MemoryFileSystem::isDirectory(const std::string& path) {
  const Entry* entry = resolve(path);
  return entry != nullptr && entry->kind == Kind::Directory;
}

std::optional<std::string> MemoryFileSystem::currentDirectory() { return currentDirectory_; }

FileError MemoryFileSystem::status(const std::string& path, FileStatus& status) {
  // Links are not followed: a link reports isSymbolicLink, and its size is the length of its
  // target.
  const auto found = entries_.find(path);
  if (found == entries_.end()) return ENOENT;
  const Entry& entry = found->second;
  status.isRegular = entry.kind == Kind::Regular;
  status.isDirectory = entry.kind == Kind::Directory;
  status.isSymbolicLink = entry.kind == Kind::SymbolicLink;
  status.mode = entry.mode;
  status.owner = entry.owner;
  status.group = entry.group;
  status.identity = entry.identity;
  status.modifiedNanoseconds = entry.modified;
  status.size = entry.kind == Kind::Regular ? entry.data->size()
                : entry.kind == Kind::SymbolicLink ? entry.target.size()
                                                   : 0;
  return 0;
}

FileError MemoryFileSystem::readSmallFile(const std::string& path, std::size_t limit,
                                          std::string& contents) {
  std::unique_ptr<ReadableFile> file;
  if (const FileError error = openForReading(path, file)) return error;
  // A file exactly at the limit is read: ten bytes pass a limit of 10 and give EFBIG at 9.
  if (file->size() > limit) return EFBIG;
  contents = *resolve(path)->data;
  return 0;
}

FileError MemoryFileSystem::openForReading(const std::string& path, std::unique_ptr<ReadableFile>& file) {
  const Entry* entry = resolve(path);
  if (entry == nullptr) return ENOENT;
  if (entry->kind == Kind::Directory) return EISDIR;
  // After the missing and directory cases, any other non-regular entry gives EINVAL, also when a
  // link reaches it. The owner's read bit is checked only after that.
  if (entry->kind != Kind::Regular) return EINVAL;
  if ((entry->mode & 0400) == 0) return EACCES;
  file = std::make_unique<MemoryReadableFile>(entry->data);
  return 0;
}

FileError MemoryFileSystem::createTemporaryFile(const std::string& target, std::string& path,
                                                std::unique_ptr<WritableFile>& file) {
  if (const FileError error = checkFolderOf(target)) return error;
  std::string name;
  do {
    // One counter serves every target and moves past names already taken. The first temporary for
    // "/w/t" is "/w/t.tmp1", and the numbers for one target need not be consecutive.
    name = target + ".tmp" + std::to_string(++temporaryCounter_);
  } while (entries_.contains(name));
  auto data = std::make_shared<std::string>();
  // The mode is 0600 whatever newFileMode says. The identity is set here because add is not used.
  entries_[name] = Entry(Kind::Regular, 0600, data);
  entries_[name].identity = ++identities_;
  path = name;
  file = std::make_unique<MemoryWritableFile>(std::move(data));
  return 0;
}

FileError MemoryFileSystem::rename(const std::string& from, const std::string& to) {
  const auto source = entries_.find(from);
  if (source == entries_.end()) return ENOENT;
  // The source must exist before the folders are checked. Renaming a name to itself succeeds once
  // both folders pass.
  if (const FileError error = checkFolderOf(from)) return error;
  if (const FileError error = checkFolderOf(to)) return error;
  if (from == to) return 0;
  const auto target = entries_.find(to);
  if (target != entries_.end()) {
    const bool sourceIsDirectory = source->second.kind == Kind::Directory;
    const bool targetIsDirectory = target->second.kind == Kind::Directory;
    // Only a directory against a non-directory is refused. A regular file or a link at `to` is
    // replaced, the link itself rather than what it points to.
    if (targetIsDirectory && !sourceIsDirectory) return EISDIR;
    if (!targetIsDirectory && sourceIsDirectory) return ENOTDIR;
  }
  // The moved entry keeps its identity and still shares its bytes with files open on it.
  Entry moved = std::move(source->second);
  entries_.erase(source);
  entries_[to] = std::move(moved);
  return 0;
}

FileError MemoryFileSystem::renameTogether(std::span<const std::pair<std::string, std::string>> renames,
                                           std::size_t& renamed) {
  // renamed ends at the index of the failing rename, which is how many were done: a missing second
  // source leaves 1.
  for (renamed = 0; renamed < renames.size(); ++renamed) {
    if (const FileError error = rename(renames[renamed].first, renames[renamed].second)) return error;
  }
  return 0;
}

FileError MemoryFileSystem::remove(const std::string& path) {
  const auto found = entries_.find(path);
  if (found == entries_.end()) return ENOENT;
  // Directories are refused before the folder's write bit is checked, so they give EISDIR even in
  // a read-only folder.
  if (found->second.kind == Kind::Directory) return EISDIR;
  if (const FileError error = checkFolderOf(path)) return error;
  entries_.erase(found);
  return 0;
}

FileError MemoryFileSystem::setModeAndOwner(const std::string& path, const FileStatus& like) {
  const auto found = entries_.find(path);
  if (found == entries_.end()) return ENOENT;
  if (found->second.kind == Kind::SymbolicLink) return ELOOP;
  // Keeps the permission bits together with set-user-ID, set-group-ID and sticky, and drops any
  // higher bits in like.mode.
  found->second.mode = like.mode & 07777;
  found->second.owner = like.owner;
  found->second.group = like.group;
  return 0;
}

FileError MemoryFileSystem::syncDirectory(const std::string& path) {
  // Follows links, so a link to a directory syncs and a link to a file gives ENOTDIR.
  const Entry* entry = resolve(path);
  if (entry == nullptr) return ENOENT;
  return entry->kind == Kind::Directory ? 0 : ENOTDIR;
}

}  // namespace qtv
