// The run parameters dialog as the Windows dialog builds it: every control of the template
// table where the table puts it (dialog units through the dialog's own font), of its window
// class, with its id, caption and styles, and the tab order the table's.
#include <gtest/gtest.h>
#include "ui/windows/windows_api.h"

#include <string>
#include <vector>

#include "dialog/dialog_template.h"
#include "ui/windows/control_text.h"
#include "ui/windows/memory_dialog_template.h"
#include "ui/windows/win32_dialog.h"
#include "dialog/dialog_facility.h"

namespace qtv {
namespace {

std::wstring className(HWND window) {
  wchar_t name[64]{};
  ::GetClassNameW(window, name, 64);
  return name;
}

const wchar_t* classOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::EditBox:
      return L"Edit";
    case ControlKind::ListBox:
      return L"ListBox";
    case ControlKind::StaticText:
      return L"Static";
    default:
      return L"Button";
  }
}

TEST(Win32DialogLayout, EveryControlStandsWhereTheTemplatePutsIt) {
  const DialogTemplate& form = runParametersTemplate();
  Win32Dialog dialog;
  ASSERT_TRUE(dialog.open(form));
  const HWND window = dialog.window();
  EXPECT_EQ(windowText(window), "QTV Dialog");
  EXPECT_FALSE(::IsWindowVisible(window));  // until run modal shows it

  RECT size{0, 0, form.width, form.height};
  ::MapDialogRect(window, &size);
  RECT client{};
  ::GetClientRect(window, &client);
  EXPECT_EQ(client.right, size.right);
  EXPECT_EQ(client.bottom, size.bottom);

  HWND child = ::GetWindow(window, GW_CHILD);
  for (const ControlTemplate& control : form.controls) {
    SCOPED_TRACE(std::string(control.caption) + " " + std::to_string(control.id));
    ASSERT_NE(child, nullptr);
    if (control.id != kNoControlId) {
      EXPECT_EQ(child, dialog.control(control.id));
    }
    EXPECT_EQ(::GetDlgCtrlID(child), control.id == kNoControlId ? 0xFFFF : control.id);
    EXPECT_EQ(className(child), classOf(control.kind));
    const auto style = static_cast<DWORD>(::GetWindowLongW(child, GWL_STYLE));
    // The dialog manager draws a bordered edit or list box with a sunken edge instead; a list
    // shows its scroll bar only when its items need it.
    const auto extendedStyle = static_cast<DWORD>(::GetWindowLongW(child, GWL_EXSTYLE));
    constexpr DWORD kMayChange = WS_BORDER | WS_VSCROLL;
    EXPECT_EQ(style & ~kMayChange, controlStyle(control) & ~kMayChange);
    EXPECT_EQ((style & WS_BORDER) != 0 || (extendedStyle & WS_EX_CLIENTEDGE) != 0,
              (controlStyle(control) & WS_BORDER) != 0);
    if (control.kind != ControlKind::ListBox && control.kind != ControlKind::EditBox) {
      EXPECT_EQ(windowText(child), control.caption);
    }
    // Position and size are each converted from dialog units, as the dialog manager does.
    RECT expected{control.x, control.y, control.width, control.height};
    ::MapDialogRect(window, &expected);
    expected.right += expected.left;
    expected.bottom += expected.top;
    RECT actual{};
    ::GetWindowRect(child, &actual);
    ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&actual), 2);
    EXPECT_EQ(actual.left, expected.left);
    EXPECT_EQ(actual.top, expected.top);
    EXPECT_EQ(actual.right, expected.right);
    EXPECT_EQ(actual.bottom, expected.bottom);
    child = ::GetWindow(child, GW_HWNDNEXT);
  }
  EXPECT_EQ(child, nullptr);

  // Tab goes through the tab stops in template order and comes back to the first.
  std::vector<int> tabStops;
  for (const ControlTemplate& control : form.controls)
    if (controlStyle(control) & WS_TABSTOP) tabStops.push_back(control.id);
  std::vector<int> visited;
  HWND stop = ::GetNextDlgTabItem(window, nullptr, FALSE);
  for (std::size_t i = 0; i <= tabStops.size() && stop != nullptr; ++i) {
    visited.push_back(::GetDlgCtrlID(stop));
    stop = ::GetNextDlgTabItem(window, stop, FALSE);
  }
  tabStops.push_back(tabStops.front());
  EXPECT_EQ(visited, tabStops);
}

TEST(Win32DialogLayout, TheSummaryShowsItsThreeLinesAndEnterMeansOk) {
  Win32Dialog dialog;
  ASSERT_TRUE(dialog.open(runParametersTemplate()));
  dialog.setText(IDC_SUMMARY, " Motion History is calculated with:\r Time Step DT = 0.01\r (1000 steps)   ");
  EXPECT_EQ(windowText(dialog.control(IDC_SUMMARY)),
            " Motion History is calculated with:\r\n Time Step DT = 0.01\r\n (1000 steps)");
  EXPECT_EQ(::SendMessageW(dialog.window(), DM_GETDEFID, 0, 0), MAKELRESULT(kDialogOk, DC_HASDEFID));
  ::PostMessageW(dialog.control(IDC_START_TIME), WM_KEYDOWN, VK_RETURN, 1);
  EXPECT_EQ(dialog.runModal(), kDialogOk);
  // The close box is Cancel.
  ::PostMessageW(dialog.window(), WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(dialog.runModal(), kDialogCancel);
}

}  // namespace
}  // namespace qtv
