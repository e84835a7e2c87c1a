/*
 * One attached process means the console is ours alone; two slots suffice, since the call returns
 * the full count even when it exceeds the buffer.
 */
#include "platform/windows/console_owner.h"

#include <windows.h>

namespace qtv {

bool ownsConsole() {
  DWORD processes[2];
  return ::GetConsoleProcessList(processes, 2) == 1;
}

}  // namespace qtv
