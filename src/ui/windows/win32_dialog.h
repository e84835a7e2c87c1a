#pragma once
// The dialog facility on Windows: a dialog box built at run time from an in-memory dialog
// template made from the program's template table, run in a modal loop of its own.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "ui/windows/windows_api.h"

#include "dialog/dialog_facility.h"
#include "ui/form_model.h"
#include "ui/list_growth.h"

namespace qtv {

// open() creates the dialog hidden, with every control, so the set operations work on the real
// controls before runModal shows it. The dialog manager handles Tab, Enter (OK, the default
// button) and Escape (Cancel). The window may be made larger, never smaller than the template:
// the template's first list grows with it and a line under the list counts its selected items
// (list_growth.h). A list box's context menu selects every item, none, or, with a parser, the
// items a typed text names ("Select nodes..."), each as one change of the selection.
class Win32Dialog final : public DialogFacility {
 public:
  explicit Win32Dialog(ListSelectionParser parser = {});
  ~Win32Dialog() override;
  Win32Dialog(const Win32Dialog&) = delete;
  Win32Dialog& operator=(const Win32Dialog&) = delete;

  bool open(const DialogTemplate& dialogTemplate) override;
  void setHandler(int controlId, ControlHandler handler) override;
  void setText(int controlId, std::string_view text) override;
  void setChecked(int controlId, bool checked) override;
  void setEnabled(int controlId, bool enabled) override;
  void setItemCount(int listId, std::int32_t n) override;
  void setItemText(int listId, std::int32_t position, std::string_view text) override;
  int runModal() override;
  void release() override;
  std::string getText(int controlId, std::size_t fieldLength) override;
  bool getChecked(int controlId) override;
  std::int32_t getSelectedItem(int listId, std::int32_t k) override;
  std::string getItemText(int listId, std::int32_t position, std::size_t fieldLength) override;

  // The open dialog and its controls, for tests; nullptr when there is none.
  HWND window() const { return dialog_; }
  HWND control(int controlId) const;
  // The line under the list that grows; nullptr when there is none.
  HWND countLine() const { return countLine_; }

 private:
  struct Control {
    ControlTemplate source;
    HWND window;
  };
  // What a list box shows: the dialog draws the items from these texts.
  struct ListItems {
    std::vector<std::string> texts;
    ItemSelection selection;
  };

  static INT_PTR CALLBACK dialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  bool handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void onCommand(int controlId, int code);
  void drawItem(const DRAWITEMSTRUCT& item) const;
  void showListMenu(int listId, LPARAM at);
  // Makes the items at these 0-based indexes the whole selection; the handler runs when it
  // changed, as for any change the user makes.
  void userSelects(int listId, const std::vector<std::size_t>& indexes);
  void userChanged(int controlId) const;
  // Places every control for the window's present size (grownPlace).
  void layOut() const;
  // The smallest window that holds the template's form.
  SIZE minimumSize() const;
  void showSelectedCount(int listId);
  // A place in dialog units, in the dialog's pixels.
  FormRect pixels(FormRect place) const;
  const Control* find(int controlId, ControlKind kind) const;
  ListItems* items(int listId);

  ListSelectionParser parser_;
  HWND dialog_ = nullptr;
  std::vector<Control> controls_;  // template order
  FormRect templateSize_{};        // dialog units
  const Control* grownList_ = nullptr;  // in controls_
  HWND countLine_ = nullptr;
  std::unordered_map<int, ControlHandler> handlers_;
  std::unordered_map<int, ListItems> lists_;
  // Set while the program itself changes a control, whose notifications are then no user change.
  bool programChanging_ = false;
  std::optional<int> closedWith_;
};

}  // namespace qtv
