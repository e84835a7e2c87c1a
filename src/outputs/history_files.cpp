#include "outputs/history_files.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

#include "text/direction_text.h"
#include "platform/program_end.h"
#include "platform/system_path.h"
#include "text/number_text.h"
#include "text/printable_text.h"

namespace qtv {

namespace {

constexpr std::array<std::string_view, 4> kExtensions{".dep", ".vit", ".faz", ".acc"};

// A group of at most this many files is made durable file by file: each sync then waits for
// that file's bytes only, not for whatever else the file system holds unwritten (a solver's
// fresh results can be gigabytes that a sync of the whole file system would write first). A
// larger group takes one sync of the file system, which costs less than a sync per file once
// the files are many and small.
constexpr std::size_t kMostFilesSyncedOneByOne = 256;

}  // namespace

std::string_view extensionOf(Quantity quantity) {
  return kExtensions[static_cast<std::size_t>(quantity)];
}

std::string historyFileName(std::string_view nodeText, int direction, Quantity quantity) {
  std::string name(nodeText);
  name += directionLetter(direction);
  name += extensionOf(quantity);
  return name;
}

HistoryFile::HistoryFile(FileSystem& files, std::string path, std::size_t bufferLines, std::uint64_t bytes)
    : files_(files),
      path_(std::move(path)),
      ownBuffer_(std::make_unique_for_overwrite<char[]>(std::max<std::size_t>(bufferLines, 1) * kLineLength)),
      buffer_(ownBuffer_.get()),
      bufferSize_(std::max<std::size_t>(bufferLines, 1) * kLineLength) {
  open(bytes);
}

HistoryFile::HistoryFile(FileSystem& files, std::string path, std::span<char> buffer, std::uint64_t bytes)
    : files_(files), path_(std::move(path)), buffer_(buffer.data()), bufferSize_(buffer.size() / kLineLength * kLineLength) {
  if (bufferSize_ == 0) throw std::logic_error("a history file's buffer must hold a line");
  open(bytes);
}

void HistoryFile::open(std::uint64_t bytes) {
  // The new content goes to a fresh file beside the old one, so that the old file stays whole
  // until the new one is complete.
  if (const FileError error = files_.createTemporaryFile(path_, temporaryPath_, file_)) {
    temporaryPath_.clear();  // nothing was created
    fail("cannot create", error);
  }
  if (bytes > 0) file_->reserve(bytes);
}

HistoryFile::~HistoryFile() {
  file_.reset();
  if (!temporaryPath_.empty()) files_.remove(temporaryPath_);
}

void HistoryFile::writeText(std::string_view text) {
  while (!text.empty()) {
    if (used_ == bufferSize_) flush();
    const std::size_t part = std::min(text.size(), bufferSize_ - used_);
    std::memcpy(buffer_ + used_, text.data(), part);
    used_ += part;
    text.remove_prefix(part);
  }
}

void HistoryFile::flush() {
  const FileError error = file_->append(std::span<const char>(buffer_, used_));
  used_ = 0;
  if (error != 0) fail("cannot write", error);
}

void HistoryFile::startWritingOut() {
  if (!file_) return;
  flush();
  file_->startWritingOut();
}

void HistoryFile::close(bool durably) {
  if (!file_) return;
  flush();
  if (durably) {
    if (const FileError error = file_->sync()) fail("cannot make the new file durable", error);
  }
  const FileError error = file_->close();
  file_.reset();
  // close() reports write errors that were delayed until then (e.g. on a network file system).
  if (error != 0) fail("cannot write", error);
}

void HistoryFile::fail(std::string_view what, FileError error) { fail(what, fileErrorText(error)); }

void HistoryFile::fail(std::string_view what, std::string_view reason) {
  file_.reset();
  if (!temporaryPath_.empty()) files_.remove(temporaryPath_);
  temporaryPath_.clear();
  used_ = 0;
  throw FatalError(printableText(path_) + ": " + std::string(what) + ": " + std::string(reason), path_);
}

// One node's checks and renames, its files closed and their content durable. Returns whether
// anything was renamed. A file whose name no file had when the file system listed the folder
// (a first run into an empty folder) is put in place unchecked, by a rename that replaces
// nothing; should a file have taken the name since, that rename fails and the rest of the node
// is put in place with every old path checked (`checkEveryOldPath`).
bool renameNodeFiles(FileSystem& files, std::span<HistoryFile* const> nodeFiles, bool checkEveryOldPath) {
  // Every old path is checked, and every new file given its mode, before anything is renamed.
  // The names no old file had come first: one that a file took since stops the node before any
  // old file is replaced.
  std::vector<HistoryFile*> renamed;
  std::size_t newNames = 0;
  for (HistoryFile* file : nodeFiles) {
    if (file->temporaryPath_.empty()) continue;
    FileStatus old;
    const bool listed = checkEveryOldPath || files.mayExist(file->path_);
    const FileError error = listed ? files.status(file->path_, old) : ENOENT;
    if (error != 0 && error != ENOENT) file->fail("cannot put the new file in place", error);
    const bool exists = error == 0;
    if (old.isDirectory) file->fail("cannot put the new file in place", EISDIR);
    if (exists && !old.isRegular && !old.isSymbolicLink) {
      file->fail("cannot put the new file in place", "it is not a regular file");
    }
    if (exists) {
      if (const FileError held = files.checkReplaceable(file->path_)) file->fail("cannot put the new file in place", held);
    }
    FileStatus like;
    if (const FileError statusError = files.status(file->temporaryPath_, like)) {
      file->fail("cannot put the new file in place", statusError);
    }
    if (old.isRegular) {
      like = old;
    } else {
      like.mode = files.newFileMode();  // new, or in the place of a symbolic link
    }
    if (const FileError modeError = files.setModeAndOwner(file->temporaryPath_, like)) {
      file->fail("cannot give the new file its mode", modeError);
    }
    renamed.insert(listed ? renamed.end() : renamed.begin() + static_cast<std::ptrdiff_t>(newNames++), file);
  }
  for (HistoryFile* file : nodeFiles) {
    if (std::find(renamed.begin(), renamed.end(), file) != renamed.end()) continue;
    if (!file->temporaryPath_.empty()) files.remove(file->temporaryPath_);
    file->temporaryPath_.clear();
  }

  std::vector<std::pair<std::string, std::string>> renames;
  for (const HistoryFile* file : renamed) renames.emplace_back(file->temporaryPath_, file->path_);
  std::size_t done = 0;
  const FileError error = files.renameTogether(renames, done);
  for (std::size_t i = 0; i < done; ++i) renamed[i]->temporaryPath_.clear();
  if (error == EEXIST && !checkEveryOldPath) return renameNodeFiles(files, nodeFiles, true) || done > 0;
  if (error != 0) renamed[done]->fail("cannot put the new file in place", error);
  return !renames.empty();
}

void putInPlace(std::span<const std::span<HistoryFile* const>> nodes) {
  HistoryFile* first = nullptr;
  std::size_t open = 0;
  for (const auto nodeFiles : nodes) {
    for (HistoryFile* file : nodeFiles) {
      if (first == nullptr) first = file;
      if (file->file_) ++open;
    }
  }
  if (first == nullptr) return;
  FileSystem& files = first->files_;
  const std::string folder = folderOf(first->path_);
  // The content is on the disk before a rename makes it a history file: a crash never leaves
  // an empty or partial file under a history file's name.
  const bool oneByOne = open <= kMostFilesSyncedOneByOne;
  if (oneByOne) {
    // Every file's tail goes to the disk at once; each sync then waits for little more than its
    // own file's metadata, not for its tail to be written after the tails of the files before.
    for (const auto nodeFiles : nodes) {
      for (HistoryFile* file : nodeFiles) file->startWritingOut();
    }
  }
  for (const auto nodeFiles : nodes) {
    for (HistoryFile* file : nodeFiles) file->close(oneByOne);
  }
  if (!oneByOne) {
    if (const FileError error = files.syncFileSystem(folder); error != 0 && error != EINVAL) {
      throw FatalError(printableText(folder) + ": cannot make the new history files durable: " +
                           fileErrorText(error),
                       folder);
    }
  }
  bool renamed = false;
  for (const auto nodeFiles : nodes) renamed = renameNodeFiles(files, nodeFiles, false) || renamed;

  // The renames are durable once the folder is synced; a file system that cannot sync a
  // folder (EINVAL) keeps them as it keeps everything else.
  if (!renamed) return;
  if (const FileError syncError = files.syncDirectory(folder); syncError != 0 && syncError != EINVAL) {
    throw FatalError(printableText(folder) + ": cannot make the new history files durable: " +
                         fileErrorText(syncError),
                     folder);
  }
}

void putInPlace(std::span<HistoryFile* const> nodeFiles) {
  const std::span<HistoryFile* const> node[] = {nodeFiles};
  putInPlace(node);
}

}  // namespace qtv
