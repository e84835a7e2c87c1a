#include "view/axis_ticks.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace qtv {
namespace {

constexpr int kPlainCharacters = 9;

// A step of factor * 10^exponent, factor 1, 2 or 5.
struct TickStep {
  int factor;
  int exponent;
  double value() const { return factor * std::pow(10.0, exponent); }
  TickStep smaller() const {
    return factor == 5 ? TickStep{2, exponent} : factor == 2 ? TickStep{1, exponent} : TickStep{5, exponent - 1};
  }
};

// The smallest step that cuts `span` into at most `count` parts.
TickStep firstStep(double span, int count) {
  const double raw = span / count;
  const int exponent = static_cast<int>(std::floor(std::log10(raw)));
  for (int factor : {1, 2, 5}) {
    if (TickStep{factor, exponent}.value() >= raw) return {factor, exponent};
  }
  return {1, exponent + 1};
}

std::vector<double> tickValues(double v0, double v1, double step) {
  std::vector<double> values;
  // A tick on an end of the range stays, whatever the rounding of the division.
  const double first = std::ceil(v0 / step - 1e-9), last = std::floor(v1 / step + 1e-9);
  for (double k = first; k <= last && values.size() < 1000; ++k) values.push_back(k * step);
  return values;
}

QString charsText(double value, std::chars_format format, int precision) {
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, value, format, precision).ptr;
  return QString::fromLatin1(text, static_cast<int>(end - text));
}

// "1.5e-05" as "1.5e-5", "2e+38" as "2e38".
QString exponentText(double value, int precision) {
  QString text = charsText(value, std::chars_format::scientific, precision);
  const auto e = text.indexOf('e');
  QString exponent = text.mid(e + 1);
  const bool negative = exponent.startsWith('-');
  exponent.remove(0, 1);
  while (exponent.size() > 1 && exponent.startsWith('0')) exponent.remove(0, 1);
  return text.left(e + 1) + (negative ? "-" : "") + exponent;
}

}  // namespace

std::vector<AxisTick> axisTicks(double v0, double v1, int wanted) {
  TickStep step = firstStep(v1 - v0, std::max(2, wanted));
  std::vector<double> values = tickValues(v0, v1, step.value());
  while (values.size() < 3) {
    step = step.smaller();
    values = tickValues(v0, v1, step.value());
  }
  const double stepValue = step.value();
  // Zero where rounding left a trace of it.
  for (double& value : values) {
    if (std::fabs(value) < stepValue / 2) value = 0;
  }
  const int decimals = std::max(0, -step.exponent);
  bool plain = decimals <= kPlainCharacters;
  for (double value : values) plain = plain && charsText(value, std::chars_format::fixed, decimals).size() <= kPlainCharacters;
  const double largest = std::max(std::fabs(values.front()), std::fabs(values.back()));
  // The digits after the point that tell one tick from the next.
  const int precision = std::max(0, static_cast<int>(std::floor(std::log10(largest))) - step.exponent);
  std::vector<AxisTick> ticks;
  for (double value : values) {
    ticks.push_back({value, plain        ? charsText(value, std::chars_format::fixed, decimals)
                            : value == 0 ? QString("0")
                                         : exponentText(value, precision)});
  }
  return ticks;
}

}  // namespace qtv
