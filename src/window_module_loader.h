#pragma once
// Loading the window module (window_module.h), which lies beside the program's own file.
#include "window_module.h"

namespace qtv {

// The module's table, the module loaded on the first call. Throws FatalError when it cannot be
// loaded: one line naming the module's file and why (the dynamic loader's words, or a module
// of another version of the program).
const WindowModule& loadWindowModule();

}  // namespace qtv
