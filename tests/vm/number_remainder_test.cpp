// The remainder of the number rules: whole numbers divided as integers give the bits of the general remainder.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

#include "base/float_maths.h"
#include "vm/number_rules.h"

namespace {

// Comparing bit patterns tells -0.0 from 0.0 and lets a NaN match itself, neither of which == on
// doubles can do.
uint64_t bits(double d) { return std::bit_cast<uint64_t>(d); }

TEST(NumberRemainder, GivesTheBitsOfTheTruncatedRemainder) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double big = 9007199254740992.0;  // 2^53: no longer divided as integers
  const double values[] = {0.0,  -0.0, 1.0,   -1.0,   2.0,       -2.0,      3.0,       7.0,        -7.0,
                           6.0,  -6.0, 65535, 65536,  1e6,       -1e6,      2.5,       -2.5,       0.1,
                           1e15, -1e15, big - 1, -(big - 1), big, -big,     big * 3,   1e300,      inf,
                           -inf, nan,  4.9e-324};
  // The table is paired with itself, so its zeros, infinities and NaN also serve as divisors.
  for (double x : values)
    for (double y : values) EXPECT_EQ(bits(num_remainder(x, y)), bits(os::truncated_remainder(x, y))) << x << " % " << y;
}

TEST(NumberRemainder, OfTwoIntegersIsADouble) {
  ItemNumber r = num_apply(ArithOp::kRem, num_integer(65535), num_integer(7));
  EXPECT_EQ(r.form, kFormDouble);
  EXPECT_EQ(r.real, 1.0);
  // A zero divisor gives NaN, recognised by being unequal to itself.
  r = num_apply(ArithOp::kRem, num_integer(6), num_integer(0));
  EXPECT_NE(r.real, r.real);
  // 6 is a multiple of 3, so the remainder is zero, but it keeps the sign of the dividend -6; ==
  // would accept 0.0 here.
  r = num_apply(ArithOp::kRem, num_double(-6.0), num_integer(3));
  EXPECT_EQ(bits(r.real), bits(-0.0));
}

}  // namespace
