#pragma once
// What a user does to a dialog, as data: a script of these actions plays the user's part in a
// dialog without a window (the extract subcommand, the tests).
#include <cstdint>
#include <string>
#include <variant>
#include <vector>
#include "dialog/dialog_facility.h"

namespace qtv {

namespace user {
// Types the text key by key at the end of the edit box: one change per character.
struct TypeText {
  int controlId;
  std::string text;
};
// Deletes the whole content: one change, none when the box is already empty.
struct ClearText {
  int controlId;
};
// Selects the whole content and types over it: one change, none when the text stays the same.
struct ReplaceText {
  int controlId;
  std::string text;
};
// Toggles a check box.
struct Click {
  int controlId;
};
// Clicks the check box when its state is not the one wanted; nothing otherwise.
struct Check {
  int controlId;
  bool checked;
};
// Toggles the selection of one item (1-based position).
struct ToggleItem {
  int listId;
  std::int32_t position;
};
// Replaces the whole selection in one change, as a range selection does.
struct SelectItems {
  int listId;
  std::vector<std::int32_t> positions;
};
// Selects every item in one change.
struct SelectAll {
  int listId;
};
// Replaces the whole selection, in one change, by the items that show these node numbers. A
// number no item shows is a UsageError: the run cannot give the user what was asked for.
struct SelectNodes {
  int listId;
  std::vector<std::int32_t> nodes;
};
// Types a selection text ("2,5,10-20", "all") into the list's selection box and confirms it:
// the items the dialog's parser names become the whole selection, in one change. A text the
// parser refuses ends the play with the parser's exception.
struct TypeSelection {
  int listId;
  std::string text;
};
struct PressOk {};
struct PressCancel {};
// The facility breaks down while the dialog is shown: runModal() gives kDialogFailed.
struct FailModal {};
}  // namespace user

using UserAction = std::variant<user::TypeText, user::ClearText, user::ReplaceText, user::Click, user::Check,
                                user::ToggleItem, user::SelectItems, user::SelectAll,
                                user::SelectNodes, user::TypeSelection, user::PressOk, user::PressCancel,
                                user::FailModal>;
// The actions of one dialog attempt, from opening to closing.
using DialogScript = std::vector<UserAction>;

}  // namespace qtv
