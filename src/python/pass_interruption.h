#pragma once
// Ctrl-C during a pass that runs without the GIL. Python keeps SIGINT (the module installs no
// handler: the program's, which end the process, would end the interpreter), so between blocks
// the pass takes the GIL for a moment and asks Python whether a signal came. If one did, the
// pass ends with PassInterrupted, its temporaries removed as for any error, and the caller,
// holding the GIL again, raises what Python's handler raised (KeyboardInterrupt).
#include <cstdint>

#include <pybind11/pybind11.h>

#include "extraction/extraction_pass.h"

namespace qtv {

struct PassInterrupted {};

class PassInterruption final : public PassProgress {
 public:
  void begin(std::uint64_t) override {}
  // Throws PassInterrupted when Python's handler of a signal raised an exception.
  void advance(std::uint64_t) override;
};

// Runs `pass` with the GIL released, checking for signals between its blocks.
template <typename Pass>
auto withoutGil(Pass pass) {
  PassInterruption interruption;
  try {
    const pybind11::gil_scoped_release release;
    return pass(interruption);
  } catch (const PassInterrupted&) {
    throw pybind11::error_already_set();
  }
}

}  // namespace qtv
