// Numbers as fixed-point text: the one rule by which a double becomes digits.
//
// The double is first written with its first 17 significant digits (rounded
// half up on the 18th), and that digit string is rounded half up to the
// decimals asked for. The C library's locale plays no part.
#pragma once
#include <cstddef>
#include <cstdint>

// The longest text num_fixed writes, NUL included.
inline constexpr size_t kNumberTextSize = 340;

// Writes the number with `decimals` (0 to 18) decimals and `point` before
// them, "-" before a negative result and "0" before the point when the
// integer part is empty; no point when decimals is 0. Infinite and
// not-a-number values are ten asterisks. Returns the length; out holds
// kNumberTextSize bytes.
size_t num_fixed(double value, int decimals, char point, char* out);

// An unsigned number in decimal digits; returns the length.
size_t num_digits(uint64_t value, char* out);
