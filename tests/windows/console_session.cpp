// Runs a program in a console of its own as a person at that console does: the program's
// standard streams are the console, the console's code pages are set to ones that are not UTF-8,
// and when the screen shows PROMPT the person types TYPED and presses Enter. Then it prints the
// program's exit status, the console's input and output code pages before and after the run,
// and the screen's rows (without the blanks at their ends), as UTF-8.
// Usage: console_session PROMPT TYPED PROGRAM [ARGUMENTS...] (an empty PROMPT types nothing)
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

constexpr UINT kCodePage = 850;  // Western Europe's OEM code page: no ă, ș or ț in it

HANDLE openConsole(const wchar_t* name) {
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  return ::CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                       OPEN_EXISTING, 0, nullptr);
}

std::string utf8(const std::wstring& text) {
  std::string bytes(text.size() * 3, '\0');
  bytes.resize(static_cast<std::size_t>(::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                                              bytes.data(), static_cast<int>(bytes.size()), nullptr,
                                                              nullptr)));
  return bytes;
}

// The screen's rows down to the cursor's, each without the blanks at its end.
std::wstring screenText(HANDLE screen) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  ::GetConsoleScreenBufferInfo(screen, &info);
  std::wstring text;
  for (SHORT row = 0; row <= info.dwCursorPosition.Y; ++row) {
    std::wstring line(static_cast<std::size_t>(info.dwSize.X), L' ');
    DWORD read = 0;
    ::ReadConsoleOutputCharacterW(screen, line.data(), static_cast<DWORD>(line.size()), COORD{0, row}, &read);
    line.resize(read);
    text += line.substr(0, line.find_last_not_of(L' ') + 1) + L'\n';
  }
  return text;
}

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
  std::wstring commandLine;
  for (int i = 3; i < count; ++i) commandLine += (i > 3 ? L" \"" : L"\"") + std::wstring(arguments[i]) + L"\"";

  ::FreeConsole();
  if (!::AllocConsole() || !::SetConsoleCP(kCodePage) || !::SetConsoleOutputCP(kCodePage)) {
    std::fprintf(stderr, "console_session: no console (%lu)\n", ::GetLastError());
    return 1;
  }
  const HANDLE keyboard = openConsole(L"CONIN$");
  const HANDLE screen = openConsole(L"CONOUT$");
  ::SetConsoleScreenBufferSize(screen, COORD{400, 200});  // room for a long line in one row
  const UINT inputBefore = ::GetConsoleCP(), outputBefore = ::GetConsoleOutputCP();
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = keyboard;
  startup.hStdOutput = screen;
  startup.hStdError = screen;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(arguments[3], commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process)) {
    std::fprintf(stderr, "console_session: cannot start the program (%lu)\n", ::GetLastError());
    return 1;
  }
  if (!prompt.empty()) {
    int tick = 0;
    while (screenText(screen).find(prompt) == std::wstring::npos && ++tick < 6000) ::Sleep(10);
    if (tick == 6000) {
      std::fputs("console_session: the prompt never came\n", stderr);
      ::TerminateProcess(process.hProcess, 1);
      return 1;
    }
    type(keyboard, typed + L"\r");
  }
  if (::WaitForSingleObject(process.hProcess, 120000) != WAIT_OBJECT_0) {
    std::fputs("console_session: the program did not end\n", stderr);
    ::TerminateProcess(process.hProcess, 1);
    return 1;
  }
  DWORD status = 0;
  ::GetExitCodeProcess(process.hProcess, &status);
  std::printf("status %lu\ncode pages before %u %u after %u %u\n%s", status, inputBefore, outputBefore,
              ::GetConsoleCP(), ::GetConsoleOutputCP(), utf8(screenText(screen)).c_str());
  return 0;
}
