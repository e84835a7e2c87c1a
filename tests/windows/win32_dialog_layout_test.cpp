// The run parameters dialog as the Windows dialog builds it: every control of the template
// table where the table puts it (dialog units through the dialog's own font), of its window
// class, with its id, caption and styles, and the tab order the table's.
#include <gtest/gtest.h>
#include "ui/windows/windows_api.h"

#include <cwchar>
#include <string>
#include <vector>

#include "dialog/dialog_template.h"
#include "ui/windows/control_text.h"
#include "ui/windows/memory_dialog_template.h"
#include "ui/list_growth.h"
#include "ui/windows/win32_dialog.h"
#include "dialog/dialog_facility.h"

namespace qtv {
namespace {

// A control's place in the dialog's client area, in pixels.
FormRect placeIn(HWND dialog, HWND control) {
  RECT area{};
  ::GetWindowRect(control, &area);
  ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&area), 2);
  return {area.left, area.top, area.right - area.left, area.bottom - area.top};
}

// A place in dialog units in the dialog's pixels, each number converted alone.
FormRect pixels(HWND dialog, FormRect place) {
  RECT area{place.x, place.y, place.width, place.height};
  ::MapDialogRect(dialog, &area);
  return {area.left, area.top, area.right, area.bottom};
}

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
  // The dialog's own count line comes after the template's controls, under the node list.
  ASSERT_EQ(child, dialog.countLine());
  EXPECT_EQ(placeIn(window, child), pixels(window, countLinePlace(*growingList(form))));
  EXPECT_EQ(::GetWindow(child, GW_HWNDNEXT), nullptr);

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

// Enter presses OK wherever the focus is but on another push button, which Enter presses
// itself, as in every Windows dialog; Escape is Cancel wherever the focus is. The keys come as
// the system delivers them: to the control with the focus, after the focus has moved there.
TEST(Win32DialogLayout, EnterMeansOkAndEscapeCancel) {
  struct Case {
    int focus;
    WPARAM key;
    int closedWith;
  };
  const Case cases[]{
      {IDC_START_TIME, VK_RETURN, kDialogOk},  {IDC_NODES, VK_RETURN, kDialogOk},
      {IDC_DOF_X, VK_RETURN, kDialogOk},       {kDialogOk, VK_RETURN, kDialogOk},
      {kDialogCancel, VK_RETURN, kDialogCancel}, {IDC_START_TIME, VK_ESCAPE, kDialogCancel},
      {IDC_NODES, VK_ESCAPE, kDialogCancel},   {IDC_DOF_X, VK_ESCAPE, kDialogCancel},
      {kDialogOk, VK_ESCAPE, kDialogCancel},
  };
  Win32Dialog dialog;
  ASSERT_TRUE(dialog.open(runParametersTemplate()));
  dialog.setItemCount(IDC_NODES, 3);
  EXPECT_EQ(::GetWindowLongW(dialog.control(kDialogOk), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.focus) + (c.key == VK_RETURN ? " Enter" : " Escape"));
    const HWND focus = dialog.control(c.focus);
    ::PostMessageW(dialog.window(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(focus), TRUE);
    ::PostMessageW(focus, WM_KEYDOWN, c.key, 1);
    EXPECT_EQ(dialog.runModal(), c.closedWith);
  }
}

// Pumps the messages waiting for the dialog, as its modal loop would.
void pump(HWND dialog) {
  MSG message{};
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (!::IsDialogMessageW(dialog, &message)) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
  }
}

