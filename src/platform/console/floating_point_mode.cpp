/*
 * Sets the flush-to-zero and denormals-are-zero bits of the SSE control register on x86; other
 * processors are left as they are.
 */
#include "platform/console/floating_point_mode.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace qtv {

void setFlushToZeroMode() {
#if defined(__x86_64__) || defined(__i386__)
  constexpr unsigned kFlushToZero = 0x8000;
  constexpr unsigned kDenormalsAreZero = 0x0040;
  _mm_setcsr(_mm_getcsr() | kFlushToZero | kDenormalsAreZero);
#endif
}

}  // namespace qtv
