// Runs a program in a console of its own as a person at that console does: the program's
// standard streams are the console, the console's code pages are set to ones that are not UTF-8,
// and when the screen shows PROMPT the person types TYPED and presses Enter. Then it prints the
// program's exit status, the console's input and output code pages before and after the run,
// and the screen's rows (without the blanks at their ends), as UTF-8.
// Usage: console_session PROMPT TYPED PROGRAM [ARGUMENTS...] (an empty PROMPT types nothing)
#include <windows.h>

#include <cstdio>
#include <string>

#include "console_driver.h"

namespace {

using namespace qtv::console_driver;

constexpr UINT kCodePage = 850;  // Western Europe's OEM code page: no ă, ș or ț in it

void type(HANDLE keyboard, const std::wstring& text) {
  for (const wchar_t character : text) {
    INPUT_RECORD key{};
    key.EventType = KEY_EVENT;
    key.Event.KeyEvent.wRepeatCount = 1;
    key.Event.KeyEvent.uChar.UnicodeChar = character;
    key.Event.KeyEvent.wVirtualKeyCode = character == L'\r' ? VK_RETURN : 0;
    DWORD written = 0;
    for (const BOOL down : {TRUE, FALSE}) {
      key.Event.KeyEvent.bKeyDown = down;
      ::WriteConsoleInputW(keyboard, &key, 1, &written);
    }
  }
}

}  // namespace

int main() {
  int count = 0;
  wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (arguments == nullptr || count < 4) {
    std::fputs("usage: console_session PROMPT TYPED PROGRAM [ARGUMENTS...]\n", stderr);
    return 1;
  }
  const std::wstring prompt = arguments[1];
  const std::wstring typed = arguments[2];

  if (!takeConsoleOfItsOwn() || !::SetConsoleCP(kCodePage) || !::SetConsoleOutputCP(kCodePage)) {
    std::fprintf(stderr, "console_session: no console (%lu)\n", ::GetLastError());
    return 1;
  }
  const HANDLE keyboard = inheritedHandle(L"CONIN$", GENERIC_READ | GENERIC_WRITE);
  const HANDLE screen = inheritedHandle(L"CONOUT$", GENERIC_READ | GENERIC_WRITE);
  ::SetConsoleScreenBufferSize(screen, COORD{400, 200});  // room for a long line in one row
  const UINT inputBefore = ::GetConsoleCP(), outputBefore = ::GetConsoleOutputCP();
  const auto process = startProgram(arguments, 3, count, keyboard, screen, screen);
  if (!process) {
    std::fprintf(stderr, "console_session: cannot start the program (%lu)\n", ::GetLastError());
    return 1;
  }
  if (!prompt.empty()) {
    int tick = 0;
    while (!screenShows(screen, prompt) && ++tick < 6000) ::Sleep(10);
    if (tick == 6000) {
      std::fputs("console_session: the prompt never came\n", stderr);
      ::TerminateProcess(process->hProcess, 1);
      return 1;
    }
    type(keyboard, typed + L"\r");
  }
  const auto status = awaitEnd(*process, 120000);
  if (!status) {
    std::fputs("console_session: the program did not end\n", stderr);
    return 1;
  }
  std::printf("status %lu\ncode pages before %u %u after %u %u\n", *status, inputBefore, outputBefore,
              ::GetConsoleCP(), ::GetConsoleOutputCP());
  for (const std::wstring& row : screenRows(screen)) std::printf("%s\n", utf8(row).c_str());
  return 0;
}
