/*
 * Shows a modal box asking for a typed selection. askForSelection builds the box from a fixed
 * template and passes a Request to the dialog procedure, which keeps it in the window's user data;
 * OK hands the typed text to the parser, and only an accepted text closes the box and sets the
 * positions returned.
 */
#include "ui/windows/selection_box.h"

#include <array>
#include <exception>

#include "ui/windows/control_text.h"
#include "ui/windows/memory_dialog_template.h"
#include "dialog/dialog_facility.h"

namespace qtv {

namespace {

// Ids of the edit box and of the label that shows the parser's refusal.
constexpr int kSelectionText = 100;
constexpr int kSelectionError = 101;

using enum ControlKind;

constexpr std::array<ControlTemplate, 5> kControls{{
    {kNoControlId, StaticText, "Select nodes: 2,5,10-20\r\nThese nodes replace the nodes selected now.", 7, 7, 186, 18,
     false, false, /*wraps=*/true},
    {kSelectionText, EditBox, "", 7, 28, 186, 12},
    {kSelectionError, StaticText, "", 7, 44, 186, 18, false, false, /*wraps=*/true},
    {kDialogOk, PushButton, "OK", 97, 66, 45, 14, /*defaultButton=*/true},
    {kDialogCancel, PushButton, "Cancel", 148, 66, 45, 14},
}};

constexpr DialogTemplate kTemplate{0, "Select nodes", 200, 87, "MS Sans Serif", 8, kControls};

struct Request {
  const ListSelectionParser& parser;
  std::span<const std::int32_t> itemNodes;
  std::optional<std::vector<std::int32_t>> positions;
};

INT_PTR CALLBACK boxProcedure(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    ::SetWindowLongPtrW(box, DWLP_USER, lParam);
    return TRUE;
  }
  if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return FALSE;
  auto* request = reinterpret_cast<Request*>(::GetWindowLongPtrW(box, DWLP_USER));
  if (LOWORD(wParam) == kDialogCancel) {
    ::EndDialog(box, kDialogCancel);
    return TRUE;
  }
  if (LOWORD(wParam) != kDialogOk || request == nullptr) return FALSE;
  try {
    // If the parser throws, positions stay unset, EndDialog is not reached, and the reason shows
    // under the edit box.
    request->positions = request->parser(windowText(::GetDlgItem(box, kSelectionText)), request->itemNodes);
    ::EndDialog(box, kDialogOk);
  } catch (const std::exception& refused) {
    ::SetDlgItemTextW(box, kSelectionError, controlText(refused.what()).c_str());
  }
  return TRUE;
}

}  // namespace

std::optional<std::vector<std::int32_t>> askForSelection(HWND owner, const ListSelectionParser& parser,
                                                         std::span<const std::int32_t> itemNodes) {
  Request request{parser, itemNodes, std::nullopt};
  // The template and the request live on this stack frame until the modal box has ended.
  const std::vector<WORD> memoryTemplate = memoryDialogTemplate(kTemplate);
  ::DialogBoxIndirectParamW(::GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(memoryTemplate.data()),
                            owner, boxProcedure, reinterpret_cast<LPARAM>(&request));
  return request.positions;
}

}  // namespace qtv
