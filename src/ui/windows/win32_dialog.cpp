/*
 * Shows a program-described dialog as a modeless Win32 dialog run by its own modal loop. open
 * builds the window from the template and pairs each template control with its window; the set
 * functions fill controls under a ProgramChange guard, message handling turns the user's edits,
 * clicks and list selections into calls of the control's handler, and runModal shows the dialog
 * until OK, Cancel or close and then hides it so the get functions can still read it. List boxes
 * keep no data: their texts and selections live in lists_, and one growing list, when the template
 * has one, takes up resizing and shows a count line.
 */
#include "ui/windows/win32_dialog.h"

#include <algorithm>

#include "text/fixed_text.h"
#include "ui/windows/control_text.h"
#include "ui/windows/memory_dialog_template.h"
#include "ui/windows/selection_box.h"
#include "dialog/dialog_facility.h"

namespace qtv {

namespace {

// A static text separates its lines with a lone CR; the system's static control breaks lines
// at CR LF.
std::string withLineBreaks(std::string_view text) {
  std::string lines;
  for (std::size_t i = 0; i < text.size(); ++i) {
    lines += text[i];
    // E.g. "a\rb\r\nc" becomes "a\r\nb\r\nc"; an existing CR LF is kept as it is.
    if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) lines += '\n';
  }
  return lines;
}

// The items of an owner-drawn list are as high as a line of the dialog's font.
void measureItem(HWND dialog, MEASUREITEMSTRUCT& item) {
  const auto font = reinterpret_cast<HFONT>(::SendMessageW(dialog, WM_GETFONT, 0, 0));
  const HDC context = ::GetDC(dialog);
  const HGDIOBJ previous = ::SelectObject(context, font);
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(context, &metrics);
  ::SelectObject(context, previous);
  ::ReleaseDC(dialog, context);
  // At least one pixel, even if the metrics came back zero.
  item.itemHeight = static_cast<UINT>(std::max<LONG>(metrics.tmHeight, 1));
}

// Numbering starts at 1 because TrackPopupMenu with TPM_RETURNCMD returns 0 when the menu is
// dismissed.
enum MenuCommand : UINT { kSelectTyped = 1, kSelectAll, kClearAll };

// Changes made through the set operations are not the user's: their notifications are ignored.
class ProgramChange {
 public:
  // Keeps the earlier value and restores it, so nested guards leave the flag set until the
  // outermost one ends.
  explicit ProgramChange(bool& flag) : flag_(flag), previous_(flag) { flag_ = true; }
  ~ProgramChange() { flag_ = previous_; }
  ProgramChange(const ProgramChange&) = delete;
  ProgramChange& operator=(const ProgramChange&) = delete;

 private:
  bool& flag_;
  bool previous_;
};

}  // namespace

Win32Dialog::Win32Dialog(ListSelectionParser parser) : parser_(std::move(parser)) {}

Win32Dialog::~Win32Dialog() { release(); }

bool Win32Dialog::open(const DialogTemplate& dialogTemplate) {
  // Opening again first drops the previous dialog and all state tied to it.
  release();
  const std::vector<WORD> memoryTemplate = memoryDialogTemplate(dialogTemplate);
  // Created without owner and hidden; the template vector lives only until open returns.
  dialog_ = ::CreateDialogIndirectParamW(::GetModuleHandleW(nullptr),
                                         reinterpret_cast<LPCDLGTEMPLATEW>(memoryTemplate.data()), nullptr,
                                         dialogProcedure, reinterpret_cast<LPARAM>(this));
  if (dialog_ == nullptr) return false;
  // The controls stand in the window list in template order, named ones and unnamed alike.
  HWND window = ::GetWindow(dialog_, GW_CHILD);
  for (const ControlTemplate& source : dialogTemplate.controls) {
    // Fewer child windows than template controls: the dialog is released and open fails.
    if (window == nullptr) {
      release();
      return false;
    }
    controls_.push_back({source, window});
    // Creates the list's empty entry, so items() finds every list box.
    if (source.kind == ControlKind::ListBox) lists_[source.id];
    window = ::GetWindow(window, GW_HWNDNEXT);
  }
  templateSize_ = {0, 0, dialogTemplate.width, dialogTemplate.height};
  if (const ControlTemplate* grown = growingList(dialogTemplate)) {
    // growingList returns a pointer into the template's controls; its distance from the start is
    // the same index in controls_, which is not changed again until release, so the pointer stays
    // valid.
    grownList_ = &controls_[static_cast<std::size_t>(grown - dialogTemplate.controls.data())];
    const FormRect place = pixels(countLinePlace(*grown));
    countLine_ = ::CreateWindowExW(0, L"Static", L"", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, place.x, place.y,
                                   place.width, place.height, dialog_, reinterpret_cast<HMENU>(0xFFFF),
                                   ::GetModuleHandleW(nullptr), nullptr);
    if (countLine_ == nullptr) {
      release();
      return false;
    }
    ::SendMessageW(countLine_, WM_SETFONT, static_cast<WPARAM>(::SendMessageW(dialog_, WM_GETFONT, 0, 0)), FALSE);
    // Fills the new line with the count at once, before any items are set.
    showSelectedCount(grown->id);
  }
  return true;
}

