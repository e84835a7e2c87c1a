#pragma once
// The user's side of the seam between the program and the machine: the console, the file-open
// box and the message box. main picks their backends (console, Qt, terminal, Windows).
#include <optional>
#include <string>
#include <string_view>

namespace qtv {

// Standard output for progress lines, one prompt and one line read, and the final key wait.
class Console {
 public:
  virtual ~Console() = default;
  // Writes text and ends the line.
  virtual void writeLine(std::string_view text) = 0;
  // Writes text without a line end; the user answers on the same line.
  virtual void writePrompt(std::string_view text) = 0;
  // One line without its line end (a trailing CR is dropped too); nullopt at the end of input.
  virtual std::optional<std::string> readLine() = 0;
  // Returns once a key has been pressed; the key goes no further.
  virtual void waitForKey() = 0;
};

struct FileOpenRequest {
  std::string title;
  std::string filterDescription;
  std::string filterPattern;
  std::string initialFolder;
  std::string fileName;  // shown in the file name field
};

// The system's file-open box. The chosen file's full path, or nullopt when the box is
// cancelled or cannot be shown.
class FileOpenBox {
 public:
  virtual ~FileOpenBox() = default;
  virtual std::optional<std::string> choose(const FileOpenRequest& request) = 0;
};

enum class MessageBoxAnswer { Retry, Cancel };

// A modal box with the stop icon and the buttons Retry and Cancel. The text may hold a line
// feed.
class MessageBox {
 public:
  virtual ~MessageBox() = default;
  virtual MessageBoxAnswer show(std::string_view text, std::string_view caption) = 0;
};

}  // namespace qtv
