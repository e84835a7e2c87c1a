// The dialog facility's contract, kept by the Windows dialog under Wine: the user's clicks and
// keys are posted to the window under the pointer or with the focus, as the system delivers
// them (a disabled control gets none), and run through the dialog manager as in the modal loop.
#include <gtest/gtest.h>
#include "ui/windows/windows_api.h"

#include "dialog_facility_contract.h"
#include "ui/windows/win32_dialog.h"
#include "dialog/dialog_facility.h"

namespace qtv {
namespace {

class Win32Harness {
 public:
  DialogFacility& dialog() { return dialog_; }
  void show() {
    ::ShowWindow(dialog_.window(), SW_SHOW);
    ::SetForegroundWindow(dialog_.window());
    pump();
  }
  // Clicks into the box, puts the cursor at the end of its text and types.
  void type(int editId, std::string_view keys) {
    const HWND edit = dialog_.control(editId);
    clickInto(edit, centre(edit));
    ::SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(-1), -1);
    for (const char key : keys) {
      postToFocus(WM_CHAR, static_cast<WPARAM>(key));
      pump();
    }
  }
  // On the box itself, at the left of its caption.
  void click(int checkBoxId) {
    const HWND box = dialog_.control(checkBoxId);
    RECT area{};
    ::GetClientRect(box, &area);
    clickInto(box, {4, area.bottom / 2});
  }
  void toggleItem(int listId, std::int32_t position) {
    const HWND list = dialog_.control(listId);
    ::SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(position - 1), 0);
    RECT item{};
    ASSERT_NE(::SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(position - 1), reinterpret_cast<LPARAM>(&item)),
              LB_ERR);
    clickInto(list, {(item.left + item.right) / 2, (item.top + item.bottom) / 2});
  }
  // The click waits in the queue for the modal loop, as a user's would.
  int press(int buttonId) {
    const HWND button = dialog_.control(buttonId);
    postClick(button, centre(button));
    return dialog_.runModal();
  }
  int escape() {
    ::PostMessageW(dialog_.window(), WM_KEYDOWN, VK_ESCAPE, 0);
    return dialog_.runModal();
  }

 private:
  static POINT centre(HWND window) {
    RECT area{};
    ::GetClientRect(window, &area);
    return {area.right / 2, area.bottom / 2};
  }
  // The mouse goes to the window the system finds under the pointer, which skips disabled ones.
  // A click into a shown form is sent at once, so no event of the display comes between its
  // two halves; a click for the modal loop waits in the queue.
  void postClick(HWND control, POINT at, bool wait = true) {
    POINT inDialog = at;
    ::MapWindowPoints(control, dialog_.window(), &inDialog, 1);
    const HWND target = ::ChildWindowFromPointEx(dialog_.window(), inDialog, CWP_SKIPDISABLED | CWP_SKIPINVISIBLE);
    if (target != control) return;
    const LPARAM where = MAKELPARAM(at.x, at.y);
    const auto deliver = wait ? ::PostMessageW : [](HWND window, UINT message, WPARAM w, LPARAM l) {
      ::SendMessageW(window, message, w, l);
      return TRUE;
    };
    deliver(control, WM_LBUTTONDOWN, MK_LBUTTON, where);
    deliver(control, WM_LBUTTONUP, 0, where);
  }
  void clickInto(HWND control, POINT at) {
    pump();
    postClick(control, at, false);
    pump();
  }
  void postToFocus(UINT message, WPARAM key) {
    if (const HWND focus = ::GetFocus()) ::PostMessageW(focus, message, key, 1);
  }
  void pump() {
    MSG message{};
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (!::IsDialogMessageW(dialog_.window(), &message)) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
      }
    }
  }

  Win32Dialog dialog_;
};

using namespace contract;  // NOLINT: the suite's own names, as the macro wants them
INSTANTIATE_TYPED_TEST_SUITE_P(Win32, DialogFacilityContract, Win32Harness);

}  // namespace
}  // namespace qtv
