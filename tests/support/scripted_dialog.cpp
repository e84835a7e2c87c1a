/*
 * Implements the dialog facility over an in-memory form model instead of a window. Every setter
 * and getter first looks its control up through control(), which throws std::logic_error for a
 * missing form, an unknown id or the wrong control kind. runModal() records a snapshot of the
 * form, then plays the next scripted attempt action by action through act(). act() dispatches each
 * action variant to a model call that reacts as it would to a user's change. setHandler() wraps
 * each handler so that every run is appended to handlerRuns_. open() must come before any other
 * call, and release() must come before the next open().
 */
#include "scripted_dialog.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "text/fixed_text.h"
#include "platform/program_end.h"
#include "dialog/dialog_facility.h"

namespace qtv {

namespace {

// Merges several lambdas into one visitor, so std::visit in act() can pick the overload that
// matches each action type.
template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};

// Marked noreturn so that callers such as control() need no return statement after the fault; the
// prefix tells script faults apart from other logic errors.
[[noreturn]] void scriptFault(const std::string& what) {
  throw std::logic_error("scripted dialog: " + what);
}

}  // namespace

ScriptedDialog::ScriptedDialog(std::vector<DialogScript> attempts, bool openFails, ListSelectionParser parser)
    : attempts_(std::move(attempts)), openFails_(openFails), parser_(std::move(parser)) {}

// A failing open leaves the model closed and openCount_ unchanged, so later calls fault as "no
// dialog is open".
bool ScriptedDialog::open(const DialogTemplate& dialogTemplate) {
  if (model_.isOpen()) scriptFault("opened twice without release");
  if (openFails_) return false;
  model_.open(dialogTemplate);
  ++openCount_;
  return true;
}

FormControl& ScriptedDialog::control(int controlId) {
  if (!model_.isOpen()) scriptFault("no dialog is open");
  FormControl* found = model_.find(controlId);
  if (found == nullptr) scriptFault("no control " + std::to_string(controlId));
  return *found;
}

// Checks the kind after the id, so an unknown id reports "no control" rather than a kind mismatch.
FormControl& ScriptedDialog::control(int controlId, ControlKind kind) {
  FormControl& found = control(controlId);
  if (found.source.kind != kind) scriptFault("control " + std::to_string(controlId) + " has another kind");
  return found;
}

// Converts a 1-based list position to a vector index and faults when the position is out of range.
// With 5 items, position 3 gives index 2, while 0 and 6 both fault.
std::size_t ScriptedDialog::itemIndex(const FormControl& list, std::int32_t position) const {
  if (position < 1 || static_cast<std::size_t>(position) > list.items.size()) {
    scriptFault("no item " + std::to_string(position) + " in list " + std::to_string(list.source.id));
  }
  return static_cast<std::size_t>(position - 1);
}

void ScriptedDialog::setHandler(int controlId, ControlHandler handler) {
  // Called only to validate the id. An empty handler is passed to the model unwrapped, so nothing
  // is recorded for it.
  control(controlId);
  if (handler) {
    // The wrapper records the changed control id before running the handler, so a handler that
    // throws is still counted.
    handler = [this, handler = std::move(handler)](int changed) {
      handlerRuns_.push_back(changed);
      handler(changed);
    };
  }
  model_.setHandler(controlId, std::move(handler));
}

void ScriptedDialog::setText(int controlId, std::string_view text) {
  control(controlId);
  model_.setText(controlId, text);
}

void ScriptedDialog::setChecked(int controlId, bool checked) {
  control(controlId, ControlKind::CheckBox);
  model_.setChecked(controlId, checked);
}

void ScriptedDialog::setEnabled(int controlId, bool enabled) {
  control(controlId);
  model_.setEnabled(controlId, enabled);
}

void ScriptedDialog::setItemCount(int listId, std::int32_t n) {
  control(listId, ControlKind::ListBox);
  model_.setItemCount(listId, n);
}

void ScriptedDialog::setItemText(int listId, std::int32_t position, std::string_view text) {
  control(listId, ControlKind::ListBox);
  model_.setItemText(listId, position, text);
}

int ScriptedDialog::runModal() {
  if (!model_.isOpen()) scriptFault("runModal without an open dialog");
  // Recorded even when no attempt is left, so formsShown_ gets one entry for every runModal()
  // call.
  formsShown_.push_back(form());
  if (nextAttempt_ == attempts_.size()) return kDialogCancel;
  // A copy: a handler may add attempts.
  const DialogScript script = attempts_[nextAttempt_++];
  // Play stops at the first action that yields a button id; the actions after it in this attempt
  // are never run.
  for (const UserAction& action : script) {
    if (const auto button = act(action)) return *button;
  }
  return kDialogCancel;
}

void ScriptedDialog::release() {
  if (!model_.isOpen()) scriptFault("release without an open dialog");
  model_.release();
  ++releaseCount_;
}

std::string ScriptedDialog::getText(int controlId, std::size_t fieldLength) {
  control(controlId, ControlKind::EditBox);
  return model_.getText(controlId, fieldLength);
}

bool ScriptedDialog::getChecked(int controlId) {
  control(controlId, ControlKind::CheckBox);
  return model_.getChecked(controlId);
}

std::int32_t ScriptedDialog::getSelectedItem(int listId, std::int32_t k) {
  control(listId, ControlKind::ListBox);
  return model_.getSelectedItem(listId, k);
}

std::string ScriptedDialog::getItemText(int listId, std::int32_t position, std::size_t fieldLength) {
  control(listId, ControlKind::ListBox);
  return model_.getItemText(listId, position, fieldLength);
}

