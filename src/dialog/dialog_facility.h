#pragma once
// The dialog facility: a modal form built from a template of controls, each keeping its value,
// with a handler that runs on the user's changes. The Qt, terminal and Windows front-ends
// implement it; the run parameters dialog is written against it.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qtv {

// ---- Dialog templates: what a dialog facility builds a form from -------------------------

enum class ControlKind { PushButton, StaticText, EditBox, ListBox, GroupBox, CheckBox };

inline constexpr int kNoControlId = -1;

// One control of a template. Positions and sizes are in dialog units: a horizontal unit is a
// quarter of the dialog font's average character width, a vertical unit an eighth of its height.
struct ControlTemplate {
  int id;  // kNoControlId for labels and frames the program never addresses
  ControlKind kind;
  std::string_view caption;
  int x, y, width, height;
  bool defaultButton = false;  // push button pressed by Enter
  bool sunkenBorder = false;   // static text drawn in a sunken frame
  bool wraps = false;          // static text that wraps onto two lines
};

struct DialogTemplate {
  int id;
  std::string_view caption;
  int width, height;  // dialog units
  std::string_view fontName;
  int fontPointSize;
  std::span<const ControlTemplate> controls;  // template order = tab order
};

// value * to / from rounded to the nearest whole number (halves up): how a template's dialog
// units become pixels or character cells.
constexpr int scaled(int value, int to, int from) { return (2 * value * to + from) / (2 * from); }

// Button ids of a closed dialog, as run modal reports them; a template gives its OK and Cancel
// buttons these ids.
inline constexpr int kDialogOk = 1;
inline constexpr int kDialogCancel = 2;
inline constexpr int kDialogFailed = -1;

// Called with the id of the control the user changed.
using ControlHandler = std::function<void(int controlId)>;

// The positions (1-based, ascending) of the list items that a typed selection such as
// "2,5,10-20" or "all" names, given the node number each item shows (0 for an item showing
// none). Throws an exception whose message tells the user what is wrong with the text.
using ListSelectionParser =
    std::function<std::vector<std::int32_t>(std::string_view text, std::span<const std::int32_t> itemNodes)>;

// A modal dialog built from a template that keeps a value for every control. The handler of a
// control runs on the user's changes only (an edit box: every change of its text; a check box:
// a click; a list box: every change of the selection), never for OK and Cancel, never for
// changes made through the set operations, never while the form is being filled.
// List positions are 1-based.
class DialogFacility {
 public:
  virtual ~DialogFacility() = default;
  // Builds the dialog with every control in its template state; false when it cannot.
  virtual bool open(const DialogTemplate& dialogTemplate) = 0;
  virtual void setHandler(int controlId, ControlHandler handler) = 0;
  // Static text: its caption; edit box: its content. Trailing blanks are dropped.
  virtual void setText(int controlId, std::string_view text) = 0;
  virtual void setChecked(int controlId, bool checked) = 0;
  virtual void setEnabled(int controlId, bool enabled) = 0;
  // The list then holds n empty items and no selection.
  virtual void setItemCount(int listId, std::int32_t n) = 0;
  // Replaces the text of item `position`; a position outside 1..n is refused, changing nothing.
  virtual void setItemText(int listId, std::int32_t position, std::string_view text) = 0;
  // Shows the dialog until OK (kDialogOk) or Cancel, the close box or Escape (kDialogCancel);
  // kDialogFailed when it cannot be shown.
  virtual int runModal() = 0;
  virtual void release() = 0;
  // The edit box content, blank-padded or cut to fieldLength.
  virtual std::string getText(int controlId, std::size_t fieldLength) = 0;
  virtual bool getChecked(int controlId) = 0;
  // Position of the k-th selected item in ascending position order; 0 when fewer than k are
  // selected. Asking for k = 1, 2, 3, ... in turn costs constant time per call.
  virtual std::int32_t getSelectedItem(int listId, std::int32_t k) = 0;
  // The item text, blank-padded or cut to fieldLength.
  virtual std::string getItemText(int listId, std::int32_t position, std::size_t fieldLength) = 0;
};

}  // namespace qtv
