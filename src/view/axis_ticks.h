#pragma once
// The labelled ticks of a plot axis: round values (1, 2 or 5 times a power of ten apart), at
// least three of them over any finite range, with texts that fit the axis's margin.
#include <QString>
#include <vector>

namespace qtv {

struct AxisTick {
  double value;
  QString text;
};

// The ticks from v0 to v1 (v0 < v1, both finite): about `wanted` of them and never fewer than
// three. Their texts are plain decimals ("0.25", "-1200") while those take at most nine
// characters, otherwise in exponent form with the digits the step needs ("1.5e-30", "2e38",
// and "0").
std::vector<AxisTick> axisTicks(double v0, double v1, int wanted);

}  // namespace qtv
