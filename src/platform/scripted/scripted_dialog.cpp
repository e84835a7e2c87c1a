/*
 * Plays scripted user actions against a dialog built from a template, and records what the code
 * driving it saw and did. `open` builds one control per addressable template item; `runModal`
 * snapshots the form into `formsShown_`, then plays the next attempt's actions until one presses a
 * button. Each change a user action makes runs that control's handler, if any, and logs the
 * control id in `handlerRuns_`. A list's selection is kept as per-item flags; the sorted positions
 * are rebuilt from them only when they are asked for after a change. Mistakes in the script or in
 * how the dialog is driven throw `std::logic_error`, while a node the list does not offer is the
 * run's own `UsageError`.
 */
#include "platform/scripted/scripted_dialog.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "text/fixed_text.h"
#include "platform/program_end.h"

namespace qtv {

namespace {

// Lets `std::visit` in `play` take one lambda per action type.
template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};

// A `logic_error`, not one of the `ProgramEnd` types, so a broken script cannot pass for one of
// the run's orderly ends.
[[noreturn]] void scriptFault(const std::string& what) {
  throw std::logic_error("scripted dialog: " + what);
}

// Turns flags into 1-based positions in ascending order; for example {false, true, true} gives {2,
// 3}.
std::vector<std::int32_t> positionsOf(const std::vector<bool>& selected) {
  std::vector<std::int32_t> positions;
  for (std::size_t i = 0; i < selected.size(); ++i) {
    if (selected[i]) positions.push_back(static_cast<std::int32_t>(i + 1));
  }
  return positions;
}

// The node number an item shows; nullopt for an item that shows none.
std::optional<std::int32_t> itemNode(std::string_view text) {
  // On an all-blank item `find_first_not_of` returns npos, which `min` clamps to the size, so the
  // text becomes empty, `from_chars` fails and the item shows no node.
  text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
  text = withoutTrailingBlanks(text);
  std::int32_t node = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), node);
  // The digits must fill the trimmed text: " 12 " gives 12, while "12 a" gives nullopt because
  // `end` stops after "12".
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return node;
}

}  // namespace

// With `openFails` set, every `open` returns false and builds nothing.
ScriptedDialog::ScriptedDialog(std::vector<DialogScript> attempts, bool openFails, ListSelectionParser parser)
    : attempts_(std::move(attempts)), openFails_(openFails), parser_(std::move(parser)) {}

bool ScriptedDialog::open(const DialogTemplate& dialogTemplate) {
  if (isOpen_) scriptFault("opened twice without release");
  if (openFails_) return false;
  // Controls are rebuilt from the template on each open, so neither handlers nor state carry over
  // from an earlier dialog.
  controls_.clear();
  for (const ControlTemplate& item : dialogTemplate.controls) {
    // A control without an id cannot be addressed by the code, so it is left out.
    if (item.id == kNoControlId) continue;
    Control& added = controls_[item.id];
    added.state.kind = item.kind;
    // Edit boxes start empty; the other controls show their caption.
    if (item.kind != ControlKind::EditBox) added.state.text = std::string(item.caption);
  }
  isOpen_ = true;
  // `openCount_` and `releaseCount_` let a test check that each open is matched by a release.
  ++openCount_;
  return true;
}

// Every access goes through here, so touching any control while no dialog is open, or an id not in
// the template, is a script fault.
ScriptedDialog::Control& ScriptedDialog::control(int controlId) {
  if (!isOpen_) scriptFault("no dialog is open");
  const auto found = controls_.find(controlId);
  if (found == controls_.end()) scriptFault("no control " + std::to_string(controlId));
  return found->second;
}

ScriptedDialog::Control& ScriptedDialog::control(int controlId, ControlKind kind) {
  Control& found = control(controlId);
  if (found.state.kind != kind) scriptFault("control " + std::to_string(controlId) + " has another kind");
  return found;
}

void ScriptedDialog::setHandler(int controlId, ControlHandler handler) {
  control(controlId).handler = std::move(handler);
}

void ScriptedDialog::setText(int controlId, std::string_view text) {
  control(controlId).state.text = std::string(withoutTrailingBlanks(text));
}

void ScriptedDialog::setChecked(int controlId, bool checked) {
  control(controlId, ControlKind::CheckBox).state.checked = checked;
}

void ScriptedDialog::setEnabled(int controlId, bool enabled) {
  control(controlId).state.enabled = enabled;
}

// A negative count gives an empty list. The items, the flags and the cached positions are all
// reset together, so nothing stays selected.
void ScriptedDialog::setItemCount(int listId, std::int32_t n) {
  Control& list = control(listId, ControlKind::ListBox);
  const auto count = static_cast<std::size_t>(std::max(n, 0));
  list.state.items.assign(count, std::string{});
  list.selected.assign(count, false);
  list.state.selectedPositions.clear();
  list.selectionStale = false;
}

