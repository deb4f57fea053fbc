// Numbers as the text of an N field: right-aligned in the field's width, with its decimals.
#pragma once
#include <cstdint>

// Writes `value` rounded to `decimals` places by the fixed-point rule into
// the `width` bytes at `dest`: blanks in front while more than the point
// and the decimals are free, then the sign, the digits and the point, cut
// to the width (decimals that do not fit are cut, not rounded again; a
// field without decimals never gets a point). Nonzero when the integer
// digits and the sign do not fit, or the value is no finite number; the
// field is then unchanged.
int num_to_field(uint8_t width, uint8_t decimals, char* dest, double value);
// The same for a whole number given as its digits: blanks, the digits, and
// when decimals are asked for and room is left, the point and zeros.
int num_to_field_integer(uint8_t width, uint8_t decimals, char* dest, uint64_t value);
