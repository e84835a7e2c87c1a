#pragma once
// The subcommands that draw with Qt, `qtv plot` and `qtv view`: they take their choice as the
// other commands do and hand it to the pictures and the viewer in the window module
// (window_module.h), so they sit beside main, above both. A build without Qt has them say where
// pictures are made (windowless_commands.cpp).
#include "commands/subcommand.h"

namespace qtv {

Subcommand addPlotCommand(CLI::App& app);
Subcommand addViewCommand(CLI::App& app);

}  // namespace qtv
