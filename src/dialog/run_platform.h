#pragma once
// Everything an interactive run talks to: the console, the file-open box, the message box, the
// dialog facility and the file system, as main picked their backends.
#include "dialog/dialog_facility.h"
#include "platform/file_system.h"
#include "platform/platform.h"

namespace qtv {

// The platform a run talks to.
struct Platform {
  Console& console;
  FileOpenBox& fileOpenBox;
  MessageBox& messageBox;
  DialogFacility& dialog;
  FileSystem& files;
};

}  // namespace qtv