bool overlap(FormRect a, FormRect b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The window may be made larger: the node list grows with it, what lies right of the list or
// below it moves along, nothing comes to overlap; it never gets smaller than the form. The line
// under the list counts the selected nodes.
TEST(Win32DialogLayout, TheNodeListGrowsWithTheWindowAndCountsTheSelection) {
  const DialogTemplate& form = runParametersTemplate();
  Win32Dialog dialog;
  ASSERT_TRUE(dialog.open(form));
  const HWND window = dialog.window();
  dialog.setItemCount(IDC_NODES, 333);
  for (std::int32_t position = 1; position <= 333; ++position)
    dialog.setItemText(IDC_NODES, position, std::to_string(position + 1));
  ::ShowWindow(window, SW_SHOW);
  pump(window);
  const HWND countLine = dialog.countLine();
  ASSERT_NE(countLine, nullptr);
  EXPECT_EQ(windowText(countLine), "0 of 333 selected");

  const auto places = [&] {
    std::vector<FormRect> all;
    for (const ControlTemplate& control : form.controls)
      if (control.id != kNoControlId) all.push_back(placeIn(window, dialog.control(control.id)));
    all.push_back(placeIn(window, countLine));
    return all;
  };
  const auto place = [&](int id) { return placeIn(window, dialog.control(id)); };
  const auto moved = [](FormRect r, int dx, int dy) { return FormRect{r.x + dx, r.y + dy, r.width, r.height}; };
  RECT frame{};
  ::GetWindowRect(window, &frame);
  const SIZE templateSize{frame.right - frame.left, frame.bottom - frame.top};
  const std::vector<FormRect> before = places();
  const FormRect list = place(IDC_NODES), ok = place(kDialogOk), cancel = place(kDialogCancel),
                 x = place(IDC_DOF_X), summary = place(IDC_SUMMARY), startTime = place(IDC_START_TIME),
                 count = placeIn(window, countLine);

  constexpr int kWider = 200, kTaller = 300;
  ::SetWindowPos(window, nullptr, 0, 0, templateSize.cx + kWider, templateSize.cy + kTaller,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  pump(window);
  EXPECT_EQ(place(IDC_NODES), (FormRect{list.x, list.y, list.width + kWider, list.height + kTaller}));
  EXPECT_EQ(place(kDialogOk), moved(ok, kWider, kTaller));
  EXPECT_EQ(place(kDialogCancel), moved(cancel, 0, kTaller));
  EXPECT_EQ(place(IDC_DOF_X), moved(x, kWider, 0));
  EXPECT_EQ(placeIn(window, countLine), moved(count, 0, kTaller));
  EXPECT_EQ(place(IDC_SUMMARY), summary);
  EXPECT_EQ(place(IDC_START_TIME), startTime);
  RECT client{};
  ::GetClientRect(window, &client);
  const std::vector<FormRect> after = places();
  for (std::size_t i = 0; i < after.size(); ++i) {
    EXPECT_GE(after[i].x, 0);
    EXPECT_GE(after[i].y, 0);
    EXPECT_LE(after[i].x + after[i].width, client.right) << "control " << i;
    EXPECT_LE(after[i].y + after[i].height, client.bottom) << "control " << i;
    for (std::size_t j = i + 1; j < after.size(); ++j)
      EXPECT_FALSE(overlap(after[i], after[j])) << "controls " << i << " and " << j;
  }

  // The count line follows the user's clicks, in the larger list too.
  const HWND nodes = dialog.control(IDC_NODES);
  for (const int index : {0, 5, 0, 7}) {
    RECT item{};
    ASSERT_NE(::SendMessageW(nodes, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)),
              LB_ERR);
    const LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    ::SendMessageW(nodes, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageW(nodes, WM_LBUTTONUP, 0, at);
    pump(window);
  }
  EXPECT_EQ(windowText(countLine), "2 of 333 selected");
  dialog.setItemCount(IDC_NODES, 40);
  EXPECT_EQ(windowText(countLine), "0 of 40 selected");

  // Smaller than the form it does not get: every control is back where the template puts it.
  ::SetWindowPos(window, nullptr, 0, 0, templateSize.cx / 2, templateSize.cy / 2,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  pump(window);
  ::GetWindowRect(window, &frame);
  EXPECT_EQ(frame.right - frame.left, templateSize.cx);
  EXPECT_EQ(frame.bottom - frame.top, templateSize.cy);
  EXPECT_EQ(places(), before);
}

// Every static text shows the whole of its caption in its box, in the dialog's font and in
// DejaVu Sans, the wider font this Wine shows where MS Sans Serif is missing (scripts/setup.sh
// installs it): each word on one line, all lines within the box's height. The box is the
// template's, through each font's dialog units.
TEST(Win32DialogLayout, EveryCaptionFitsItsBox) {
  const DialogTemplate& form = runParametersTemplate();
  Win32Dialog dialog;
  ASSERT_TRUE(dialog.open(form));
  const HDC context = ::GetDC(dialog.window());
  const auto dialogFont = reinterpret_cast<HFONT>(::SendMessageW(dialog.window(), WM_GETFONT, 0, 0));
  LOGFONTW wider{};
  ::GetObjectW(dialogFont, sizeof wider, &wider);
  wcscpy(wider.lfFaceName, L"DejaVu Sans");
  const HFONT widerFont = ::CreateFontIndirectW(&wider);
  for (const HFONT font : {dialogFont, widerFont}) {
    const HGDIOBJ previous = ::SelectObject(context, font);
    wchar_t face[LF_FACESIZE]{};
    ::GetTextFaceW(context, LF_FACESIZE, face);
    SCOPED_TRACE(std::string(face, face + wcslen(face)));
    if (font == widerFont) {
      EXPECT_STREQ(face, L"DejaVu Sans");
    }
    // Dialog base units as the dialog manager takes them from a font.
    SIZE alphabet{};
    ::GetTextExtentPoint32W(context, L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &alphabet);
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(context, &metrics);
    const int unitWidth = (alphabet.cx / 26 + 1) / 2, unitHeight = metrics.tmHeight;
    for (const ControlTemplate& control : form.controls) {
      if (control.kind != ControlKind::StaticText || control.caption.empty()) continue;
      SCOPED_TRACE(control.caption);
      const std::wstring caption = controlText(control.caption);
      RECT needed{0, 0, MulDiv(control.width, unitWidth, 4), 0};
      ::DrawTextW(context, caption.c_str(), static_cast<int>(caption.size()), &needed,
                  DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
      EXPECT_LE(needed.right, MulDiv(control.width, unitWidth, 4));
      if (control.caption == "Step Frequency (integer)") continue;  // its third line is meant to stay hidden
      EXPECT_LE(needed.bottom, MulDiv(control.height, unitHeight, 8));
    }
    ::SelectObject(context, previous);
  }
  ::DeleteObject(widerFont);
  ::ReleaseDC(dialog.window(), context);
}

}  // namespace
}  // namespace qtv