void ScriptedDialog::setItemText(int listId, std::int32_t position, std::string_view text) {
  Control& list = control(listId, ControlKind::ListBox);
  // An out-of-range position is ignored here, whereas `getItemText` treats it as a fault.
  if (position < 1 || static_cast<std::size_t>(position) > list.state.items.size()) return;
  list.state.items[static_cast<std::size_t>(position - 1)] = std::string(text);
}

int ScriptedDialog::runModal() {
  if (!isOpen_) scriptFault("runModal without an open dialog");
  // The snapshot is taken before any action is played, so it records the form as it stood when the
  // modal loop began.
  formsShown_.push_back(form());
  // Each call uses up one attempt. Once they run out, and also when an attempt ends without a
  // button press, the result is Cancel.
  if (nextAttempt_ == attempts_.size()) return kDialogCancel;
  const DialogScript& script = attempts_[nextAttempt_++];
  for (const UserAction& action : script) {
    if (const auto button = play(action)) return *button;
  }
  return kDialogCancel;
}

void ScriptedDialog::release() {
  if (!isOpen_) scriptFault("release without an open dialog");
  controls_.clear();
  isOpen_ = false;
  ++releaseCount_;
}

std::string ScriptedDialog::getText(int controlId, std::size_t fieldLength) {
  return fixedField(control(controlId).state.text, fieldLength);
}

bool ScriptedDialog::getChecked(int controlId) {
  return control(controlId, ControlKind::CheckBox).state.checked;
}

// `k` counts selected items from 1 in ascending position order. With items 2 and 5 selected, k=2
// gives 5 and k=3 gives 0.
std::int32_t ScriptedDialog::getSelectedItem(int listId, std::int32_t k) {
  const std::vector<std::int32_t>& positions = selectedPositions(control(listId, ControlKind::ListBox));
  if (k < 1 || static_cast<std::size_t>(k) > positions.size()) return 0;
  return positions[static_cast<std::size_t>(k - 1)];
}

std::string ScriptedDialog::getItemText(int listId, std::int32_t position, std::size_t fieldLength) {
  const Control& list = control(listId, ControlKind::ListBox);
  if (position < 1 || static_cast<std::size_t>(position) > list.state.items.size()) {
    scriptFault("no item " + std::to_string(position) + " in list " + std::to_string(listId));
  }
  return fixedField(list.state.items[static_cast<std::size_t>(position - 1)], fieldLength);
}

// Positions are computed from the flags directly, because this method is const and the cache may
// be stale.
FormState ScriptedDialog::form() const {
  FormState shown;
  for (const auto& [id, item] : controls_) {
    ControlState& state = shown[id] = item.state;
    if (item.state.kind == ControlKind::ListBox) state.selectedPositions = positionsOf(item.selected);
  }
  return shown;
}

// The cache is rebuilt only after a user action marked it stale; `setItemCount` clears both the
// cache and the flag.
const std::vector<std::int32_t>& ScriptedDialog::selectedPositions(Control& list) {
  if (list.selectionStale) {
    list.state.selectedPositions = positionsOf(list.selected);
    list.selectionStale = false;
  }
  return list.state.selectedPositions;
}

void ScriptedDialog::userChanged(int controlId, Control& changed) {
  // A control without a handler runs nothing and is not logged.
  if (!changed.handler) return;
  handlerRuns_.push_back(controlId);
  changed.handler(controlId);
}

// Replaces the whole selection and runs the handler once, even when the selection is unchanged. A
// position out of range faults before anything changes; a disabled list ignores the action.
void ScriptedDialog::selectOnly(int listId, const std::vector<std::int32_t>& positions) {
  Control& list = control(listId, ControlKind::ListBox);
  if (!list.state.enabled) return;
  std::vector<bool> selected(list.state.items.size(), false);
  for (const std::int32_t position : positions) {
    if (position < 1 || static_cast<std::size_t>(position) > selected.size()) {
      scriptFault("no item " + std::to_string(position) + " in list " + std::to_string(listId));
    }
    selected[static_cast<std::size_t>(position - 1)] = true;
  }
  list.selected = std::move(selected);
  list.selectionStale = true;
  userChanged(listId, list);
}

