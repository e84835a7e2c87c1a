#include "ui/windows/win32_message_box.h"

#include "ui/windows/windows_api.h"

#include "ui/windows/control_text.h"

namespace qtv {

MessageBoxAnswer Win32MessageBox::show(std::string_view text, std::string_view caption) {
  const int answer = ::MessageBoxW(nullptr, controlText(text).c_str(), controlText(caption).c_str(),
                                   MB_RETRYCANCEL | MB_ICONSTOP | MB_SETFOREGROUND);
  // Only Cancel is told apart; a box that could not be shown (0) counts as Cancel too, so a
  // failing box never asks again and again.
  return answer == IDRETRY ? MessageBoxAnswer::Retry : MessageBoxAnswer::Cancel;
}

void showFatalErrorBox(std::string_view text) {
  ::MessageBoxW(nullptr, controlText(text).c_str(), L"QTV: ERROR", MB_OK | MB_ICONSTOP | MB_SETFOREGROUND);
}

}  // namespace qtv
