// Fixed-point number text from the 17 significant digits of a double.
#include "vm/number_text.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr int kSignificant = 17;

// The significant digits of a positive finite value, rounded half up to 17,
// and the power of ten of the first one.
void significant_digits(double a, char digits[kSignificant], int* exponent) {
  // Far more digits than needed, so the rounding below sees the exact value.
  char buf[80];
  std::snprintf(buf, sizeof buf, "%.45e", a);
  char all[48];
  int n = 0;
  const char* p = buf;
  for (; *p && *p != 'e' && *p != 'E'; ++p)
    if (*p >= '0' && *p <= '9' && n < 46) all[n++] = *p;
  int e = 0;
  if (*p) {
    ++p;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    for (; *p >= '0' && *p <= '9'; ++p) e = e * 10 + (*p - '0');
    if (negative) e = -e;
  }
  bool up = all[kSignificant] >= '5';
  for (int i = kSignificant - 1; i >= 0 && up; --i) {
    if (all[i] == '9') {
      all[i] = '0';
    } else {
      ++all[i];
      up = false;
    }
  }
  if (up) {
    // 99...9 rounded up: one digit more at the front.
    for (int i = kSignificant - 1; i > 0; --i) all[i] = all[i - 1];
    all[0] = '1';
    ++e;
  }
  for (int i = 0; i < kSignificant; ++i) digits[i] = all[i];
  *exponent = e;
}

}  // namespace

size_t num_digits(uint64_t value, char* out) {
  char rev[24];
  int n = 0;
  do {
    rev[n++] = char('0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (int i = 0; i < n; ++i) out[i] = rev[n - 1 - i];
  out[n] = 0;
  return size_t(n);
}

size_t num_fixed(double value, int decimals, char point, char* out) {
  if (decimals < 0) decimals = 0;
  if (decimals > 18) decimals = 18;
  if (!std::isfinite(value)) {
    for (int i = 0; i < 10; ++i) out[i] = '*';
    out[10] = 0;
    return 10;
  }
  char digits[kSignificant];
  int e = 0;
  double a = std::fabs(value);
  if (a == 0) {
    for (char& d : digits) d = '0';
  } else {
    significant_digits(a, digits, &e);
  }
  // The result's digits from the highest position down to 10^-decimals.
  int high = e > 0 ? e : 0;
  int count = high + decimals + 1;
  char result[kNumberTextSize];
  for (int i = 0; i < count; ++i) {
    int index = e - (high - i);
    result[i] = index >= 0 && index < kSignificant ? digits[index] : '0';
  }
  int next = e + decimals + 1;  // the digit just below the last one kept
  bool up = next >= 0 && next < kSignificant && digits[next] >= '5';
  for (int i = count - 1; i >= 0 && up; --i) {
    if (result[i] == '9') {
      result[i] = '0';
    } else {
      ++result[i];
      up = false;
    }
  }
  bool zero = !up;
  for (int i = 0; i < count; ++i) zero = zero && result[i] == '0';
  size_t n = 0;
  if (value < 0 && !zero) out[n++] = '-';
  if (up) out[n++] = '1';
  int integerDigits = count - decimals;
  int first = 0;
  while (first < integerDigits - 1 && result[first] == '0' && !up) ++first;
  for (int i = first; i < integerDigits; ++i) out[n++] = result[i];
  if (decimals > 0) {
    out[n++] = point;
    for (int i = integerDigits; i < count; ++i) out[n++] = result[i];
  }
  out[n] = 0;
  return n;
}
