#include "interactive_platform.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>

#include "dialog/node_selection.h"
#include "commands/run.h"
#include "platform/console/console_message_box.h"
#include "platform/console/stdio_console.h"
#if QTV_WITH_TERMINAL
#include "ui/terminal/terminal_dialog.h"
#include "ui/terminal/terminal_message_box.h"
#include "ui/terminal/terminal_screen.h"
#endif
#ifdef QTV_WITH_QT
#include "platform/program_end.h"
#include "ui/qt/window_system.h"
#include "window_module_loader.h"
#endif
#if QTV_WITH_WIN32
#include "platform/windows/console_owner.h"
#include "ui/windows/win32_dialog.h"
#include "ui/windows/win32_file_open_box.h"
#include "ui/windows/win32_message_box.h"
#include "dialog/run_platform.h"
#endif

namespace qtv {

namespace {

#if !QTV_WITH_WIN32
// Without a display there is no file-open box: the console asks for the folder instead.
class NoFileOpenBox : public FileOpenBox {
 public:
  std::optional<std::string> choose(const FileOpenRequest&) override { return std::nullopt; }
};

// Without a display or a terminal that can show the form the dialog cannot be opened; says
// why, and what runs instead.
class NoDialog : public DialogFacility {
 public:
  NoDialog(std::string reason, std::ostream& errors) : reason_(std::move(reason)), errors_(errors) {}
  bool open(const DialogTemplate&) override {
    errors_ << "qtv: " << reason_
            << "; 'qtv extract WORKDIR --nodes LIST' runs without a window (see 'qtv extract --help')\n";
    return false;
  }
  void setHandler(int, ControlHandler) override {}
  void setText(int, std::string_view) override {}
  void setChecked(int, bool) override {}
  void setEnabled(int, bool) override {}
  void setItemCount(int, std::int32_t) override {}
  void setItemText(int, std::int32_t, std::string_view) override {}
  int runModal() override { return kDialogFailed; }
  void release() override {}
  std::string getText(int, std::size_t fieldLength) override { return std::string(fieldLength, ' '); }
  bool getChecked(int) override { return false; }
  std::int32_t getSelectedItem(int, std::int32_t) override { return 0; }
  std::string getItemText(int, std::int32_t, std::size_t fieldLength) override {
    return std::string(fieldLength, ' ');
  }

 private:
  std::string reason_;
  std::ostream& errors_;
};
#endif

#ifdef QTV_WITH_QT
// Qt's windows, when the environment names a window system and the module that holds them
// loads; a module that does not is said in one line, and the run goes on as without a display.
std::unique_ptr<QtPlatformSession> startWindows(int& argc, char** argv, std::ostream& errors) {
  if (!windowSystemNamed()) return nullptr;
  try {
    return loadWindowModule().startQtPlatform(argc, argv, selectedPositions);
  } catch (const FatalError& failure) {
    errors << "qtv: " << failure.what() << '\n';
    return nullptr;
  }
}
#endif

}  // namespace

int runInteractiveOnThisMachine(int& argc, char** argv, FileSystem& files, const ExtractionBudget& budget) {
  StdioConsole console(stdin, stdout);
  ConsoleErrorStream errors(console);
  ConsoleMessageBox consoleMessageBox(console);
#ifdef QTV_WITH_QT
  if (const auto qt = startWindows(argc, argv, errors)) {
    Platform platform{console, qt->fileOpenBox(), qt->messageBox(), qt->dialog(), files};
    // Started from a desktop, the user may see no console: a failure that ends the run is
    // shown in a box too, after its line on standard error as in every run.
    return runInteractive(platform, errors, [&](std::string_view text) { qt->showFatalError(text); }, budget);
  }
#else
  (void)argc;
  (void)argv;
#endif
#if QTV_WITH_WIN32
  // Windows always has its desktop: its own file-open box, message box and dialog.
  Win32FileOpenBox fileOpenBox;
  Win32MessageBox messageBox;
  Win32Dialog dialog(selectedPositions);
  Platform platform{console, fileOpenBox, messageBox, dialog, files};
  // Started from the Explorer, its console closes as the process ends: a failure that ends the
  // run is shown in a box too. Started from a shell, the shell's console keeps the line.
  return runInteractive(platform, errors, ownsConsole() ? showFatalErrorBox : std::function<void(std::string_view)>(),
                        budget);
#else
  NoFileOpenBox noFileOpenBox;
#if QTV_WITH_TERMINAL
  const auto noTerminal = terminalUnavailable();
  if (!noTerminal) {
    TerminalMessageBox messageBox(consoleMessageBox);
    TerminalDialog dialog(selectedPositions);
    Platform platform{console, noFileOpenBox, messageBox, dialog, files};
    return runInteractive(platform, errors, {}, budget);
  }
  NoDialog dialog(*noTerminal, errors);
#else
  NoDialog dialog("this build of qtv has no dialog window", errors);
#endif
  Platform platform{console, noFileOpenBox, consoleMessageBox, dialog, files};
  return runInteractive(platform, errors, {}, budget);
#endif
}

}  // namespace qtv
