// Tests of the fixed-point writing of numbers, against Python's decimal module as the oracle.
#include "vm/fixed_point.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>

#include "support/test_support.h"

namespace {

// Checks that one decimal rounding comes out the same as digits (`fixed_digits`), as text
// (`fixed_text`) and as a number (`fixed_round`). Tables of worked values come first, then a sweep
// that sets `fixed_exact_digits` against its wide counterpart, then a table printed by a Python
// script. Text checks go through `text_of`, which also holds the returned length against the
// string's real length. It gives "<special>" for a result of -1, so a value without a decimal
// writing can't match an expected number.
std::string text_of(double x, int decimals, char point = '.') {
  char buf[kFixedTextSize];
  int n = fixed_text(x, decimals, point, buf);
  EXPECT_EQ(n, n < 0 ? -1 : static_cast<int>(std::strlen(buf)));
  return n < 0 ? std::string("<special>") : std::string(buf, n);
}

// Comparing bits tells -0.0 from 0.0, which `==` treats as equal.
uint64_t bits_of(double x) { return std::bit_cast<uint64_t>(x); }

// `text` is what `fixed_text` must write and `rounded` what `fixed_round` must return for the same
// input. Negative `decimals` round to the left of the point.
struct RoundCase {
  double x;
  int decimals;
  const char* text;
  double rounded;
};

// Halves go away from zero in the 17-digit writing, not in the binary value.
TEST(FixedPoint, RoundsHalvesOfTheSeventeenDigitWriting) {
  // With negative decimals the same rule works on tens, hundreds and so on: 1250 to -2 is 12.5
  // hundreds, a half, so it becomes 1300, while 1250 to -3 is 1.25 thousands and becomes 1000.
  const RoundCase cases[] = {
      {2.5, 0, "3", 3},
      {-1.5, 0, "-2", -2},
      {0.125, 2, "0.13", 0.13},
      {1.115, 2, "1.12", 1.12},  // binary value just below the half
      {1.005, 2, "1.00", 1},     // 17 digits: 1.0049999999999999
      {0.004, 2, "0.00", 0},
      {1250, -2, "1300", 1300},
      {49, -2, "0", 0},
      {50, -2, "100", 100},
      {1250, -3, "1000", 1000},
      {499, -3, "0", 0},
      {500, -3, "1000", 1000},
      {2.675, 2, "2.67", 2.67},  // 17 digits: 2.6749999999999998
      {-2.675, 2, "-2.67", -2.67},
      {99.5, 0, "100", 100},     // a carry adds a digit in front
      {999.96, 1, "1000.0", 1000},
      {0.96, 1, "1.0", 1},
      {0.05, 1, "0.1", 0.1},
      {12.3, 15, "12.300000000000001", 12.300000000000001},
      {12.5, 15, "12.500000000000000", 12.5},
      {1.0 / 3, 15, "0.333333333333333", 0.333333333333333},
      {123456.789, 0, "123457", 123457},
      {12345678901.0, 0, "12345678901", 12345678901.0},
      {0.0000000001, 2, "0.00", 0},
      {3.14159, 2, "3.14", 3.14},
  };
  for (const RoundCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " to " << c.decimals);
    EXPECT_EQ(text_of(c.x, c.decimals), c.text);
    // The comparison is exact on purpose: the result must be the very double that the rounded
    // decimal reads as, not one close to it.
    EXPECT_EQ(fixed_round(c.x, c.decimals), c.rounded);
  }
}

// The digits read as 0.DIGITS times ten to the power `point`. So 12.5 to 2 decimals is "1250" with
// point 2, 0.05 is "5" with point -1, and 1250 to -2 is "13" with point 4, which is 1300. With no
// digits left, `point` is minus the requested decimals.
TEST(FixedPoint, DigitsAndPointPosition) {
  struct Case {
    double x;
    int decimals;
    const char* digits;
    int point;
    bool negative;
  };
  const Case cases[] = {
      {12.5, 2, "1250", 2, false},
      {0.5, 2, "50", 0, false},
      {0.05, 2, "5", -1, false},
      {-0.05, 2, "5", -1, true},
      {0.0000000001, 2, "", -2, false},  // rounds to zero: ends at the requested place
      {0.004, 2, "", -2, false},
      {0.0, 2, "", -2, false},
      {0.4, 0, "", 0, false},
      {1250, -2, "13", 4, false},
      {49, -2, "", 2, false},
      {99.5, 0, "100", 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " to " << c.decimals);
    FixedDigits fd = fixed_digits(c.x, c.decimals);
    EXPECT_TRUE(fd.finite);
    std::string digits;
    // Digits are fetched through `digit()` up to `length`, because `length` may be larger than the
    // number of digits stored.
    for (int i = 0; i < fd.length; ++i) digits += fd.digit(i);
    EXPECT_EQ(digits, c.digits);
    EXPECT_EQ(fd.point, c.point);
    EXPECT_EQ(fd.negative, c.negative);
    EXPECT_LE(fd.stored, 17);
    EXPECT_LE(fd.stored, fd.length);
  }
}

