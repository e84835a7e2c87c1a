// One input of the description reader's fuzzer: any bytes as the text of comdin.dat. A
// malformed text must end in a FatalError; anything else (a crash, another exception, a read
// outside a table) is a fault.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "input/analysis_description.h"
#include "platform/program_end.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const qtv::AnalysisDescription description = qtv::parseAnalysisDescription(text, "comdin.dat");
    // The nodes the dialog could offer are looked at, so a table shorter than its counts shows
    // (the first ones only: a model may declare billions).
    volatile std::int32_t offered = 0;
    for (std::int32_t node = 1; node <= std::min(description.nodeCount, 1 << 16); ++node) {
      if (description.hasFreeDof(node)) offered = offered + 1;
    }
  } catch (const qtv::FatalError&) {
  }
  return 0;
}
