// `qtv plot` and `qtv view` in a build without Qt (the Windows build): each says in one line
// where pictures are made instead, whatever else its command line holds, and ends with status
// 2. Neither is listed in the help, which says that this build leaves them out.
#include <CLI/CLI.hpp>

#include <string>

#include "window_commands.h"

namespace qtv {

namespace {

Subcommand addLeftOutCommand(CLI::App& app, const std::string& name) {
  const std::string line =
      "this build draws no pictures: they need the Linux build of QTV (or qtv extract --format csv and a spreadsheet)";
  auto* command = app.add_subcommand(name, line)->group("")->allow_extras()->prefix_command();
  return {command, [name, line](Machine& machine) {
            machine.errors << "qtv: " << name << ": " << line << '\n';
            return 2;
          }};
}

}  // namespace

Subcommand addPlotCommand(CLI::App& app) { return addLeftOutCommand(app, "plot"); }

Subcommand addViewCommand(CLI::App& app) { return addLeftOutCommand(app, "view"); }

}  // namespace qtv