// A writing that rounds to zero has no sign, and ROUND gives +0 for it.
TEST(FixedPoint, NegativeZeroAndNegativesRoundingToZero) {
  EXPECT_EQ(text_of(-0.0, 2), "0.00");
  EXPECT_EQ(text_of(-0.0, 0), "0");
  EXPECT_EQ(text_of(-0.004, 2), "0.00");
  EXPECT_EQ(text_of(-49, -2), "0");
  // These three need the bit comparison, since a returned -0.0 would pass a plain equality check.
  EXPECT_EQ(bits_of(fixed_round(-0.0, 0)), bits_of(0.0));
  EXPECT_EQ(bits_of(fixed_round(-0.004, 2)), bits_of(0.0));
  EXPECT_EQ(bits_of(fixed_round(-0.4, 0)), bits_of(0.0));
  // The sign goes only when the digits go: -0.005 rounds away from zero to -0.01 and keeps it.
  EXPECT_EQ(text_of(-0.005, 2), "-0.01");
}

TEST(FixedPoint, HugeAndTinyMagnitudes) {
  // 1e300 is 1.00000000000000005250...e300: its 18th digit is 5.
  EXPECT_EQ(text_of(1e300, 0), "10000000000000001" + std::string(284, '0'));
  EXPECT_EQ(fixed_round(1e300, 0), 1.0000000000000001e300);
  const double max = std::numeric_limits<double>::max();
  // The largest double has 309 digits before the point: 17 significant ones and 292 zeros to fill
  // up.
  EXPECT_EQ(text_of(max, 2), "17976931348623157" + std::string(292, '0') + ".00");
  EXPECT_EQ(fixed_round(max, 0), max);
  // 1.797e308 rounded to a multiple of 1e308 is 2e308, beyond the range of a double, so the result
  // is infinity.
  EXPECT_EQ(fixed_round(max, -308), std::numeric_limits<double>::infinity());
  EXPECT_EQ(fixed_round(-max, -308), -std::numeric_limits<double>::infinity());
  // One place further the value is only about 0.18 of the unit 1e309, so it rounds down to zero
  // instead of overflowing.
  EXPECT_EQ(fixed_round(max, -309), 0.0);

  const double tiny = std::numeric_limits<double>::denorm_min();  // 4.9406564584124654e-324
  EXPECT_EQ(text_of(tiny, 15), "0.000000000000000");
  EXPECT_EQ(text_of(tiny, 324), "0." + std::string(323, '0') + "5");
  // 323 zeros and 17 significant digits fill exactly 340 decimals, so nothing is rounded off here.
  EXPECT_EQ(text_of(-tiny, 340), "-0." + std::string(323, '0') + "49406564584124654");
  EXPECT_EQ(fixed_round(tiny, 340), tiny);
  // Rounding gives 5e-324, and the nearest double to that is the smallest subnormal again.
  EXPECT_EQ(fixed_round(tiny, 324), tiny);
  // At 323 decimals the value is 0.494 of the last place, below the half.
  EXPECT_EQ(fixed_round(tiny, 323), 0.0);
  // Decimals far past the range behave as the largest count.
  EXPECT_EQ(fixed_round(tiny, 1 << 30), tiny);
  EXPECT_EQ(fixed_round(1e300, -(1 << 30)), 0.0);
  EXPECT_EQ(text_of(5, 1 << 30), "5." + std::string(kFixedMaxDecimals, '0'));
}

// Values without digits must be reported before anything is written, so a caller's buffer keeps
// its content when the result is -1.
TEST(FixedPoint, InfinitiesAndNotANumberAreFlagged) {
  const double values[] = {std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()};
  for (double x : values) {
    EXPECT_FALSE(fixed_digits(x, 2).finite);
    char buf[kFixedTextSize] = "untouched";
    EXPECT_EQ(fixed_text(x, 2, '.', buf), -1);
    EXPECT_STREQ(buf, "untouched");
  }
  EXPECT_EQ(fixed_round(values[0], 2), values[0]);
  EXPECT_EQ(fixed_round(values[1], 2), values[1]);
  // NaN is unequal to itself, so it can't be checked with `EXPECT_EQ` like the infinities.
  EXPECT_TRUE(std::isnan(fixed_round(values[2], 2)));
}

// The point character appears only when decimals are written: 12.5 to 0 gives "13" with no comma.
TEST(FixedPoint, PointCharacter) {
  EXPECT_EQ(text_of(12.5, 2, ','), "12,50");
  EXPECT_EQ(text_of(-0.05, 3, ','), "-0,050");
  EXPECT_EQ(text_of(12.5, 0, ','), "13");
}

