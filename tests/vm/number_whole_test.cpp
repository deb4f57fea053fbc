// The one rule by which a double becomes an integer: truncation toward zero, 0 where no 64-bit integer holds it.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "vm/value_register.h"

namespace {

TEST(NumberWhole, TruncatesAndRefusesWhatNoIntegerHolds) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double value;
    int64_t whole;
  } cases[] = {
      {0.0, 0},
      {-0.0, 0},
      {2.9, 2},
      {-2.9, -2},
      {300.7, 300},
      {4294967297.5, 4294967297},
      {9.1e18, 9100000000000000000},
      {-9.1e18, -9100000000000000000},
      {9.2e18, 0},
      {-9.2e18, 0},
      {1e19, 0},
      {1e300, 0},
      {-1e300, 0},
      {inf, 0},
      {-inf, 0},
      {std::numeric_limits<double>::quiet_NaN(), 0},
      {5e-324, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(number_whole(c.value), c.whole) << c.value;
}

// The register's narrow widths keep the low bits of the whole number.
TEST(NumberWhole, NarrowWidthsKeepTheLowBits) {
  reg_numbers(300.7);
  EXPECT_EQ(value_reg().byte, 44);
  EXPECT_EQ(value_reg().word, 300);
  reg_numbers(-1.5);
  EXPECT_EQ(value_reg().byte, 255);
  EXPECT_EQ(value_reg().word, 65535);
  reg_numbers(1e300);
  EXPECT_EQ(value_reg().byte, 0);
  EXPECT_EQ(value_reg().number, 1e300);
}

}  // namespace
