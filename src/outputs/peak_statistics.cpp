/*
 * Takes the RMS over finite values only, 0 before any arrive.
 */
#include "outputs/peak_statistics.h"

#include <cmath>

namespace qtv {

double PeakStatistics::rms() const {
  return finiteCount() == 0 ? 0.0 : std::sqrt(sumOfSquares_ / static_cast<double>(finiteCount()));
}

}  // namespace qtv
