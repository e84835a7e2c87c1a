#pragma once
// Whether standard output can be redrawn in place: a terminal that takes the escape sequences
// moving the cursor up and erasing. A Windows console takes them only while its virtual
// terminal processing is on.
namespace qtv {

// True when standard output is a terminal that takes those sequences. On Windows the first call
// turns the console's virtual terminal processing on, and the console's old mode is put back
// however the process ends (its end, a fatal error, Ctrl-C, Ctrl-Break, the window closed).
// False when standard output is not a terminal, or a console that cannot take the sequences
// (before Windows 10): the output is then the plain one of a pipe.
bool standardOutputRedrawsInPlace();

}  // namespace qtv
