#pragma once
// A whole platform without a user, on the machine's file system: the scripted backends with the
// POSIX file system (the Windows one in the Windows build), for tests that run whole sequences
// in-process.
#include <memory>
#include <vector>

#include "dialog/node_selection.h"
#include "dialog/run_platform.h"
#include "machine_file_system.h"
#include "scripted_dialog.h"
#include "scripted_platform.h"

namespace qtv {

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
