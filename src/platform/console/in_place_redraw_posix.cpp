#include "platform/console/in_place_redraw.h"

#include "platform/console/process_resources.h"

namespace qtv {

// A terminal takes the sequences as it is.
bool standardOutputRedrawsInPlace() { return standardOutputIsTerminal(); }

}  // namespace qtv
