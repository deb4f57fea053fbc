// Fixed-point writing of numbers: exact decimal digits of a double, rounded in two steps.
#include "vm/fixed_point.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr uint32_t kChunk = 1000000000;  // nine decimal digits at a time

// A finite nonzero magnitude as m * 2^e with m odd.
struct Binary {
  uint64_t m;
  int e;
};

Binary split(double x) {
  uint64_t bits = std::bit_cast<uint64_t>(x);
  int field = static_cast<int>((bits >> 52) & 0x7ff);
  uint64_t m = bits & ((uint64_t{1} << 52) - 1);
  int e = -1074;
  if (field != 0) {
    m |= uint64_t{1} << 52;
    e = field - 1075;
  }
  int zeros = std::countr_zero(m);
  return {m >> zeros, e + zeros};
}

// Collects the first 18 significant digits of an expansion fed to it from the
// most significant digit down, and where the decimal point falls among them.
struct DigitSink {
  char digits[18];
  int count = 0;
  int point = 0;

  bool full() const { return count == 18; }

  // The integer part's digits, most significant first, no leading zeros.
  void integer(const char* d, int n) {
    point = n;
    for (int i = 0; i < n && count < 18; ++i) digits[count++] = d[i];
  }
  // One digit after the point; zeros before the first significant digit only
  // move the point.
  void fraction(int d) {
    if (count == 0 && d == 0) {
      --point;
      return;
    }
    if (count < 18) digits[count++] = static_cast<char>('0' + d);
  }
  void fraction_chunk(uint32_t chunk) {
    char d[9];
    for (int i = 8; i >= 0; --i, chunk /= 10) d[i] = static_cast<char>('0' + chunk % 10);
    for (int i = 0; i < 9 && !full(); ++i) fraction(d[i] - '0');
  }
  int finish(char out[18]) {
    std::memcpy(out, digits, count);
    std::memset(out + count, '0', 18 - count);
    return point;
  }
};

// Decimal digits of v (nonzero) into d, most significant first; returns the count.
int word_digits(uint64_t v, char d[20]) {
  char rev[20];
  int n = 0;
  for (; v != 0; v /= 10) rev[n++] = static_cast<char>('0' + v % 10);
  for (int i = 0; i < n; ++i) d[i] = rev[n - 1 - i];
  return n;
}

// Big unsigned integers as little-endian 32-bit limbs. The largest double is
// below 2^1024 (32 limbs); the finest fraction has 1074 bits (34 limbs).
constexpr int kLimbs = 36;

struct Big {
  uint32_t limb[kLimbs];
  int n;  // limbs in use
};

// v * 2^shift as a Big of exactly `limbs` limbs (the value must fit).
Big make_big(uint64_t v, int shift, int limbs) {
  Big b{};
  b.n = limbs;
  int word = shift / 32, bit = shift % 32;
  // v << bit spans up to three limbs.
  uint64_t low = v << bit;
  uint64_t high = bit == 0 ? 0 : v >> (64 - bit);
  uint32_t parts[3] = {static_cast<uint32_t>(low), static_cast<uint32_t>(low >> 32),
                       static_cast<uint32_t>(high)};
  for (int i = 0; i < 3; ++i)
    if (word + i < limbs) b.limb[word + i] = parts[i];
  return b;
}

// The digits of a big integer (nonzero), by repeated division by 10^9.
void big_integer_digits(Big b, DigitSink& sink) {
  uint32_t chunks[kLimbs + 2];
  int nchunks = 0;
  while (b.n > 0 && b.limb[b.n - 1] == 0) --b.n;
  while (b.n > 0) {
    uint64_t rem = 0;
    for (int i = b.n - 1; i >= 0; --i) {
      uint64_t t = (rem << 32) | b.limb[i];
      b.limb[i] = static_cast<uint32_t>(t / kChunk);
      rem = t % kChunk;
    }
    chunks[nchunks++] = static_cast<uint32_t>(rem);
    while (b.n > 0 && b.limb[b.n - 1] == 0) --b.n;
  }
  char d[9 * (kLimbs + 2)];
  int n = word_digits(chunks[nchunks - 1], d);
  for (int c = nchunks - 2; c >= 0; --c) {
    uint32_t v = chunks[c];
    for (int i = 8; i >= 0; --i, v /= 10) d[n + i] = static_cast<char>('0' + v % 10);
    n += 9;
  }
  sink.integer(d, n);
}

// The digits of a fraction f / 2^(32 * f.n), nine at a time: multiplying by
// 10^9 pushes the next nine digits out of the top limb.
void big_fraction_digits(Big f, DigitSink& sink) {
  int low = 0;  // limbs below this are zero
  while (!sink.full()) {
    while (low < f.n && f.limb[low] == 0) ++low;
    if (low == f.n) return;
    uint64_t carry = 0;
    for (int i = low; i < f.n; ++i) {
      uint64_t t = uint64_t{f.limb[i]} * kChunk + carry;
      f.limb[i] = static_cast<uint32_t>(t);
      carry = t >> 32;
    }
    sink.fraction_chunk(static_cast<uint32_t>(carry));
  }
}

// The fraction part m mod 2^k as a Big scaled to fill whole limbs.
Big fraction_big(uint64_t m, int k) {
  uint64_t frac = k >= 64 ? m : m & ((uint64_t{1} << k) - 1);
  int limbs = (k + 31) / 32;
  return make_big(frac, limbs * 32 - k, limbs);
}

