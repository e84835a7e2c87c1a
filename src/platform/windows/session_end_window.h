#pragma once
// Logoff and shutdown, as a process that loads user32 is told of them: the console's handler
// gets no CTRL_LOGOFF_EVENT or CTRL_SHUTDOWN_EVENT then, only top-level windows get
// WM_QUERYENDSESSION and WM_ENDSESSION.

namespace qtv {

// Starts a thread with a hidden top-level window of its own that lets the session end and,
// when it ends, calls `atEnd` before the system ends the process. Does nothing where no window
// can be made (no desktop, as in a service).
void watchSessionEnd(void (*atEnd)());

}  // namespace qtv
