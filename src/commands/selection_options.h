#pragma once
// The options that choose histories as a user does in the dialog, declared once for extract,
// peaks, plot and view, so their help texts cannot drift apart.
#include "commands/extract_command.h"

namespace CLI {
class App;
}

namespace qtv {

void addSelectionOptions(CLI::App& command, ExtractOptions& selection, bool nodesRequired = true);

}  // namespace qtv
