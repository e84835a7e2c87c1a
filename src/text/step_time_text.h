#pragma once
// The time of a step as people read it, in every output but the history files (whose fixed
// layout shows the single-precision time): step x DT, computed in decimal from DT's shortest
// text, with no more decimals than DT has. At DT 0.005 step 20 is "0.1" and step 1737 is
// "8.685", where float(20) * DT is 0.099999994 and float(1737) * DT is 8.684999.
#include <cstdint>
#include <string>

namespace qtv {

// The times of the steps of one run: DT read once, for outputs that write a time per line.
class StepTimes {
 public:
  explicit StepTimes(float DT);
  // Appends stepTimeText(step, DT) to `out`.
  void append(std::int64_t step, std::string& out) const;
  std::string text(std::int64_t step) const {
    std::string out;
    append(step, out);
    return out;
  }

 private:
  float DT_;
  bool decimal_ = false;  // DT is finite and above 0: digits_ x 10^exponent_
  std::uint64_t digits_ = 0;
  int exponent_ = 0;
};

// step x DT: "0", "0.1", "8.685", "5000000" (DT 0.005, steps 0, 20, 1737, 10^9). Trailing zeros
// after the point go. Fixed form while that takes at most 24 characters, exponent form beyond
// ("1.737e-27" at DT 1e-30). A DT that is not finite or not above 0, and a product beyond 64
// bits, give readableText of step x DT in double. Every finite result is a valid JSON number.
inline std::string stepTimeText(std::int64_t step, float DT) { return StepTimes(DT).text(step); }

// A time the program computed as float(step) * DT, or any other time of the run's axis, as the
// text of the time of the nearest step: timeText(8.684999f, 0.005f) is "8.685". The nearest
// step is found in double, exact while the step is below 2^23 (the float time of a later step
// may already lie nearer another step's). A time that is not finite, or a DT that is not finite
// or not above 0, gives readableText(time).
std::string timeText(double time, float DT);

}  // namespace qtv