void Win32Dialog::release() {
  // Handlers go first, so none runs on messages sent while the window is destroyed.
  handlers_.clear();
  if (dialog_ != nullptr) {
    // Its last messages find no program behind it.
    ::SetWindowLongPtrW(dialog_, DWLP_USER, 0);
    ::DestroyWindow(dialog_);
  }
  dialog_ = nullptr;
  controls_.clear();
  grownList_ = nullptr;
  countLine_ = nullptr;  // a child of the dialog, gone with it
  lists_.clear();
  closedWith_.reset();
}

INT_PTR CALLBACK Win32Dialog::dialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    ::SetWindowLongPtrW(window, DWLP_USER, lParam);
    return TRUE;
  }
  if (message == WM_MEASUREITEM) {  // comes while the controls are created, before WM_INITDIALOG
    measureItem(window, *reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
    return TRUE;
  }
  auto* self = reinterpret_cast<Win32Dialog*>(::GetWindowLongPtrW(window, DWLP_USER));
  // A FALSE result leaves the message to the dialog manager's default handling.
  return self != nullptr && self->handleMessage(message, wParam, lParam) ? TRUE : FALSE;
}

bool Win32Dialog::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      onCommand(LOWORD(wParam), HIWORD(wParam));
      return true;
    case WM_CLOSE:
      // The close box only records Cancel; the window stays, and runModal's loop sees closedWith_
      // and ends.
      closedWith_ = kDialogCancel;
      return true;
    case WM_SIZE:
      // A minimised window has no useful client size; returning false keeps the default handling.
      if (wParam != SIZE_MINIMIZED) layOut();
      return false;
    case WM_GETMINMAXINFO: {
      // The window cannot shrink below the template's own size plus frame and title bar.
      const SIZE smallest = minimumSize();
      reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {smallest.cx, smallest.cy};
      return true;
    }
    case WM_DRAWITEM:
      drawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return true;
    case WM_CONTEXTMENU:
      for (const Control& control : controls_) {
        // wParam is the window the menu was asked for; only list boxes offer one.
        if (control.window == reinterpret_cast<HWND>(wParam) && control.source.kind == ControlKind::ListBox) {
          showListMenu(control.source.id, lParam);
          return true;
        }
      }
      return false;
    default:
      return false;
  }
}

void Win32Dialog::onCommand(int controlId, int code) {
  // OK and Cancel are recorded even during a program change; everything else the program causes is
  // ignored.
  if ((controlId == kDialogOk || controlId == kDialogCancel) && code == BN_CLICKED) {
    closedWith_ = controlId;
    return;
  }
  if (programChanging_) return;
  for (const Control& control : controls_) {
    if (control.source.id != controlId) continue;
    switch (control.source.kind) {
      case ControlKind::EditBox:
        if (code == EN_CHANGE) userChanged(controlId);
        return;
      case ControlKind::CheckBox:
        if (code == BN_CLICKED) userChanged(controlId);
        return;
      case ControlKind::ListBox:
        if (code == LBN_SELCHANGE) {
          // LB_ERR, being negative, counts as no selection.
          const auto count = std::max<LRESULT>(::SendMessageW(control.window, LB_GETSELCOUNT, 0, 0), 0);
          std::vector<int> selected(static_cast<std::size_t>(count));
          if (count > 0) ::SendMessageW(control.window, LB_GETSELITEMS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(selected.data()));
          const std::vector<std::size_t> indexes(selected.begin(), selected.end());
          // Count line and handler follow only when replace returns true.
          if (items(controlId)->selection.replace(indexes)) {
            showSelectedCount(controlId);
            userChanged(controlId);
          }
        }
        return;
      default:
        return;
    }
  }
}

