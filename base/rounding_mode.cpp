// The rounding-mode calls of the C++ runtime's number reading, as the few
// instructions they are, so a program that reads numbers does not load the
// maths library for them. They keep the C library's meaning: the x87 control
// word and the SSE control register round alike, and the mode read is the
// x87 one.
#include <cfenv>

#if defined(__x86_64__)

namespace {

constexpr unsigned kRoundingBits = 0xC00;  // in the x87 control word
constexpr int kSseRoundingShift = 3;       // the same two bits, 3 higher in MXCSR

unsigned short x87_control() {
  unsigned short word;
  __asm__ volatile("fnstcw %0" : "=m"(word));
  return word;
}

}  // namespace

extern "C" int fegetround() noexcept { return int(x87_control() & kRoundingBits); }

extern "C" int fesetround(int mode) noexcept {
  if ((unsigned(mode) & ~kRoundingBits) != 0) return 1;
  unsigned short word = (x87_control() & ~kRoundingBits) | unsigned(mode);
  __asm__ volatile("fldcw %0" : : "m"(word));
  unsigned sse;
  __asm__ volatile("stmxcsr %0" : "=m"(sse));
  sse = (sse & ~(kRoundingBits << kSseRoundingShift)) | (unsigned(mode) << kSseRoundingShift);
  __asm__ volatile("ldmxcsr %0" : : "m"(sse));
  return 0;
}

#endif
