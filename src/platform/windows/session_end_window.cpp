#include "platform/windows/session_end_window.h"

#include <windows.h>

namespace qtv {

namespace {

void (*sessionEndAction)() = nullptr;

LRESULT CALLBACK onSessionMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_QUERYENDSESSION) return TRUE;  // the session may end: the run gives way
  // The system ends the process once this returns: what is left to do is done here.
  if (message == WM_ENDSESSION && wParam) sessionEndAction();
  return ::DefWindowProcW(window, message, wParam, lParam);
}

DWORD WINAPI runSessionWindow(void*) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = onSessionMessage;
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"qtv session end";
  // Top-level, never shown: a message-only window is not told that the session ends.
  if (!::RegisterClassW(&windowClass) ||
      !::CreateWindowExW(0, windowClass.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr,
                         windowClass.hInstance, nullptr)) {
    return 0;
  }
  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) ::DispatchMessageW(&message);
  return 0;
}

}  // namespace

void watchSessionEnd(void (*atEnd)()) {
  sessionEndAction = atEnd;
  if (const HANDLE thread = ::CreateThread(nullptr, 0, runSessionWindow, nullptr, 0, nullptr)) ::CloseHandle(thread);
}

}  // namespace qtv
