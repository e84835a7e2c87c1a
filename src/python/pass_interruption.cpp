/*
 * Asks Python, after each block of the pass, whether a signal is pending.
 */
#include "python/pass_interruption.h"

namespace qtv {

void PassInterruption::advance(std::uint64_t) {
  const pybind11::gil_scoped_acquire gil;
  if (PyErr_CheckSignals() != 0) throw PassInterrupted{};
}

}  // namespace qtv
