#pragma once
// Limits on the histories of a followed run: per quantity (displacement, velocity,
// acceleration), a bound on |value|. The check remembers the first step at which a history of
// its node went beyond its bound, so a diverging run can be stopped as soon as it shows, and
// the first step of each history that did, so a plot can mark where each one crossed.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "extraction/node_sink.h"
#include "extraction/quantity.h"

namespace qtv {

// The quantities a limit may bound, and their names, in the order of QuantityLimits.
inline constexpr Quantity kLimitedQuantities[] = {Quantity::Displacement, Quantity::Velocity, Quantity::Acceleration};
inline constexpr const char* kLimitedQuantityNames[] = {"displacement", "velocity", "acceleration"};

// Indexed 0, 1, 2 = displacement, velocity, acceleration.
using QuantityLimits = std::array<std::optional<float>, 3>;

struct LimitCrossing {
  std::int32_t node = 0;
  int quantity = 0;          // 0, 1, 2 = displacement, velocity, acceleration
  std::size_t direction = 0;  // 0, 1, 2 = x, y, z
  float value = 0;
  float time = 0;
  float limit = 0;
  float DT = 0;  // the run's time step: the time shows as its step's time
};

// "node 12 acceleration x = 10.2 at t = 3.45 s (limit 9.81)", the time in timeText.
std::string limitExceededText(const LimitCrossing& crossing);

// The crossings in the order they happened: by time, and in the order given within one time.
std::vector<LimitCrossing> inTimeOrder(std::vector<LimitCrossing> crossings);

class LimitCheck : public NodeSink {
 public:
  // Checks the limited quantities in `directions` (0, 1, 2 = x, y, z) of a run of time step DT.
  LimitCheck(std::int32_t node, const QuantityLimits& limits, std::vector<std::size_t> directions, float DT)
      : node_(node), limits_(limits), directions_(std::move(directions)), DT_(DT) {}

  // |value| above the limit, an infinity included, crosses it; a NaN has no magnitude and does
  // not.
  void takeStep(const NodeStep& step) override;
  // The first crossing, in step order (and d, v, a, then x, y, z within a step).
  std::optional<LimitCrossing> crossing() const {
    return crossings_.empty() ? std::nullopt : std::optional<LimitCrossing>(crossings_.front());
  }
  // The first crossing of each history that crossed, in that order.
  const std::vector<LimitCrossing>& crossings() const { return crossings_; }

 private:
  std::int32_t node_;
  QuantityLimits limits_;
  std::vector<std::size_t> directions_;
  float DT_;
  std::vector<LimitCrossing> crossings_;
  std::array<std::array<bool, 3>, 3> crossed_{};  // by quantity, direction
};

}  // namespace qtv
