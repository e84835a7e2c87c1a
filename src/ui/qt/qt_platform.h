#pragma once
// Starting the window system: the Qt application and the three window backends. This header
// holds no Qt type, so the program can use it without depending on Qt's headers.
#include <memory>
#include <string_view>

#include "dialog/dialog_facility.h"
#include "platform/platform.h"

namespace qtv {

// The running application and its three window backends. An interface, so that the program,
// which reaches Qt only through its window module, calls it without linking to the module.
class QtPlatformSession {
 public:
  virtual ~QtPlatformSession() = default;

  virtual FileOpenBox& fileOpenBox() = 0;
  virtual MessageBox& messageBox() = 0;
  virtual DialogFacility& dialog() = 0;
  // Shows a failure that ends the run in a box with the critical icon and OK.
  virtual void showFatalError(std::string_view text) = 0;
};

// Starts Qt for this process (argc and argv as given to main; Qt removes its own options).
// nullptr when there is no display to show windows on (!windowSystemNamed()), when Qt cannot
// start on it, or when an application object already exists. Never aborts the process and
// writes nothing to the console. The session must outlive every use of its backends. The parser, when given, lets
// the dialog's list boxes select items by a typed text.
std::unique_ptr<QtPlatformSession> startQtPlatform(int& argc, char** argv, ListSelectionParser parser = {});

}  // namespace qtv
