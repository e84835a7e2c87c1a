#pragma once
// History files: one per node, quantity and direction, named <node><x|y|z><extension> in the
// work directory. Every line is two 15-character number fields and CR LF.
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "extraction/quantity.h"
#include "platform/file_system.h"
#include "text/number_text.h"

namespace qtv {

// ".dep", ".vit", ".faz", ".acc" in this order (displacement, velocity, phase plane,
// acceleration).
std::string_view extensionOf(Quantity quantity);

// "12x.dep": the node's digits (all of them, however many), the direction letter (direction
// 1, 2, 3 = x, y, z), the extension.
std::string historyFileName(std::string_view nodeText, int direction, Quantity quantity);

// A history file being written. Lines go through a buffer into a temporary file in the final
// path's folder (FileSystem::createTemporaryFile; readable by the owner only until it is put in
// place); putInPlace() moves a node's complete files over the old ones. A file that received no
// line replaces the old one all the same: it holds this run's lines, none, and never an older
// run's. Destroyed before it is put in place, it removes its temporary file and leaves the old
// file untouched. Errors throw FatalError naming the file.
class HistoryFile {
 public:
  static constexpr std::size_t kLineLength = kHistoryLineLength;
  // The buffer holds `bufferLines` lines (at least one), so a flush never splits a line. A file
  // known to grow to `bytes` bytes has its room set aside at once (FileSystem::reserve).
  HistoryFile(FileSystem& files, std::string path, std::size_t bufferLines = 2048, std::uint64_t bytes = 0);
  // The same with a buffer of the caller's (whole lines of it are used, at least one), which
  // must outlive the file's writing.
  HistoryFile(FileSystem& files, std::string path, std::span<char> buffer, std::uint64_t bytes = 0);
  ~HistoryFile();
  HistoryFile(const HistoryFile&) = delete;
  HistoryFile& operator=(const HistoryFile&) = delete;

  const std::string& path() const { return path_; }
  // Appends one line: two 15-character history fields (formatHistoryField) and CR LF. No
  // system call or allocation per line; inline, as it runs once per line of every file.
  void writeLine(const char* firstField, const char* secondField) {
    if (used_ == bufferSize_) flush();
    char* line = buffer_ + used_;
    std::memcpy(line, firstField, kHistoryFieldWidth);
    std::memcpy(line + kHistoryFieldWidth, secondField, kHistoryFieldWidth);
    line[2 * kHistoryFieldWidth] = '\r';
    line[2 * kHistoryFieldWidth + 1] = '\n';
    used_ += kLineLength;
  }
  // Appends text as it is, through the same buffer: the rows of a CSV file. A file is written
  // either by writeLine or by writeText, never by both.
  void writeText(std::string_view text);
  // Writes what is buffered and starts all of the file on its way to the disk, without waiting.
  void startWritingOut();
  // Writes what is buffered and closes the temporary file, first making its content durable
  // when asked; a second call does nothing.
  void close(bool durably = false);

 private:
  friend void putInPlace(std::span<const std::span<HistoryFile* const>> nodes);
  friend bool renameNodeFiles(FileSystem& files, std::span<HistoryFile* const> nodeFiles, bool checkEveryOldPath);
  // Creates the temporary file and sets aside `bytes` bytes for it.
  void open(std::uint64_t bytes);
  void flush();
  // Removes the temporary file and throws FatalError naming the file with `what` and `error`.
  [[noreturn]] void fail(std::string_view what, FileError error);
  [[noreturn]] void fail(std::string_view what, std::string_view reason);

  FileSystem& files_;
  std::string path_;
  std::string temporaryPath_;  // empty once the temporary file is gone (moved or removed)
  std::unique_ptr<WritableFile> file_;
  std::unique_ptr<char[]> ownBuffer_;  // empty when the buffer is the caller's
  char* buffer_;
  std::size_t bufferSize_;
  std::size_t used_ = 0;
};

// Puts the history files of the given nodes (all in one folder) in place, node after node,
// each node all or none as far as it can be foreseen. Every file is closed, and the new content
// made durable (file by file when they are few, else with one sync of the file system); then,
// node by node, every old path is checked before the node's first rename (a folder or anything
// else that is no file or symbolic link in the way, or a file another program holds open so that
// it cannot be replaced, is an error that changes nothing of that node; a name that no file had
// when the file system listed the folder is not looked up, and is taken by a rename that replaces
// nothing, FileSystem::mayExist); each new file gets the mode and, where permitted, the owner of the file it replaces
// (a new file, or one that replaces a symbolic link, gets the mode of an ordinary new file); a
// node's renames happen together, with termination signals held back; at the end the folder is
// synced once. Files already in place are passed over. Throws FatalError naming the file (or
// the folder); the nodes before the failing one are in place, the others keep their old files.
void putInPlace(std::span<const std::span<HistoryFile* const>> nodes);
// The same for the files of one node.
void putInPlace(std::span<HistoryFile* const> nodeFiles);

}  // namespace qtv
