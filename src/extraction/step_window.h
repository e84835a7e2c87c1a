#pragma once
// The walk through the time window. The first step is trunc(tStart / DT), the quotient taken in
// single precision; the walk then goes stepFrequency steps at a time while the step's time,
// float(stepIndex) * DT in single precision and never accumulated, is not above tEnd. A step
// whose time equals tEnd is visited.
//
// The time of a step never decreases with its index (both the conversion and the product round
// monotonically), so the visited steps are exactly the grid steps first, first + f, ... up to
// the last whose time is not above tEnd: they can be counted and found without walking them.
#include <cstdint>
#include <optional>

namespace qtv {

class StepWindow {
 public:
  // Expects stepFrequency >= 1 (the validation guarantees it).
  StepWindow(float tStart, float tEnd, float DT, std::int32_t stepFrequency);

  std::int64_t firstStep() const { return first_; }
  std::int64_t stepFrequency() const { return frequency_; }
  // The i-th visited step (from 0).
  std::int64_t step(std::int64_t i) const { return first_ + i * frequency_; }
  float stepTime(std::int64_t stepIndex) const { return static_cast<float>(stepIndex) * DT_; }
  float DT() const { return DT_; }

  // The same walk from its i-th visited step on.
  StepWindow tail(std::int64_t i) const {
    StepWindow rest = *this;
    rest.first_ = step(i);
    return rest;
  }

  // Whether the walk visits no step at all: the first step's time is above tEnd.
  bool isEmpty() const { return !visits(first_); }
  // How many steps the walk visits up to and including `lastStep`.
  std::int64_t visitedStepsUpTo(std::int64_t lastStep) const;
  // The first visited step after `lastStep`, if the walk gets there.
  std::optional<std::int64_t> firstVisitedAfter(std::int64_t lastStep) const;
  // The steps a results file must hold for the whole walk: 0 .. the last visited step (0 when
  // the walk visits none; INT64_MAX for a walk that never ends, as a file holds no such step).
  std::int64_t stepsToHold() const;

 private:
  bool visits(std::int64_t stepIndex) const { return !(stepTime(stepIndex) > tEnd_); }

  float tEnd_;
  float DT_;
  std::int64_t first_;
  std::int64_t frequency_;
};

}  // namespace qtv
