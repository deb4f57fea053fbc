// The text of N fields from numbers, by the one fixed-point rule: no printf and no second rounding.
#include "data/dbf/number_field.h"

#include <cstring>

#include "vm/fixed_point.h"

namespace {

// Puts `text` (c characters before its point) into the field: the blanks
// that leave exactly room for the point and the decimals, then the text
// cut to what is left. Nonzero when the c characters do not fit.
int place(uint8_t width, uint8_t decimals, char* dest, const char* text, int length, int c) {
  int w = width;
  int p = decimals > 0 ? decimals + 1 : 0;
  if (w < c) return 1;
  int blanks = w - c > p ? w - c - p : 0;
  std::memset(dest, ' ', size_t(blanks));
  w -= blanks;
  int n = length < w ? length : w;
  std::memcpy(dest + blanks, text, size_t(n));
  // A whole number fills what is left with its point and zeros.
  for (int i = n; i < w; ++i) dest[blanks + i] = i == n && n == length ? '.' : '0';
  return 0;
}

}  // namespace

int num_to_field(uint8_t width, uint8_t decimals, char* dest, double value) {
  char text[kFixedTextSize];
  int length = fixed_text(value, decimals, '.', text);
  if (length < 0) return 1;
  const char* point = static_cast<const char*>(std::memchr(text, '.', size_t(length)));
  int c = point != nullptr ? int(point - text) : length;
  return place(width, decimals, dest, text, length, c);
}

int num_to_field_integer(uint8_t width, uint8_t decimals, char* dest, uint64_t value) {
  char digits[20];
  int n = 0;
  do {
    digits[n++] = char('0' + value % 10);
    value /= 10;
  } while (value != 0);
  char text[20];
  for (int i = 0; i < n; ++i) text[i] = digits[n - 1 - i];
  return place(width, decimals, dest, text, n, n);
}
