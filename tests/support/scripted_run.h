#pragma once
// A whole platform without a user, on the machine's file system: the scripted backends with the
// POSIX file system (the Windows one in the Windows build), for tests that run whole sequences
// in-process.
#include <memory>
#include <vector>

#include "dialog/node_selection.h"
#include "platform/platform.h"
#include "machine_file_system.h"
#include "ui/scripted/scripted_dialog.h"
#include "ui/scripted/scripted_platform.h"

namespace qtv {

// A dialog without a window in which a script plays the user's part, as main makes it for
// extract, peaks and plot.
inline std::unique_ptr<DialogFacility> scriptedDialog(DialogScript script) {
  return std::make_unique<ScriptedDialog>(std::vector<DialogScript>{std::move(script)}, false, selectedPositions);
}

// Keep it in place while platform() is in use: the Platform refers to its members.
struct ScriptedPlatform {
  RecordingConsole console;
  ScriptedFileOpenBox fileOpenBox;
  ScriptedMessageBox messageBox;
  ScriptedDialog dialog;
  test::MachineFileSystem files{};

  Platform platform() { return Platform{console, fileOpenBox, messageBox, dialog, files}; }
};

}  // namespace qtv
