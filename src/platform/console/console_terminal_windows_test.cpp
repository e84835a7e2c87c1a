// The program's UTF-8 texts on a console of the test's own, whose code page is not UTF-8.
#include "platform/console/console_terminal.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace qtv {
namespace {

const std::string kName = "Analiz\xc4\x83 seismic\xc4\x83 \xc8\x99i \xc8\x9b\xc3\xae";  // Analiză seismică și țî
const std::wstring kWideName = L"Analiz\u0103 seismic\u0103 \u0219i \u021b\u00ee";

class WindowsConsole : public testing::Test {
 protected:
  void SetUp() override {
    ::FreeConsole();
    ASSERT_TRUE(::AllocConsole());
    ASSERT_TRUE(::SetConsoleOutputCP(437));
    ASSERT_TRUE(::SetConsoleCP(437));
    output_ = std::fopen("CONOUT$", "r+");  // a console handle that can be asked for its mode
    input_ = std::fopen("CONIN$", "r");
    ASSERT_NE(output_, nullptr);
    ASSERT_NE(input_, nullptr);
    screen_ = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
    keyboard_ = ::CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(screen_, INVALID_HANDLE_VALUE);
    ASSERT_NE(keyboard_, INVALID_HANDLE_VALUE);
  }
  void TearDown() override {
    if (output_) std::fclose(output_);
    if (input_) std::fclose(input_);
    ::CloseHandle(screen_);
    ::CloseHandle(keyboard_);
    ::FreeConsole();
  }

  // The characters of screen row `row`, without the blanks after them.
  std::wstring row(SHORT row) const {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    ::GetConsoleScreenBufferInfo(screen_, &info);
    std::wstring characters(static_cast<std::size_t>(info.dwSize.X), L' ');
    DWORD read = 0;
    ::ReadConsoleOutputCharacterW(screen_, characters.data(), static_cast<DWORD>(characters.size()), COORD{0, row},
                                  &read);
    characters.resize(read);
    return characters.substr(0, characters.find_last_not_of(L' ') + 1);
  }

  // Key presses for `text`, as a person types it.
  void type(std::wstring_view text) const {
    for (const wchar_t character : text) {
      INPUT_RECORD key{};
      key.EventType = KEY_EVENT;
      key.Event.KeyEvent.bKeyDown = TRUE;
      key.Event.KeyEvent.wRepeatCount = 1;
      key.Event.KeyEvent.uChar.UnicodeChar = character;
      key.Event.KeyEvent.wVirtualKeyCode = character == L'\r' ? VK_RETURN : 0;
      DWORD written = 0;
      ::WriteConsoleInputW(keyboard_, &key, 1, &written);
      key.Event.KeyEvent.bKeyDown = FALSE;
      ::WriteConsoleInputW(keyboard_, &key, 1, &written);
    }
  }

  std::FILE* output_ = nullptr;
  std::FILE* input_ = nullptr;
  HANDLE screen_ = INVALID_HANDLE_VALUE;
  HANDLE keyboard_ = INVALID_HANDLE_VALUE;
};

TEST_F(WindowsConsole, ShowsTextCutAnywhereAsItsCharacters) {
  // Each row: the name cut at one byte, the two pieces written one after the other.
  for (std::size_t cut = 0; cut <= kName.size(); ++cut) {
    writeText(output_, std::string_view(kName).substr(0, cut));
    writeText(output_, std::string_view(kName).substr(cut));
    writeText(output_, "\n");
  }
  for (std::size_t cut = 0; cut <= kName.size(); ++cut) {
    EXPECT_EQ(row(static_cast<SHORT>(cut)), kWideName) << "cut at " << cut;
  }
  // Bytes that are no UTF-8 are shown as the replacement character, and hold nothing up.
  writeText(output_, "a\xff" "b\xc4" "c\n");
  EXPECT_EQ(row(static_cast<SHORT>(kName.size() + 1)), L"a\ufffdb\ufffdc");
  EXPECT_EQ(::GetConsoleOutputCP(), 437u);
}

TEST_F(WindowsConsole, ReadsTheLineTypedAsUtf8) {
  type(kWideName + L"\r");
  std::optional<std::string> line;
  ASSERT_TRUE(readConsoleLine(input_, line));
  EXPECT_EQ(line, kName);
  EXPECT_EQ(::GetConsoleCP(), 437u);
}

TEST_F(WindowsConsole, CtrlZEndsTheInput) {
  const struct {
    std::wstring typed;
    std::optional<std::string> line;
  } cases[] = {
      {L"\x1a\r", std::nullopt},
      {L"C:\\runs\x1a\r", "C:\\runs"},  // the last line, without a line end
      {L"\r", ""},                      // an empty line is a line
  };
  for (const auto& c : cases) {
    type(c.typed);
    std::optional<std::string> line = "unread";
    ASSERT_TRUE(readConsoleLine(input_, line));
    EXPECT_EQ(line, c.line);
  }
}

TEST(RedirectedStream, TakesTheBytesAsTheyAre) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  writeText(file, std::string_view(kName).substr(0, 7));
  writeText(file, std::string_view(kName).substr(7));
  std::optional<std::string> line;
  EXPECT_FALSE(readConsoleLine(file, line));
  std::rewind(file);
  std::string bytes(64, '\0');
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
  std::fclose(file);
  EXPECT_EQ(bytes, kName);
}

}  // namespace
}  // namespace qtv
