#pragma once
// The figures engineers read off one history: its maximum, minimum and largest magnitude with
// the time of the first step where each occurs, and its RMS over the window.
#include <cstdint>

namespace qtv {

class PeakStatistics {
 public:
  // One visited step, in step order. The sum of squares is kept in double so a long window of
  // single-precision values loses nothing that shows in the RMS.
  void add(float time, float value) {
    if (count_ == 0 || value > maximum_) maximum_ = value, maximumTime_ = time;
    if (count_ == 0 || value < minimum_) minimum_ = value, minimumTime_ = time;
    const float magnitude = value < 0 ? -value : value;
    if (count_ == 0 || magnitude > peak_) peak_ = magnitude, peakValue_ = value, peakTime_ = time;
    sumOfSquares_ += static_cast<double>(value) * static_cast<double>(value);
    ++count_;
  }

  // Steps seen; the other figures mean something only when it is above 0.
  std::int64_t count() const { return count_; }
  float maximum() const { return maximum_; }
  float maximumTime() const { return maximumTime_; }
  float minimum() const { return minimum_; }
  float minimumTime() const { return minimumTime_; }
  float peak() const { return peak_; }  // the largest |value|
  float peakValue() const { return peakValue_; }  // the value whose magnitude that is
  float peakTime() const { return peakTime_; }
  double rms() const;

 private:
  std::int64_t count_ = 0;
  float maximum_ = 0, maximumTime_ = 0;
  float minimum_ = 0, minimumTime_ = 0;
  float peak_ = 0, peakValue_ = 0, peakTime_ = 0;
  double sumOfSquares_ = 0;
};

}  // namespace qtv
