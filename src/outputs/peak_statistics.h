#pragma once
// The figures engineers read off one history: its maximum, minimum and largest magnitude with
// the time of the first step where each occurs, and its RMS over the window, all over the
// finite values; the values that are not finite (NaN, infinities) are counted apart.
#include <cstdint>

#include "text/float_bits.h"

namespace qtv {

class PeakStatistics {
 public:
  // One visited step, in step order. Values are compared by their bits and squared from their
  // exact doubles, so a subnormal value counts as itself in the flush-to-zero mode the program
  // runs in. The sum of squares is kept in double so a long window of single-precision values
  // loses nothing that shows in the RMS.
  void add(float time, float value) {
    ++count_;
    if (!isFiniteValue(value)) {
      ++notFiniteCount_;
      return;
    }
    const bool first = finiteCount() == 1;
    const std::int32_t key = orderKey(value);
    if (first || key > orderKey(maximum_)) maximum_ = value, maximumTime_ = time;
    if (first || key < orderKey(minimum_)) minimum_ = value, minimumTime_ = time;
    const float magnitude = magnitudeOf(value);
    if (first || orderKey(magnitude) > orderKey(peak_)) peak_ = magnitude, peakValue_ = value, peakTime_ = time;
    const double exact = exactDouble(value);
    sumOfSquares_ += exact * exact;
  }

  // Steps seen, and those of them whose value was not finite.
  std::int64_t count() const { return count_; }
  std::int64_t notFiniteCount() const { return notFiniteCount_; }
  // The other figures mean something only when this is above 0.
  std::int64_t finiteCount() const { return count_ - notFiniteCount_; }
  float maximum() const { return maximum_; }
  float maximumTime() const { return maximumTime_; }
  float minimum() const { return minimum_; }
  float minimumTime() const { return minimumTime_; }
  float peak() const { return peak_; }  // the largest |value|
  float peakValue() const { return peakValue_; }  // the value whose magnitude that is
  float peakTime() const { return peakTime_; }
  double rms() const;

 private:
  std::int64_t count_ = 0, notFiniteCount_ = 0;
  float maximum_ = 0, maximumTime_ = 0;
  float minimum_ = 0, minimumTime_ = 0;
  float peak_ = 0, peakValue_ = 0, peakTime_ = 0;
  double sumOfSquares_ = 0;
};

}  // namespace qtv