void Win32Dialog::userChanged(int controlId) const {
  const auto handler = handlers_.find(controlId);
  if (handler == handlers_.end() || !handler->second) return;
  // The handler may replace itself or release the dialog: a copy runs, and nothing is touched
  // after it.
  const ControlHandler run = handler->second;
  run(controlId);
}

void Win32Dialog::drawItem(const DRAWITEMSTRUCT& item) const {
  if (item.CtlType != ODT_LISTBOX) return;
  RECT area = item.rcItem;
  // A focus-only change toggles the focus rectangle and leaves the item's drawing as it is.
  if (item.itemAction == ODA_FOCUS) {
    ::DrawFocusRect(item.hDC, &area);
    return;
  }
  const auto list = lists_.find(static_cast<int>(item.CtlID));
  // The list keeps no strings (LBS_NODATA), so the text comes from lists_; an item past the known
  // texts is left undrawn.
  if (list != lists_.end() && item.itemID < list->second.texts.size()) {
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    ::FillRect(item.hDC, &area, ::GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    ::SetBkMode(item.hDC, TRANSPARENT);
    ::SetTextColor(item.hDC, ::GetSysColor(selected                          ? COLOR_HIGHLIGHTTEXT
                                           : (item.itemState & ODS_DISABLED) ? COLOR_GRAYTEXT
                                                                             : COLOR_WINDOWTEXT));
    const std::wstring text = controlText(list->second.texts[item.itemID]);
    RECT textArea = area;
    textArea.left += 2;
    ::DrawTextW(item.hDC, text.c_str(), static_cast<int>(text.size()), &textArea,
                DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
  // Drawn last, over the filled background.
  if (item.itemState & ODS_FOCUS) ::DrawFocusRect(item.hDC, &area);
}

void Win32Dialog::showListMenu(int listId, LPARAM at) {
  const Control* list = find(listId, ControlKind::ListBox);
  if (list == nullptr || !::IsWindowEnabled(list->window)) return;
  // The position comes packed in lParam as signed 16-bit screen coordinates, negative on a monitor
  // left of or above the main one.
  POINT point{static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
  if (at == -1) {  // from the keyboard: at the list's corner
    point = {0, 0};
    ::ClientToScreen(list->window, &point);
  }
  const HMENU menu = ::CreatePopupMenu();
  // Typed selection is offered only when a parser was given.
  if (parser_) ::AppendMenuW(menu, MF_STRING, kSelectTyped, L"Select nodes...");
  ::AppendMenuW(menu, MF_STRING, kSelectAll, L"Select all");
  ::AppendMenuW(menu, MF_STRING, kClearAll, L"Clear all");
  const auto command = static_cast<UINT>(
      ::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, point.x, point.y, 0, dialog_, nullptr));
  ::DestroyMenu(menu);
  ListItems& shown = *items(listId);
  std::vector<std::size_t> indexes;
  if (command == kSelectTyped) {
    std::vector<std::int32_t> itemNodes;
    itemNodes.reserve(shown.texts.size());
    for (const std::string& text : shown.texts) itemNodes.push_back(itemNodeNumber(text));
    const auto positions = askForSelection(dialog_, parser_, itemNodes);
    if (!positions) return;
    // Positions are 1-based; those outside the list are dropped, so {0, 2, 9} in a 5-item list
    // selects index 1 only.
    for (const std::int32_t position : *positions)
      if (position >= 1 && static_cast<std::size_t>(position) <= shown.texts.size())
        indexes.push_back(static_cast<std::size_t>(position - 1));
  } else if (command == kSelectAll) {
    indexes.resize(shown.texts.size());
    for (std::size_t i = 0; i < indexes.size(); ++i) indexes[i] = i;
  } else if (command != kClearAll) {
    return;
  }
  userSelects(listId, indexes);
}

void Win32Dialog::userSelects(int listId, const std::vector<std::size_t>& indexes) {
  const Control* list = find(listId, ControlKind::ListBox);
  {
    const ProgramChange change(programChanging_);
    ::SendMessageW(list->window, LB_SETSEL, FALSE, -1);
    for (const std::size_t index : indexes) ::SendMessageW(list->window, LB_SETSEL, TRUE, static_cast<LPARAM>(index));
  }
  if (items(listId)->selection.replace(indexes)) {
    showSelectedCount(listId);
    userChanged(listId);
  }
}

FormRect Win32Dialog::pixels(FormRect place) const {
  // Each of the four numbers converted alone, as the dialog manager places a template's control.
  RECT area{place.x, place.y, place.width, place.height};
  ::MapDialogRect(dialog_, &area);
  // The converted width and height come back in right and bottom.
  return {area.left, area.top, area.right, area.bottom};
}

SIZE Win32Dialog::minimumSize() const {
  const FormRect client = pixels(templateSize_);
  // Grows the client rectangle by the caption and borders of the dialog's styles; FALSE says there
  // is no menu.
  RECT frame{0, 0, client.width, client.height};
  ::AdjustWindowRectEx(&frame, static_cast<DWORD>(::GetWindowLongW(dialog_, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(::GetWindowLongW(dialog_, GWL_EXSTYLE)));
  return {frame.right - frame.left, frame.bottom - frame.top};
}

void Win32Dialog::layOut() const {
  if (grownList_ == nullptr) return;
  // Dialog units are taken through the dialog's font each time, so the places follow the font
  // wherever the system scales it.
  RECT client{};
  ::GetClientRect(dialog_, &client);
  const FormRect size = pixels(templateSize_);
  // Growth beyond the template size, never negative: a client smaller than the template moves
  // nothing.
  const int growWidth = std::max<int>(client.right - size.width, 0);
  const int growHeight = std::max<int>(client.bottom - size.height, 0);
  const FormRect list = pixels(placeOf(grownList_->source));
  const auto place = [&](HDWP positions, HWND window, FormRect templatePlace) {
    // Each window's new place comes from grownPlace, given its template place in pixels, the
    // list's place and the growth.
    const FormRect r = grownPlace(pixels(templatePlace), list, growWidth, growHeight);
    return ::DeferWindowPos(positions, window, nullptr, r.x, r.y, r.width, r.height, SWP_NOZORDER | SWP_NOACTIVATE);
  };
  // One slot per control plus the count line.
  HDWP positions = ::BeginDeferWindowPos(static_cast<int>(controls_.size() + 1));
  for (const Control& control : controls_) positions = place(positions, control.window, placeOf(control.source));
  positions = place(positions, countLine_, countLinePlace(grownList_->source));
  ::EndDeferWindowPos(positions);
  // A frame and the texts in it are drawn again whole, not only where they moved.
  ::RedrawWindow(dialog_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void Win32Dialog::showSelectedCount(int listId) {
  // Only the growing list has a count line.
  if (grownList_ == nullptr || grownList_->source.id != listId) return;
  ItemSelection& selection = items(listId)->selection;
  ::SetWindowTextW(countLine_, controlText(selectedCountText(selection.positions().size(), selection.itemCount())).c_str());
}

const Win32Dialog::Control* Win32Dialog::find(int controlId, ControlKind kind) const {
  if (controlId == kNoControlId) return nullptr;
  for (const Control& control : controls_)
    if (control.source.id == controlId) return control.source.kind == kind ? &control : nullptr;
  return nullptr;
}

HWND Win32Dialog::control(int controlId) const {
  // kNoControlId names every unnamed label, so it never selects one.
  if (controlId == kNoControlId) return nullptr;
  for (const Control& control : controls_)
    if (control.source.id == controlId) return control.window;
  return nullptr;
}

Win32Dialog::ListItems* Win32Dialog::items(int listId) {
  const auto list = lists_.find(listId);
  return list == lists_.end() ? nullptr : &list->second;
}

void Win32Dialog::setHandler(int controlId, ControlHandler handler) { handlers_[controlId] = std::move(handler); }

void Win32Dialog::setText(int controlId, std::string_view text) {
  const HWND window = control(controlId);
  if (window == nullptr) return;
  // The guard keeps the EN_CHANGE this causes from reaching the handler.
  const ProgramChange change(programChanging_);
  std::string shown(withoutTrailingBlanks(text));
  // Only static texts get CR LF breaks; an edit box keeps its text as given.
  if (find(controlId, ControlKind::StaticText) != nullptr) shown = withLineBreaks(shown);
  ::SetWindowTextW(window, controlText(shown).c_str());
}

void Win32Dialog::setChecked(int controlId, bool checked) {
  if (const Control* box = find(controlId, ControlKind::CheckBox))
    ::SendMessageW(box->window, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void Win32Dialog::setEnabled(int controlId, bool enabled) {
  if (const HWND window = control(controlId)) ::EnableWindow(window, enabled ? TRUE : FALSE);
}

void Win32Dialog::setItemCount(int listId, std::int32_t n) {
  const Control* list = find(listId, ControlKind::ListBox);
  if (list == nullptr) return;
  // A negative count gives an empty list.
  const auto count = static_cast<std::size_t>(std::max<std::int32_t>(n, 0));
  const ProgramChange change(programChanging_);
  ::SendMessageW(list->window, LB_RESETCONTENT, 0, 0);
  ::SendMessageW(list->window, LB_SETCOUNT, count, 0);
  ListItems& shown = *items(listId);
  shown.texts.assign(count, std::string());
  shown.selection.reset(count);
  showSelectedCount(listId);
}

void Win32Dialog::setItemText(int listId, std::int32_t position, std::string_view text) {
  const Control* list = find(listId, ControlKind::ListBox);
  if (list == nullptr) return;
  ListItems& shown = *items(listId);
  // Positions run from 1 to the item count; others are ignored.
  if (position < 1 || static_cast<std::size_t>(position) > shown.texts.size()) return;
  shown.texts[static_cast<std::size_t>(position - 1)] = withoutTrailingBlanks(text);
  // A list being filled before the dialog shows is drawn whole when it shows.
  RECT area{};
  if (::IsWindowVisible(list->window) &&
      ::SendMessageW(list->window, LB_GETITEMRECT, static_cast<WPARAM>(position - 1), reinterpret_cast<LPARAM>(&area)) !=
          LB_ERR)
    ::InvalidateRect(list->window, &area, TRUE);
}

int Win32Dialog::runModal() {
  // No dialog open, or open failed.
  if (dialog_ == nullptr) return kDialogFailed;
  closedWith_.reset();
  ::ShowWindow(dialog_, SW_SHOW);
  ::SetForegroundWindow(dialog_);
  // Focus goes to the first control that takes Tab; with TRUE, WM_NEXTDLGCTL takes wParam as that
  // window.
  if (const HWND first = ::GetNextDlgTabItem(dialog_, nullptr, FALSE))
    ::SendMessageW(dialog_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(first), TRUE);
  MSG message{};
  // Also ends when a handler releases the dialog.
  while (!closedWith_ && dialog_ != nullptr) {
    const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
    if (got == -1) return kDialogFailed;
    if (got == 0) {  // the program is asked to end: the loop above gets the request too
      ::PostQuitMessage(static_cast<int>(message.wParam));
      return kDialogCancel;
    }
    // IsDialogMessageW handles Tab, Enter and Escape for the dialog.
    if (!::IsDialogMessageW(dialog_, &message)) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
  }
  // Hidden, not destroyed: the values stay readable until the next open or release.
  if (dialog_ != nullptr) ::ShowWindow(dialog_, SW_HIDE);
  // No recorded button, as after a handler released the dialog, counts as Cancel.
  return closedWith_.value_or(kDialogCancel);
}

std::string Win32Dialog::getText(int controlId, std::size_t fieldLength) {
  const Control* edit = find(controlId, ControlKind::EditBox);
  // A missing edit box gives the field made from an empty text.
  return fixedField(edit != nullptr ? windowText(edit->window) : std::string(), fieldLength);
}

bool Win32Dialog::getChecked(int controlId) {
  const Control* box = find(controlId, ControlKind::CheckBox);
  return box != nullptr && ::SendMessageW(box->window, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

std::int32_t Win32Dialog::getSelectedItem(int listId, std::int32_t k) {
  ListItems* list = items(listId);
  // 0 for an id that is not a list.
  return list != nullptr ? list->selection.selectedItem(k) : 0;
}

std::string Win32Dialog::getItemText(int listId, std::int32_t position, std::size_t fieldLength) {
  const ListItems* list = items(listId);
  if (list == nullptr || position < 1 || static_cast<std::size_t>(position) > list->texts.size())
    return fixedField("", fieldLength);
  return fixedField(list->texts[static_cast<std::size_t>(position - 1)], fieldLength);
}

}  // namespace qtv
