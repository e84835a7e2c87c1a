#pragma once
#include "extraction/run_pass.h"
#include "platform/file_system.h"

namespace qtv {

// Runs the interactive sequence with the backends this machine offers: windows when there is a
// display, a terminal form when the process has a terminal that can show it (standard input
// and output, or the controlling terminal when they are redirected), otherwise the
// console alone (where the dialog cannot be opened). The run keeps within `budget`. Returns the
// exit status.
int runInteractiveOnThisMachine(int& argc, char** argv, FileSystem& files, const ExtractionBudget& budget);

}  // namespace qtv
