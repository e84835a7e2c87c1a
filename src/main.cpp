// qtv: with no arguments the interactive run; its subcommands run without a window.
#include <CLI/CLI.hpp>

#include <chrono>
#include <iostream>
#include <vector>

#include "commands/exit_status.h"
#include "commands/extract_command.h"
#include "commands/info_command.h"
#include "commands/peaks_command.h"
#include "extraction/run_pass.h"
#ifdef _WIN32
#include "platform/windows/command_line_arguments.h"
#include "platform/windows/folder_change_notifier.h"
#include "platform/windows/windows_file_system.h"
#else
#include "platform/posix/posix_file_system.h"
#include "platform/posix/inotify_notifier.h"
#endif
#include "platform/termination_cleanup.h"
#include "platform/console/waiting_notifier.h"
#include "platform/open_files.h"
#include "platform/console/console_terminal.h"
#include "platform/console/floating_point_mode.h"
#include "platform/console/in_place_redraw.h"
#include "platform/console/process_resources.h"
#include "platform/console/stdio_console.h"
#include "text/printable_text.h"
#include "interactive_platform.h"
#include "window_commands.h"

namespace {

#ifdef _WIN32
using MachineFileSystem = qtv::WindowsFileSystem;
#else
using MachineFileSystem = qtv::PosixFileSystem;
#endif

// What wakes a follow of `folder`: the system's change notices (inotify, or Windows's change
// notification) where it gives them; where it says nothing (NFS, a network share), the follow
// still looks once a second.
std::unique_ptr<qtv::ChangeNotifier> changeNotifierOf(const std::string& folder) {
  std::unique_ptr<qtv::ChangeNotifier> notifier = qtv::notifierOfFolder(folder);
  if (!notifier) notifier = std::make_unique<qtv::WaitingNotifier>();
  return notifier;
}

// Seconds since the first call.
double secondsSinceStart() {
  static const auto start = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  // The arguments as UTF-8, as every path and text of the program is.
  std::vector<std::string> arguments = qtv::commandLineArguments();
  std::vector<char*> argumentPointers;
  for (auto& argument : arguments) argumentPointers.push_back(argument.data());
  argumentPointers.push_back(nullptr);
  argc = static_cast<int>(arguments.size());
  argv = argumentPointers.data();
#endif
  qtv::useUtf8Console();
  qtv::setFlushToZeroMode();
  qtv::raiseOpenFileLimit();

  CLI::App app{"QTV: motion histories of selected nodes from the results of a dynamic analysis.\n"
               "Without a subcommand it runs interactively: choose the work directory, then the nodes,\n"
               "the time window, the quantities and the directions in the dialog."
#if !QTV_WITH_QT
               "\nThis build has no Qt: 'plot' and 'view', which need it, are left out."
#endif
               ,
               "qtv"};  // the help's usage lines name the program so, wherever it was started from
  app.require_subcommand(0, 1);
  // The same options on every system: on Windows a /-path is a path, never an option.
  app.allow_windows_style_options(false);
  // A plain flag, checked after the parse: CLI11's version flag ends the parse where it stands,
  // so that whatever followed it would be taken without a word.
  bool showVersion = false;
  app.add_flag("--version", showVersion, "Display program version information and exit");
  // Every error line starts with the program's name, then the option or file it concerns; the
  // user's text in it is escaped.
  app.failure_message([](const CLI::App*, const CLI::Error& error) {
    return "qtv: " + qtv::printableText(error.what()) + "\nRun with --help for more information.\n";
  });

  const std::vector<qtv::Subcommand> subcommands{
      qtv::addExtractCommand(app), qtv::addInfoCommand(app), qtv::addPeaksCommand(app),
      qtv::addPlotCommand(app), qtv::addViewCommand(app)};

  try {
    app.parse(argc, argv);
    if (showVersion) {
      if (argc > 2) throw CLI::ExtrasError("--version takes no other argument", CLI::ExitCodes::ExtrasError);
      std::cout << "qtv " << QTV_VERSION << '\n';
      return 0;
    }
  } catch (const CLI::ParseError& error) {
    // --help and --version end with status 0 after their text; a usage error with status 2.
    return app.exit(error) == 0 ? 0 : 2;
  }

  MachineFileSystem files;
  qtv::StdioConsole console(stdin, stdout);
  qtv::StdioConsole notices(stdin, stderr);
  qtv::Machine machine{argc,
                       argv,
                       files,
                       console,
                       notices,
                       std::cout,
                       std::cerr,
                       qtv::outputFilesWithin(qtv::openFilesLeft()),
                       qtv::standardErrorIsTerminal(),
                       qtv::standardOutputIsTerminal(),
                       qtv::standardOutputSize,
                       qtv::standardOutputRedrawsInPlace,
                       changeNotifierOf,
                       secondsSinceStart,
                       qtv::armInterruptionNote};
  qtv::handleInterruptionsFromNowOn();
  return qtv::exitStatus(
      [&] {
        for (const qtv::Subcommand& subcommand : subcommands) {
          if (*subcommand.command) return subcommand.run(machine);
        }
        return qtv::runInteractiveOnThisMachine(argc, argv, files, {.openFiles = machine.outputFileLimit});
      },
      std::cerr);
}
