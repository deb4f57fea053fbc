// The number reader: the prefix of a text scanned by its syntax, then converted exactly.
#include "vm/number_read.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

namespace {

// An exponent beyond this is no different from one of this size: every double
// lies far inside it whatever the count of digits before it.
constexpr int64_t kExponentCap = 1000000000;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

double number_read(const char* text, std::size_t length, char point) {
  std::size_t i = 0;
  while (i < length && text[i] == ' ') ++i;
  bool negative = false;
  if (i < length && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

  // The significant digits, without leading or trailing zeros, and the power
  // of ten that scales them: the value is digits × 10^scale.
  std::string digits;
  int64_t scale = 0;
  int64_t zeros = 0;  // zeros seen after the last nonzero digit, not yet kept
  bool any = false;
  auto take = [&](char c, bool fraction) {
    any = true;
    if (fraction) --scale;
    if (c == '0') {
      if (!digits.empty()) ++zeros;
      return;
    }
    digits.append(std::size_t(zeros), '0');
    zeros = 0;
    digits.push_back(c);
  };
  for (; i < length && is_digit(text[i]); ++i) take(text[i], false);
  if (i < length && text[i] == point) {
    for (++i; i < length && is_digit(text[i]); ++i) take(text[i], true);
  }
  if (!any || digits.empty()) return 0.0;
  scale += zeros;

  if (i < length && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    bool minus = false;
    if (j < length && (text[j] == '+' || text[j] == '-')) minus = text[j++] == '-';
    if (j < length && is_digit(text[j])) {
      int64_t exponent = 0;
      for (; j < length && is_digit(text[j]); ++j) {
        if (exponent < kExponentCap) exponent = exponent * 10 + (text[j] - '0');
      }
      scale += minus ? -exponent : exponent;
    }
  }

  // Digits and scale as one text the exact conversion reads.
  std::string form = digits;
  form.push_back('e');
  form += std::to_string(scale);
  double value = 0.0;
  std::from_chars_result got = std::from_chars(form.data(), form.data() + form.size(), value);
  if (got.ec == std::errc::result_out_of_range) {
    // The first digit stands at 10^(size + scale - 1): past every double or below them all.
    bool large = int64_t(digits.size()) + scale > 0;
    value = large ? std::numeric_limits<double>::infinity() : 0.0;
  }
  if (value == 0.0) return 0.0;
  return negative ? -value : value;
}