// Controls without an id cannot be addressed, so they are left out. The map is keyed by id, so a
// test can look up any addressable control directly.
FormState ScriptedDialog::form() {
  FormState shown;
  for (FormControl& control : model_.controls()) {
    if (control.source.id == kNoControlId) continue;
    ControlState& state = shown[control.source.id];
    state.kind = control.source.kind;
    state.text = control.text;
    state.checked = control.checked;
    state.enabled = control.enabled;
    state.items = control.items;
    state.selectedPositions = control.selection.positions();
  }
  return shown;
}

std::optional<int> ScriptedDialog::type(const user::TypeText& typing) {
  for (const char key : typing.text) {
    // Looked up again for every key: the handler may have changed the form.
    FormControl& box = control(typing.controlId, ControlKind::EditBox);
    // Each key hands the model the whole new text, the old text plus that key, so every key counts
    // as its own change. Typing stops at the first key the model refuses.
    if (!model_.userEdits(box, box.text + key)) break;
  }
  return std::nullopt;
}

std::optional<int> ScriptedDialog::toggle(const user::ToggleItem& toggle) {
  FormControl& list = control(toggle.listId, ControlKind::ListBox);
  model_.userTogglesItem(list, itemIndex(list, toggle.position));
  return std::nullopt;
}

std::optional<int> ScriptedDialog::select(int listId, const std::vector<std::int32_t>& positions) {
  FormControl& list = control(listId, ControlKind::ListBox);
  std::vector<std::size_t> indexes;
  indexes.reserve(positions.size());
  // Every position is validated before the model is touched, so one bad position faults with the
  // selection unchanged.
  for (const std::int32_t position : positions) indexes.push_back(itemIndex(list, position));
  model_.userSelects(list, indexes);
  return std::nullopt;
}

std::optional<int> ScriptedDialog::selectNodes(const user::SelectNodes& selection) {
  const std::vector<std::string>& items = control(selection.listId, ControlKind::ListBox).items;
  std::unordered_map<std::int32_t, std::int32_t> positionOfNode;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Items whose text yields node 0 are left out. emplace keeps the first position when two items
    // show the same node. For example, items "3", "5" and "12" map to {3:1, 5:2, 12:3}, so nodes
    // {12, 3} become positions {3, 1}.
    if (const std::int32_t node = itemNodeNumber(items[i]); node != 0)
      positionOfNode.emplace(node, static_cast<std::int32_t>(i + 1));
  }
  std::vector<std::int32_t> positions;
  positions.reserve(selection.nodes.size());
  for (const std::int32_t node : selection.nodes) {
    const auto found = positionOfNode.find(node);
    if (found == positionOfNode.end()) {
      // Thrown as UsageError rather than through scriptFault, so callers see it as that type and
      // not as std::logic_error.
      throw UsageError("node " + std::to_string(node) + " is not offered by the node list");
    }
    positions.push_back(found->second);
  }
  return select(selection.listId, positions);
}

std::optional<int> ScriptedDialog::typeSelection(const user::TypeSelection& typing) {
  if (!parser_) scriptFault("no selection parser for a typed selection");
  const std::vector<std::string>& items = control(typing.listId, ControlKind::ListBox).items;
  std::vector<std::int32_t> itemNodes;
  itemNodes.reserve(items.size());
  // The parser gets one node per item, in item order, including 0 for items that show none. The
  // positions it returns are checked by select() like any others.
  for (const std::string& item : items) itemNodes.push_back(itemNodeNumber(item));
  return select(typing.listId, parser_(typing.text, itemNodes));
}

std::optional<int> ScriptedDialog::act(const UserAction& action) {
  // Faulting here covers every action type, including the presses, before the visit.
  if (!model_.isOpen()) scriptFault("a user action without an open dialog");
  return std::visit(
      Overloaded{
          [&](const user::TypeText& typing) { return type(typing); },
          [&](const user::ClearText& clearing) -> std::optional<int> {
            // A single userEdits call, so clearing is at most one change however long the text is.
            model_.userEdits(control(clearing.controlId, ControlKind::EditBox), "");
            return std::nullopt;
          },
          [&](const user::ReplaceText& replacing) -> std::optional<int> {
            model_.userEdits(control(replacing.controlId, ControlKind::EditBox), replacing.text);
            return std::nullopt;
          },
          [&](const user::Click& click) -> std::optional<int> {
            model_.userToggles(control(click.controlId, ControlKind::CheckBox));
            return std::nullopt;
          },
          [&](const user::Check& check) -> std::optional<int> {
            FormControl& box = control(check.controlId, ControlKind::CheckBox);
            // Toggles only when the box differs from the wanted state, so a Check that already
            // holds runs no handler.
            if (box.checked != check.checked) model_.userToggles(box);
            return std::nullopt;
          },
          [&](const user::ToggleItem& item) { return toggle(item); },
          [&](const user::SelectItems& selection) { return select(selection.listId, selection.positions); },
          [&](const user::SelectAll& selection) {
            // Builds the positions 1..n of the current items, so select() replaces the whole
            // selection in one change.
            std::vector<std::int32_t> every(control(selection.listId, ControlKind::ListBox).items.size());
            for (std::size_t i = 0; i < every.size(); ++i) every[i] = static_cast<std::int32_t>(i + 1);
            return select(selection.listId, every);
          },
          [&](const user::SelectNodes& selection) { return selectNodes(selection); },
          [&](const user::TypeSelection& typing) { return typeSelection(typing); },
          [](const user::PressOk&) -> std::optional<int> { return kDialogOk; },
          [](const user::PressCancel&) -> std::optional<int> { return kDialogCancel; },
          [](const user::FailModal&) -> std::optional<int> { return kDialogFailed; },
      },
      action);
}

}  // namespace qtv