// The 15-decimal writing behind LENNUM: its last decimal is noise of the
// 17-digit writing for most short decimals.
TEST(FixedPoint, FifteenDecimalWritings) {
  EXPECT_EQ(text_of(12.3, 15), "12.300000000000001");
  EXPECT_EQ(text_of(12.0, 15), "12.000000000000000");
  EXPECT_EQ(text_of(0.0, 15), "0.000000000000000");
  // The noise digit stands at the 17th decimal here and is cut off. In 12.3 two digits are spent
  // before the point, so the noise lands on the 15th decimal and shows.
  EXPECT_EQ(text_of(0.1, 15), "0.100000000000000");  // 0.10000000000000001
  EXPECT_EQ(text_of(1e-5, 15), "0.000010000000000");
}

TEST(FixedPoint, IntegerDigits) {
  const std::pair<uint32_t, const char*> cases[] = {
      {0, "0"}, {7, "7"}, {10, "10"}, {65535, "65535"}, {99999, "99999"}, {4294967295u, "4294967295"}};
  for (const auto& [value, text] : cases) {
    // Ten digits of the largest 32-bit value and the terminator.
    char buf[11];
    EXPECT_EQ(int_digits(value, buf), static_cast<int>(std::strlen(text)));
    EXPECT_STREQ(buf, text);
  }
}

// The word-sized paths of the exact expansion give the digits the big-integer
// arithmetic gives, for every kind of double.
TEST(FixedPoint, WordPathsMatchBigIntegerArithmetic) {
  // A fixed seed repeats the same values in each run, so a reported difference can be reproduced.
  std::mt19937_64 rng(7);
  auto check = [](double x) {
    // The random patterns and shifts below can produce zero, infinities and NaN, which are passed
    // over here.
    if (!std::isfinite(x) || x == 0) return true;
    char fast[18], wide[18];
    int pf = fixed_exact_digits(x, fast);
    int pw = fixed_exact_digits_wide(x, wide);
    if (pf == pw && std::memcmp(fast, wide, 18) == 0) return true;
    ADD_FAILURE() << "digits differ for " << std::hexfloat << x << ": " << std::string(fast, 18) << "e"
                  << pf << " vs " << std::string(wide, 18) << "e" << pw;
    return false;
  };
  int failures = 0;
  for (int i = 0; i < 200000 && failures < 10; ++i) {
    double x;
    switch (i % 4) {
      case 0:  // any bit pattern
        x = std::bit_cast<double>(rng());
        break;
      case 1:  // magnitudes around the word-size limits
        // A 53-bit integer scaled by 2 to the power -120 to 39, so `ldexp` loses no bits.
        x = std::ldexp(static_cast<double>(rng() >> 11), static_cast<int>(rng() % 160) - 120);
        break;
      case 2:  // integers below 2^53
        // The shift runs from 11 to 63 and leaves 53 down to 1 bits, so small integers turn up as
        // well as large ones.
        x = static_cast<double>(rng() >> (11 + rng() % 53));
        break;
      default:  // short decimals
        x = static_cast<double>(rng() % 100000000) / std::pow(10.0, static_cast<int>(rng() % 9));
        break;
    }
    if (!check(x)) ++failures;
  }
  // Each power of two from the smallest subnormal up, with its neighbour below, where the exponent
  // changes. The neighbour of the smallest one is zero, which `check` skips.
  for (int e = -1074; e < 1024; ++e)
    if (!check(std::ldexp(1.0, e)) || !check(std::nextafter(std::ldexp(1.0, e), 0.0))) ++failures;
  EXPECT_EQ(failures, 0);
}

// Every line of the decimal-module table: the text and ROUND's number.
TEST(FixedPoint, MatchesDecimalModuleTable) {
  int status = -1;
  std::string table =
      run_command("/usr/bin/python3 " + std::string(ZEP_TEST_SOURCE_DIR) + "/fixed_point_cases.py", &status);
  ASSERT_EQ(status, 0);
  std::istringstream in(table);
  std::string bits_hex, text, round_hex;
  int decimals = 0, lines = 0, failures = 0;
  // Each row holds the bits of the input, the decimals, the expected text and the bits of the
  // expected rounding. Passing bits in hex keeps number parsing out of the comparison.
  while (in >> bits_hex >> decimals >> text >> round_hex) {
    ++lines;
    double x = std::bit_cast<double>(std::stoull(bits_hex, nullptr, 16));
    uint64_t want_round = std::stoull(round_hex, nullptr, 16);
    std::string got = text_of(x, decimals);
    uint64_t got_round = bits_of(fixed_round(x, decimals));
    if (got != text || got_round != want_round) {
      // Only the first 20 differences are printed, but all are counted.
      if (++failures <= 20)
        ADD_FAILURE() << bits_hex << " (" << std::hexfloat << x << ") to " << decimals << ": text " << got
                      << " want " << text << ", round " << std::hex << got_round << " want " << want_round;
    }
  }
  // Without this an empty or cut-off table would pass with no failures.
  EXPECT_GT(lines, 50000);
  EXPECT_EQ(failures, 0);
}

}  // namespace
