#pragma once
// Whether the console will outlive the process.

namespace qtv {

// True when the process is alone on its console: the console was opened for it (a start from
// the Explorer) and closes when it ends, rather than being the console of the shell it was
// started from.
bool ownsConsole();

}  // namespace qtv
