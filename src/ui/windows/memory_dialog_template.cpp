/*
 * Writes a dialog template as a flat vector of 16-bit words in the layout the dialog manager
 * reads: a header with style, control count, size, caption and font, then one item per control
 * with its style, place, id, class atom and caption. TemplateWriter appends the words; classOf and
 * controlStyle choose a control's class and styles from its kind.
 */
#include "ui/windows/memory_dialog_template.h"

#include "ui/windows/control_text.h"
#include "dialog/dialog_facility.h"

namespace qtv {

namespace {

// The predefined window classes, as the template names them by atom.
constexpr WORD kButtonClass = 0x0080;
constexpr WORD kEditClass = 0x0081;
constexpr WORD kStaticClass = 0x0082;
constexpr WORD kListBoxClass = 0x0083;

class TemplateWriter {
 public:
  void word(WORD value) { words_.push_back(value); }
  // Low word first, as a DWORD lies in memory on Windows.
  void dword(DWORD value) {
    word(LOWORD(value));
    word(HIWORD(value));
  }
  // Each text is UTF-16 followed by a terminating zero word.
  void text(std::string_view value) {
    for (const wchar_t c : controlText(value)) word(static_cast<WORD>(c));
    word(0);
  }
  // Every item must start on a 4-byte boundary, counted from the vector's start.
  void alignToDword() {
    if (words_.size() % 2 != 0) word(0);
  }
  std::vector<WORD> take() { return std::move(words_); }

 private:
  std::vector<WORD> words_;
};

WORD classOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::PushButton:
    case ControlKind::GroupBox:
    case ControlKind::CheckBox:
      return kButtonClass;
    case ControlKind::EditBox:
      return kEditClass;
    case ControlKind::ListBox:
      return kListBoxClass;
    case ControlKind::StaticText:
      break;
  }
  // StaticText, and any kind not listed, becomes a static control.
  return kStaticClass;
}

}  // namespace

DWORD controlStyle(const ControlTemplate& control) {
  constexpr DWORD child = WS_CHILD | WS_VISIBLE;
  switch (control.kind) {
    case ControlKind::PushButton:
      return child | WS_TABSTOP | (control.defaultButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    case ControlKind::StaticText:
      return child | WS_GROUP | SS_LEFT | (control.sunkenBorder ? SS_SUNKEN : 0);
    case ControlKind::EditBox:
      return child | WS_BORDER | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;
    case ControlKind::ListBox:
      return child | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_MULTIPLESEL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT |
             LBS_OWNERDRAWFIXED | LBS_NODATA;
    case ControlKind::GroupBox:
      return child | BS_GROUPBOX;
    case ControlKind::CheckBox:
      return child | WS_TABSTOP | BS_AUTOCHECKBOX;
  }
  return child;
}

std::vector<WORD> memoryDialogTemplate(const DialogTemplate& dialogTemplate) {
  TemplateWriter out;
  // DS_SETFONT makes the point size and font name after the caption required; no WS_VISIBLE, so
  // the dialog starts hidden.
  out.dword(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_THICKFRAME | DS_SETFONT | DS_CENTER);
  out.dword(0);  // extended style
  out.word(static_cast<WORD>(dialogTemplate.controls.size()));
  // x and y stay 0; DS_CENTER places the dialog.
  for (const int value : {0, 0, dialogTemplate.width, dialogTemplate.height}) out.word(static_cast<WORD>(value));
  out.word(0);  // no menu
  out.word(0);  // the dialog's own window class
  out.text(dialogTemplate.caption);
  out.word(static_cast<WORD>(dialogTemplate.fontPointSize));
  out.text(dialogTemplate.fontName);
  for (const ControlTemplate& control : dialogTemplate.controls) {
    out.alignToDword();
    out.dword(controlStyle(control));
    out.dword(0);  // extended style
    for (const int value : {control.x, control.y, control.width, control.height}) out.word(static_cast<WORD>(value));
    out.word(static_cast<WORD>(control.id));  // kNoControlId becomes 0xFFFF, as for any unnamed label
    // 0xFFFF says the class follows as an atom, not as a name.
    out.word(0xFFFF);
    out.word(classOf(control.kind));
    out.text(control.caption);
    out.word(0);  // no creation data
  }
  return out.take();
}

}  // namespace qtv
