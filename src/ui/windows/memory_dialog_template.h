#pragma once
// A dialog template in memory, as the dialog manager takes it (DLGTEMPLATE and its items),
// built from the program's own template table: positions and sizes in dialog units as they
// stand, the template's font, each control with the window class and styles of its kind.
#include <vector>

#include "ui/windows/windows_api.h"

#include "dialog/dialog_facility.h"

namespace qtv {

// The styles a control of this kind is created with (list boxes: multiple selection, drawn by
// the dialog from the texts it keeps, so a list of any length fills at once).
DWORD controlStyle(const ControlTemplate& control);

// A pop-up dialog with title bar, close box, modal frame and a sizing border, centred on the
// screen, not yet visible. The words are aligned as the dialog manager needs when the vector's
// data is.
std::vector<WORD> memoryDialogTemplate(const DialogTemplate& dialogTemplate);

}  // namespace qtv
