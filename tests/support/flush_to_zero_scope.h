#pragma once
// The processor's flush-to-zero mode, which the program sets at its start, for the life of one
// object in a test; the mode before it comes back at its end.
#include "platform/console/floating_point_mode.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace qtv::test {

class FlushToZeroScope {
 public:
#if defined(__x86_64__) || defined(__i386__)
  FlushToZeroScope() : saved_(_mm_getcsr()) { setFlushToZeroMode(); }
  ~FlushToZeroScope() { _mm_setcsr(saved_); }

 private:
  unsigned saved_;
#else
  FlushToZeroScope() { setFlushToZeroMode(); }
#endif
  FlushToZeroScope(const FlushToZeroScope&) = delete;
  FlushToZeroScope& operator=(const FlushToZeroScope&) = delete;
};

// True when the processor now reads a subnormal operand as zero. Volatile operands keep the
// compiler from folding the comparison at build time.
inline bool subnormalsReadAsZero() {
  volatile float smallest = 1e-45f;
  volatile float zero = 0.0f;
  return smallest == zero;
}

}  // namespace qtv::test