// Returns the button id when the action ends the modal loop, and nullopt otherwise.
std::optional<int> ScriptedDialog::play(const UserAction& action) {
  return std::visit(
      Overloaded{
          [&](const user::TypeText& typing) -> std::optional<int> {
            Control& box = control(typing.controlId, ControlKind::EditBox);
            if (!box.state.enabled) return std::nullopt;
            // The handler runs once per key and sees the text so far: typing "ab" calls it with
            // "a" and then with "ab".
            for (const char key : typing.text) {
              box.state.text += key;
              userChanged(typing.controlId, box);
            }
            return std::nullopt;
          },
          [&](const user::ClearText& clearing) -> std::optional<int> {
            Control& box = control(clearing.controlId, ControlKind::EditBox);
            // Clearing an empty box is no change, so no handler runs.
            if (!box.state.enabled || box.state.text.empty()) return std::nullopt;
            box.state.text.clear();
            userChanged(clearing.controlId, box);
            return std::nullopt;
          },
          [&](const user::ReplaceText& replacing) -> std::optional<int> {
            Control& box = control(replacing.controlId, ControlKind::EditBox);
            // Replacing the text with the same text is likewise no change.
            if (!box.state.enabled || box.state.text == replacing.text) return std::nullopt;
            box.state.text = replacing.text;
            userChanged(replacing.controlId, box);
            return std::nullopt;
          },
          [&](const user::Click& click) -> std::optional<int> {
            Control& box = control(click.controlId, ControlKind::CheckBox);
            if (!box.state.enabled) return std::nullopt;
            box.state.checked = !box.state.checked;
            userChanged(click.controlId, box);
            return std::nullopt;
          },
          [&](const user::Check& check) -> std::optional<int> {
            // A `Check` becomes a `Click` only when the state differs, so the enabled test and the
            // handler call come from `Click`.
            if (control(check.controlId, ControlKind::CheckBox).state.checked == check.checked) return std::nullopt;
            return play(user::Click{check.controlId});
          },
          [&](const user::ToggleItem& toggle) -> std::optional<int> {
            Control& list = control(toggle.listId, ControlKind::ListBox);
            // The range check comes before the enabled check, so a bad position faults even on a
            // disabled list.
            if (toggle.position < 1 || static_cast<std::size_t>(toggle.position) > list.selected.size()) {
              scriptFault("no item " + std::to_string(toggle.position) + " in list " +
                          std::to_string(toggle.listId));
            }
            if (!list.state.enabled) return std::nullopt;
            list.selected[static_cast<std::size_t>(toggle.position - 1)].flip();
            list.selectionStale = true;
            userChanged(toggle.listId, list);
            return std::nullopt;
          },
          [&](const user::SelectItems& selection) -> std::optional<int> {
            selectOnly(selection.listId, selection.positions);
            return std::nullopt;
          },
          [&](const user::SelectAll& selection) -> std::optional<int> {
            // Builds positions 1 through n, so every item, and only the items, end up selected.
            std::vector<std::int32_t> every(control(selection.listId, ControlKind::ListBox).state.items.size());
            for (std::size_t i = 0; i < every.size(); ++i) every[i] = static_cast<std::int32_t>(i + 1);
            selectOnly(selection.listId, every);
            return std::nullopt;
          },
          [&](const user::SelectNodes& selection) -> std::optional<int> {
            const std::vector<std::string>& items = control(selection.listId, ControlKind::ListBox).state.items;
            // Items that show no node are skipped. If two items show the same node, `emplace`
            // keeps the first one.
            std::unordered_map<std::int32_t, std::int32_t> positionOfNode;
            for (std::size_t i = 0; i < items.size(); ++i) {
              if (const auto node = itemNode(items[i])) {
                positionOfNode.emplace(*node, static_cast<std::int32_t>(i + 1));
              }
            }
            std::vector<std::int32_t> positions;
            positions.reserve(selection.nodes.size());
            for (const std::int32_t node : selection.nodes) {
              const auto found = positionOfNode.find(node);
              if (found == positionOfNode.end()) {
                // A node that the list does not show ends the run as a usage error, with status 2,
                // rather than as a script fault.
                throw UsageError("node " + std::to_string(node) + " is not offered by the node list");
              }
              positions.push_back(found->second);
            }
            selectOnly(selection.listId, positions);
            return std::nullopt;
          },
          [&](const user::TypeSelection& typing) -> std::optional<int> {
            // A typed selection can only be played when a parser was given to the constructor.
            if (!parser_) scriptFault("no selection parser for a typed selection");
            const std::vector<std::string>& items = control(typing.listId, ControlKind::ListBox).state.items;
            std::vector<std::int32_t> itemNodes;
            itemNodes.reserve(items.size());
            // An item that shows no node is passed as 0, so that `itemNodes[i]` stays aligned with
            // item i+1.
            for (const std::string& item : items) itemNodes.push_back(itemNode(item).value_or(0));
            selectOnly(typing.listId, parser_(typing.text, itemNodes));
            return std::nullopt;
          },
          [](const user::PressOk&) -> std::optional<int> { return kDialogOk; },
          [](const user::PressCancel&) -> std::optional<int> { return kDialogCancel; },
          [](const user::FailModal&) -> std::optional<int> { return kDialogFailed; },
      },
      action);
}

}  // namespace qtv