// Step 1 with word arithmetic where the number allows it, big integers
// elsewhere (or everywhere, for `wide`).
int exact_digits(double x, char out[18], bool wide) {
  DigitSink sink;
  if (x == 0 || !std::isfinite(x)) return sink.finish(out);
  Binary b = split(std::fabs(x));
  char d[20];
  if (b.e >= 0) {
    if (!wide && b.e + std::bit_width(b.m) <= 64) {
      sink.integer(d, word_digits(b.m << b.e, d));
    } else {
      big_integer_digits(make_big(b.m, b.e, (b.e + 64) / 32 + 1), sink);
    }
    return sink.finish(out);
  }
  int k = -b.e;
  uint64_t whole = k >= 64 ? 0 : b.m >> k;
  if (whole != 0) {
    if (wide)
      big_integer_digits(make_big(whole, 0, 2), sink);
    else
      sink.integer(d, word_digits(whole, d));
  }
  if (!wide && k <= 60) {
    // The fraction and ten times it fit in a word.
    uint64_t mask = (uint64_t{1} << k) - 1;
    uint64_t frac = b.m & mask;
    while (frac != 0 && !sink.full()) {
      frac *= 10;
      sink.fraction(static_cast<int>(frac >> k));
      frac &= mask;
    }
  } else {
    big_fraction_digits(fraction_big(b.m, k), sink);
  }
  return sink.finish(out);
}

int clamp_decimals(int decimals) {
  if (decimals > kFixedMaxDecimals) return kFixedMaxDecimals;
  if (decimals < -kFixedMaxDecimals) return -kFixedMaxDecimals;
  return decimals;
}

FixedDigits zero_writing(int decimals) {
  FixedDigits fd;
  fd.finite = true;
  fd.point = -decimals;
  return fd;
}

// Rounds the first n digits of d half up on digit n; returns false when
// there is a carry out of the first digit (all n digits became zeros).
bool round_half_up(char* d, int n) {
  if (d[n] < '5') return true;
  for (int i = n - 1; i >= 0; --i) {
    if (d[i] != '9') {
      ++d[i];
      return true;
    }
    d[i] = '0';
  }
  return false;
}

}  // namespace

int fixed_exact_digits(double x, char out[18]) { return exact_digits(x, out, false); }

int fixed_exact_digits_wide(double x, char out[18]) { return exact_digits(x, out, true); }

FixedDigits fixed_digits(double x, int decimals) {
  decimals = clamp_decimals(decimals);
  if (!std::isfinite(x)) return FixedDigits{};
  if (x == 0) return zero_writing(decimals);

  char d[18];
  int point = exact_digits(x, d, false);
  // Step 1: 17 significant digits, half up on the 18th.
  if (!round_half_up(d, 17)) {
    d[0] = '1';
    ++point;
  }
  // Step 2: half up on the first digit past the requested place.
  int keep = point + decimals;
  if (keep < 0) return zero_writing(decimals);
  FixedDigits fd;
  fd.finite = true;
  fd.negative = x < 0;
  if (keep >= 17) {
    fd.stored = 17;
  } else if (round_half_up(d, keep)) {
    if (keep == 0) return zero_writing(decimals);
    fd.stored = keep;
  } else {
    d[0] = '1';
    fd.stored = 1;
    ++point;
  }
  std::memcpy(fd.digits, d, fd.stored);
  fd.point = point;
  fd.length = point + decimals;
  return fd;
}

int fixed_text(const FixedDigits& fd, int decimals, char point, char* out) {
  if (!fd.finite) return -1;
  decimals = clamp_decimals(decimals);
  int n = 0;
  if (fd.negative) out[n++] = '-';
  if (fd.length == 0 || fd.point <= 0) {
    out[n++] = '0';
  } else {
    for (int i = 0; i < fd.point; ++i) out[n++] = fd.digit(i);
  }
  if (decimals > 0) {
    out[n++] = point;
    for (int j = 0; j < decimals; ++j) out[n++] = fd.length == 0 ? '0' : fd.digit(fd.point + j);
  }
  out[n] = '\0';
  return n;
}

int fixed_text(double x, int decimals, char point, char* out) {
  return fixed_text(fixed_digits(x, decimals), decimals, point, out);
}

double fixed_round(double x, int decimals) {
  FixedDigits fd = fixed_digits(x, decimals);
  if (!fd.finite) return x;
  if (fd.length == 0) return 0.0;
  // The stored digits with an exponent: "-125e-2".
  char text[40];
  int n = 0;
  if (fd.negative) text[n++] = '-';
  std::memcpy(text + n, fd.digits, fd.stored);
  n += fd.stored;
  text[n++] = 'e';
  int exponent = fd.point - fd.stored;
  if (exponent < 0) {
    text[n++] = '-';
    exponent = -exponent;
  }
  n += int_digits(static_cast<uint32_t>(exponent), text + n);
  double v = 0;
  std::from_chars_result r = std::from_chars(text, text + n, v);
  if (r.ec == std::errc::result_out_of_range) {
    if (fd.point <= 0) return 0.0;
    v = fd.negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  }
  return v;
}

int int_digits(uint32_t value, char* out) {
  if (value == 0) {
    out[0] = '0';
    out[1] = '\0';
    return 1;
  }
  char d[20];
  int n = word_digits(value, d);
  std::memcpy(out, d, n);
  out[n] = '\0';
  return n;
}
