#pragma once
// The progress of `qtv extract` on a terminal: one line on standard error, redrawn in place
// ("\r 42%   512.3 MB/s   0:07 left"), erased at the end.
#include <cstdint>
#include <functional>
#include <ostream>

#include "extraction/extraction_pass.h"

namespace qtv {

class ProgressLine final : public PassProgress {
 public:
  // `seconds` tells the time since any fixed start.
  ProgressLine(std::ostream& out, std::function<double()> seconds);
  // Erases the line, so that what follows starts on a clean line.
  ~ProgressLine() override { erase(); }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void begin(std::uint64_t totalBytes) override;
  // Redraws the line at most four times a second.
  void advance(std::uint64_t bytesRead) override;
  // Takes the line away until the next redraw (before other lines are written).
  void erase();

 private:
  void draw(double now);

  std::ostream& out_;
  std::function<double()> seconds_;
  double start_ = 0;
  double lastDraw_ = 0;
  std::uint64_t total_ = 0;
  std::uint64_t done_ = 0;
  std::size_t drawnWidth_ = 0;
};

}  // namespace qtv
