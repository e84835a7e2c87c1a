#pragma once
// The subcommands that draw with Qt, `qtv plot` and `qtv view`: they take their choice as the
// other commands do and hand it to the pictures and the viewer, so they sit beside main, above
// both.
#include "commands/subcommand.h"

namespace qtv {

Subcommand addPlotCommand(CLI::App& app);
Subcommand addViewCommand(CLI::App& app);

}  // namespace qtv
