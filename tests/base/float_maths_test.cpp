// The maths functions without the maths library in the program's link: the
// same bits as the C library's own functions, which this test links.
#include "base/float_maths.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kMin = std::numeric_limits<double>::min();
constexpr double kTiny = std::numeric_limits<double>::denorm_min();
constexpr double kMax = std::numeric_limits<double>::max();

uint64_t bits(double x) { return std::bit_cast<uint64_t>(x); }

// Operands where remainders go wrong: signs, zeros, equal magnitudes,
// subnormals, the ends of the range, NaNs and infinities.
std::vector<double> edge_operands() {
  std::vector<double> values = {0.0,   1.0,  1.5,  2.0,   3.0,  7.0,   0.1,        1e-300, 1e300,
                                kMin,  kTiny, 3 * kTiny, kMin - kTiny, kMin * 3.5, kMax, kInf,  kNan,
                                6.0,   0.75, 1e16, 9007199254740993.0, 123456789.125, 5e-324 * 12345};
  size_t count = values.size();
  for (size_t i = 0; i < count; ++i) values.push_back(-values[i]);
  return values;
}

// A double of any bit pattern: every exponent, subnormals and NaNs included.
double any_double(std::mt19937_64& random) { return std::bit_cast<double>(random()); }

// A double near another in size, so the division runs through few or many steps.
double near_in_size(std::mt19937_64& random, double x) {
  int exponent = std::ilogb(x == 0 ? 1.0 : x);
  int offset = int(random() % 120) - 20;
  double y = std::ldexp(1.0 + double(random() % 1000000) / 1e6, exponent - offset);
  return random() % 2 ? y : -y;
}

TEST(FloatMaths, TheRemainderHasTheCLibrarysBitsForEdgeAndRandomOperands) {
  std::vector<double> edges = edge_operands();
  for (double x : edges)
    for (double y : edges) EXPECT_EQ(bits(os::truncated_remainder(x, y)), bits(std::fmod(x, y))) << x << " % " << y;

  std::mt19937_64 random(20240601);
  for (int i = 0; i < 200000; ++i) {
    double x = any_double(random);
    double y = i % 2 ? any_double(random) : near_in_size(random, x);
    ASSERT_EQ(bits(os::truncated_remainder(x, y)), bits(std::fmod(x, y))) << std::hexfloat << x << " % " << y;
  }
}

TEST(FloatMaths, TheSquareRootHasTheCLibrarysBits) {
  for (double x : edge_operands()) EXPECT_EQ(bits(os::square_root(x)), bits(std::sqrt(x))) << x;
  std::mt19937_64 random(7);
  for (int i = 0; i < 100000; ++i) {
    double x = any_double(random);
    ASSERT_EQ(bits(os::square_root(x)), bits(std::sqrt(x))) << std::hexfloat << x;
  }
}

TEST(FloatMaths, TheBoundFunctionsAreTheCLibrarysOwn) {
  std::mt19937_64 random(11);
  std::vector<double> values = edge_operands();
  for (int i = 0; i < 2000; ++i) values.push_back(std::ldexp(double(random() % 100000) / 1000.0, int(random() % 40) - 20));
  for (double x : values) {
    EXPECT_EQ(bits(os::exponential(x)), bits(std::exp(x))) << x;
    EXPECT_EQ(bits(os::natural_log(x)), bits(std::log(x))) << x;
    EXPECT_EQ(bits(os::common_log(x)), bits(std::log10(x))) << x;
  }
  for (double x : edge_operands())
    for (double y : edge_operands()) EXPECT_EQ(bits(os::power(x, y)), bits(std::pow(x, y))) << x << " ** " << y;
}

TEST(FloatMaths, TheRoundingModeCallsSetBothUnitsAndRefuseUnknownModes) {
  for (int mode : {FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO, FE_TONEAREST}) {
    ASSERT_EQ(fesetround(mode), 0);
    EXPECT_EQ(fegetround(), mode);
    volatile double one = 1.0, three = 3.0;
    double third = one / three;  // rounded by the SSE unit
    double expected = mode == FE_UPWARD ? 0x1.5555555555556p-2 : 0x1.5555555555555p-2;
    EXPECT_EQ(bits(third), bits(expected)) << mode;
  }
  EXPECT_NE(fesetround(FE_UPWARD | 1), 0);
  EXPECT_EQ(fegetround(), FE_TONEAREST);
}

}  // namespace
