#pragma once
// A 32-bit float read from its bits. The program runs with the processor flushing subnormal
// single-precision operands to zero (setFlushToZeroMode), which turns a subnormal value into 0 in
// every comparison and conversion; these read the value itself, subnormals included.
#include <bit>
#include <cmath>
#include <cstdint>

namespace qtv {

inline bool isFiniteValue(float value) { return (std::bit_cast<std::uint32_t>(value) & 0x7f800000u) != 0x7f800000u; }

inline bool isSubnormal(float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  return (bits & 0x7f800000u) == 0 && (bits & 0x007fffffu) != 0;
}

// |value|, by clearing the sign bit.
inline float magnitudeOf(float value) { return std::bit_cast<float>(std::bit_cast<std::uint32_t>(value) & 0x7fffffffu); }

// For finite values, a < b exactly when orderKey(a) < orderKey(b); -0 and 0 have one key.
inline std::int32_t orderKey(float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const auto magnitude = static_cast<std::int32_t>(bits & 0x7fffffffu);
  return (bits >> 31) != 0 ? -magnitude : magnitude;
}

// The double equal to value. A subnormal float is a normal double, built here from its integer
// significand (a product of two normal doubles, exact) rather than by a conversion.
inline double exactDouble(float value) {
  if (!isSubnormal(value)) return static_cast<double>(value);
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const double magnitude = static_cast<double>(bits & 0x007fffffu) * 0x1p-149;
  return (bits >> 31) != 0 ? -magnitude : magnitude;
}

// The float nearest to value (ties to even), a subnormal one included: a conversion would give 0
// there in the flush-to-zero mode.
inline float nearestFloat(double value) {
  const double magnitude = std::fabs(value);
  if (!(magnitude < 0x1p-126)) return static_cast<float>(value);
  const auto significand = static_cast<std::uint32_t>(std::nearbyint(magnitude * 0x1p149));
  return std::bit_cast<float>(significand | (std::signbit(value) ? 0x80000000u : 0u));
}

}  // namespace qtv
