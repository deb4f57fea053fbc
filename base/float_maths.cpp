// Square root and remainder computed here; exp, log, log10 and pow bound from
// the system's maths library at the first call of any of them.
#include "base/float_maths.h"

#include <gnu/lib-names.h>

#include <bit>
#include <cstdint>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#else
#include <cmath>
#endif

#include "base/fault.h"
#include "base/shared_library.h"

namespace os {

namespace {

constexpr int kInternalError = 2;

constexpr uint64_t kSignBit = uint64_t(1) << 63;
constexpr uint64_t kHiddenBit = uint64_t(1) << 52;
constexpr uint64_t kFractionBits = kHiddenBit - 1;
constexpr int kExponentAll = 0x7FF;
constexpr uint64_t kInfinity = uint64_t(kExponentAll) << 52;

// The significand with its leading bit at bit 52 and the exponent that goes
// with it (1 for the smallest normal; below for a subnormal).
void unpack(uint64_t magnitude, uint64_t& significand, int& exponent) {
  exponent = int(magnitude >> 52);
  significand = magnitude & kFractionBits;
  if (exponent != 0) {
    significand |= kHiddenBit;
    return;
  }
  int shift = std::countl_zero(significand) - 11;
  significand <<= shift;
  exponent = 1 - shift;
}

using Unary = double (*)(double);
using Binary = double (*)(double, double);

struct MathsLibrary {
  Unary exp = nullptr;
  Unary log = nullptr;
  Unary log10 = nullptr;
  Binary pow = nullptr;
};

template <typename Function>
Function bound(void* library, const char* name) {
  void* address = library_symbol(library, name);
  if (address == nullptr) raise_fault(kInternalError, (std::string(LIBM_SO ": no ") + name).c_str());
  return reinterpret_cast<Function>(address);
}

// The library stays loaded until the process ends.
MathsLibrary bind_library() {
  std::string error;
  void* library = library_open(LIBM_SO, error);
  if (library == nullptr) raise_fault(kInternalError, error.c_str());
  MathsLibrary maths;
  maths.exp = bound<Unary>(library, "exp");
  maths.log = bound<Unary>(library, "log");
  maths.log10 = bound<Unary>(library, "log10");
  maths.pow = bound<Binary>(library, "pow");
  return maths;
}

const MathsLibrary& maths_library() {
  static const MathsLibrary maths = bind_library();
  return maths;
}

}  // namespace

double square_root(double x) {
#if defined(__SSE2__)
  return _mm_cvtsd_f64(_mm_sqrt_sd(_mm_setzero_pd(), _mm_set_sd(x)));
#else
  return std::sqrt(x);
#endif
}

double truncated_remainder(double x, double y) {
  uint64_t bitsX = std::bit_cast<uint64_t>(x);
  uint64_t bitsY = std::bit_cast<uint64_t>(y);
  uint64_t sign = bitsX & kSignBit;
  uint64_t magnitudeX = bitsX & ~kSignBit;
  uint64_t magnitudeY = bitsY & ~kSignBit;
  // The invalid cases give the NaN the hardware makes of them, or the NaN operand.
  if (magnitudeY == 0 || int(magnitudeX >> 52) == kExponentAll || magnitudeY > kInfinity) return (x * y) / (x * y);
  if (magnitudeX < magnitudeY) return x;
  if (magnitudeX == magnitudeY) return std::bit_cast<double>(sign);

  uint64_t significandX, significandY;
  int exponentX, exponentY;
  unpack(magnitudeX, significandX, exponentX);
  unpack(magnitudeY, significandY, exponentY);
  // Long division by bits: what is left of x stays below 2y, so the shifted
  // remainder fits in 54 bits and every step is exact.
  for (; exponentX > exponentY; --exponentX) {
    if (significandX >= significandY) significandX -= significandY;
    significandX <<= 1;
  }
  if (significandX >= significandY) significandX -= significandY;
  if (significandX == 0) return std::bit_cast<double>(sign);

  int shift = std::countl_zero(significandX) - 11;
  significandX <<= shift;
  exponentX -= shift;
  uint64_t magnitude;
  if (exponentX > 0) {
    magnitude = (uint64_t(exponentX) << 52) | (significandX & kFractionBits);
  } else {
    // Below the normal range; the bits shifted out are zeros, as the
    // remainder is smaller than y and a multiple of its last bit.
    magnitude = significandX >> (1 - exponentX);
  }
  return std::bit_cast<double>(sign | magnitude);
}

double exponential(double x) { return maths_library().exp(x); }
double natural_log(double x) { return maths_library().log(x); }
double common_log(double x) { return maths_library().log10(x); }
double power(double x, double y) { return maths_library().pow(x, y); }

}  // namespace os
