#pragma once
// A dialog facility without a window: it keeps every control's value in memory and plays a
// script of user actions, one attempt per runModal(). It drives the extract subcommand and the
// tests, so it runs the control handlers exactly where a user's change would run them.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "dialog/dialog_facility.h"
#include "ui/form_model.h"
#include "user_actions.h"

namespace qtv {


// One control as the user sees it.
struct ControlState {
  ControlKind kind = ControlKind::StaticText;
  std::string text;
  bool checked = false;
  bool enabled = true;
  std::vector<std::string> items;
  std::vector<std::int32_t> selectedPositions;  // ascending

  bool operator==(const ControlState&) const = default;
};
// Every addressable control of a dialog, by id.
using FormState = std::map<int, ControlState>;

class ScriptedDialog : public DialogFacility {
 public:
  // runModal() plays attempts[0], then attempts[1], ...; with no attempt left the user closes
  // the dialog (kDialogCancel). An attempt that ends without a press closes it the same way.
  // openFails: the dialog can never be opened. The parser reads the texts of TypeSelection.
  ScriptedDialog() = default;
  explicit ScriptedDialog(std::vector<DialogScript> attempts, bool openFails = false,
                          ListSelectionParser parser = {});

  // A control id the form lacks, a control of the wrong kind, or a call without an open form
  // is a fault of the program under test: std::logic_error.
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

  // The script of one more attempt, played after those given so far.
  void addAttempt(DialogScript script) { attempts_.push_back(std::move(script)); }
  // Plays one action on the open form at once, as the user would while the dialog is shown;
  // the button id when the action closes the dialog.
  std::optional<int> act(const UserAction& action);

  // What a test looks at afterwards.
  bool isOpen() const { return model_.isOpen(); }
  int openCount() const { return openCount_; }
  int releaseCount() const { return releaseCount_; }
  // The form as it stood when each runModal() began, one entry per call.
  const std::vector<FormState>& formsShown() const { return formsShown_; }
  // The control id of every handler run, in order.
  const std::vector<int>& handlerRuns() const { return handlerRuns_; }
  // The current form (empty once released).
  FormState form();

 private:
  FormControl& control(int controlId);
  FormControl& control(int controlId, ControlKind kind);
  std::size_t itemIndex(const FormControl& list, std::int32_t position) const;
  std::optional<int> type(const user::TypeText& typing);
  std::optional<int> toggle(const user::ToggleItem& toggle);
  std::optional<int> select(int listId, const std::vector<std::int32_t>& positions);
  std::optional<int> selectNodes(const user::SelectNodes& selection);
  std::optional<int> typeSelection(const user::TypeSelection& typing);

  std::vector<DialogScript> attempts_;
  std::size_t nextAttempt_ = 0;
  bool openFails_ = false;
  ListSelectionParser parser_;
  int openCount_ = 0;
  int releaseCount_ = 0;
  FormModel model_;
  std::vector<FormState> formsShown_;
  std::vector<int> handlerRuns_;
};

}  // namespace qtv
