// Fixed-point writing of numbers: the one rule behind every number shown as text.
//
// A double becomes a sign, a digit string and a decimal-point position in two
// steps. First its exact decimal expansion (every finite double has one) is cut
// to 17 significant digits, rounded half up: up when the 18th digit is 5 or
// more. Then that 17-digit string is rounded half up to the requested decimals,
// where a carry may add a digit in front. Halves therefore go away from zero in
// the 17-digit writing of the number, not in its binary value: 1.115 (just below
// the half in binary, 1.1150000000000000 in 17 digits) rounds to 1.12, while
// 1.005 (1.0049999999999999) rounds to 1.00.
//
// Nothing here depends on the locale or on the C library's conversions.
#pragma once
#include <cstdint>

// Decimals beyond this (either sign) are taken as this many: past 340 every
// digit of every double is kept, and below -309 every double rounds to zero.
inline constexpr int kFixedMaxDecimals = 400;

// Room for any fixed_text: sign, 310 integer digits, point, decimals, NUL.
inline constexpr int kFixedTextSize = 1 + 310 + 1 + kFixedMaxDecimals + 1;

// A number written with a given count of decimals.
struct FixedDigits {
  // False for infinities and not-a-number: nothing else is filled in, and
  // callers show such a number as asterisks across its width.
  bool finite = false;
  // Set only when the rounded writing is nonzero, so no "-0.00" is shown.
  bool negative = false;
  // Digits before the decimal point, counted from the first nonzero digit:
  // 2 for 12.5, 0 for 0.5, -1 for 0.05. When the writing rounds to zero it is
  // minus the decimals, so the writing still ends at the requested place.
  int point = 0;
  // Digits of the writing from its first nonzero digit down to the last
  // requested place (point + decimals); 0 when the number rounds to zero.
  int length = 0;
  // The leading digits of the writing held in `digits` (at most 17); the
  // remaining length - stored digits are zeros.
  int stored = 0;
  char digits[18] = {};

  // Digit i of the writing (0 is the first nonzero digit); '0' past the stored
  // ones and before the first (negative i), which is where the zeros are.
  char digit(int i) const { return i >= 0 && i < stored ? digits[i] : '0'; }
};

// The writing of x with `decimals` decimals; a negative count rounds to tens
// (-1), hundreds (-2) and so on.
FixedDigits fixed_digits(double x, int decimals);

// What an infinity or not-a-number shows where no width is asked for.
inline constexpr const char* kNumberAsterisks = "**********";

// The text of x with `decimals` decimals: "-" for a negative writing, "0" before
// the point when there are no integer digits, then `point` and the decimals
// when decimals > 0 (none otherwise; negative decimals give zeros up to the
// point, "1300"). Writes into out (kFixedTextSize bytes), NUL-terminated, and
// returns the length; -1 (and nothing written) for an infinity or not-a-number.
int fixed_text(double x, int decimals, char point, char* out);
// The same from a writing already made by fixed_digits with these decimals.
int fixed_text(const FixedDigits& fd, int decimals, char point, char* out);

// ROUND: x rounded by the fixed-point writing, read back as a number (the
// nearest double to the written digits). Zero results are +0; an infinity or
// not-a-number comes back unchanged, and a result past the largest double is
// an infinity of the number's sign.
double fixed_round(double x, int decimals);

// An unsigned integer in decimal digits without leading zeros ("0" for zero).
// out needs 11 bytes; NUL-terminated; returns the length.
int int_digits(uint32_t value, char* out);

// The first step alone: the first 18 significant digits of the exact expansion
// of |x|, truncated (zeros past its end), into out; returns the decimal-point
// position as FixedDigits::point (zeros and 0 for zero and non-finite x). The wide form does
// all arithmetic in big integers; it gives the same digits as the word-sized
// paths of the first, which the tests prove.
int fixed_exact_digits(double x, char out[18]);
int fixed_exact_digits_wide(double x, char out[18]);
