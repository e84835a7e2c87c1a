#include "platform/console/console_terminal.h"

#include <io.h>
#include <windows.h>

#include <iostream>
#include <map>
#include <mutex>
#include <streambuf>

#include "platform/windows/wide_text.h"
#include "text/utf8_pieces.h"

namespace qtv {

namespace {

// The console handle behind a stream, or nullptr when the stream goes to a file or a pipe.
HANDLE consoleOf(std::FILE* stream) {
  // The C runtime knows a file or a pipe (not a character device) without asking the system,
  // as it is asked for every write: under Wine GetConsoleMode on a file costs a quarter of a
  // millisecond, a second per 4,000 lines.
  if (!_isatty(_fileno(stream))) return nullptr;
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) ? handle : nullptr;
}

// True when a key went down among the console's pending input events. Other events (the mouse,
// a resize, a key coming up) are taken off the queue so the wait does not wake for them again.
bool keyPending(HANDLE console) {
  INPUT_RECORD event{};
  DWORD count = 0;
  while (::PeekConsoleInputW(console, &event, 1, &count) && count == 1) {
    if (event.EventType == KEY_EVENT && event.Event.KeyEvent.bKeyDown) return true;
    ::ReadConsoleInputW(console, &event, 1, &count);
  }
  return false;
}

// The bytes of a cut character each console stream holds back till its rest comes. Never
// destroyed: the standard streams may be written to while static objects are torn down.
struct HeldBytes {
  std::mutex lock;
  std::map<std::FILE*, std::string> bytes;
};
HeldBytes& heldBytes() {
  static auto* held = new HeldBytes;
  return *held;
}

// Passes every write on to the console at once, as the standard streams in step with the C
// runtime's pass theirs to it.
class ConsoleTextBuffer : public std::streambuf {
 public:
  explicit ConsoleTextBuffer(std::FILE* output) : output_(output) {}

 protected:
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    writeText(output_, std::string_view(text, static_cast<std::size_t>(count)));
    return count;
  }
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char character = traits_type::to_char_type(c);
    writeText(output_, std::string_view(&character, 1));
    return c;
  }

 private:
  std::FILE* output_;
};

}  // namespace

bool isTerminal(std::FILE* stream) { return consoleOf(stream) != nullptr; }

void waitForKeyPress(std::FILE* input) {
  const HANDLE console = consoleOf(input);
  if (console == nullptr) return;
  // The key is looked at, never read, then dropped with whatever else was typed.
  while (!keyPending(console)) {
    if (::WaitForSingleObject(console, INFINITE) != WAIT_OBJECT_0) return;
  }
  ::FlushConsoleInputBuffer(console);
}

void writeText(std::FILE* output, std::string_view text) {
  const HANDLE console = consoleOf(output);
  if (console == nullptr) {
    std::fwrite(text.data(), 1, text.size(), output);
    return;
  }
  std::fflush(output);  // what the stream itself still holds comes first
  HeldBytes& held = heldBytes();
  const std::lock_guard lock(held.lock);
  std::string& bytes = held.bytes[output];
  bytes += text;
  const std::size_t whole = wholeCharactersLength(bytes);
  const std::wstring characters = shownWideText(std::string_view(bytes).substr(0, whole));
  bytes.erase(0, whole);
  std::wstring_view rest = characters;
  DWORD written = 0;
  while (!rest.empty() && ::WriteConsoleW(console, rest.data(), static_cast<DWORD>(rest.size()), &written, nullptr) &&
         written > 0) {
    rest.remove_prefix(written);
  }
}

bool readConsoleLine(std::FILE* input, std::optional<std::string>& line) {
  const HANDLE console = consoleOf(input);
  if (console == nullptr) return false;
  // The console hands the line over when Enter is pressed, with CR LF, maybe in several reads.
  std::wstring typed;
  wchar_t piece[256];
  DWORD count = 0;
  while (typed.find(L'\n') == std::wstring::npos &&
         ::ReadConsoleW(console, piece, static_cast<DWORD>(std::size(piece)), &count, nullptr) && count > 0) {
    typed.append(piece, count);
  }
  // Ctrl-Z ends the input, as in a file read in text mode: what came before it is a last line.
  const std::size_t end = typed.find_first_of(L"\x1a\r\n");
  const std::wstring_view text = std::wstring_view(typed).substr(0, end);
  if ((end == std::wstring::npos || typed[end] == L'\x1a') && text.empty()) {
    line.reset();
  } else {
    line = utf8Text(text);
  }
  return true;
}

void useUtf8Console() {
  // Never destroyed: the streams may be written to till the process ends.
  if (isTerminal(stdout)) std::cout.rdbuf(new ConsoleTextBuffer(stdout));
  if (isTerminal(stderr)) {
    auto* errors = new ConsoleTextBuffer(stderr);
    std::cerr.rdbuf(errors);
    std::clog.rdbuf(errors);
  }
}

}  // namespace qtv
