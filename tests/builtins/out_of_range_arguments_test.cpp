// Arguments no integer or text can hold (infinities, not-a-number, 1e300) give defined results in every built-in that takes them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "builtin_call.h"
#include "builtins/binary_conversions.h"
#include "builtins/number_text_functions.h"
#include "builtins/numeric_functions.h"
#include "builtins/text_functions.h"

namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

class OutOfRange : public BuiltinCall {};

TEST_F(OutOfRange, TextResults) {
  struct Case {
    const char* what;
    // The call is held back until the loop reaches its row, so each result is compared under its
    // own label. The lambdas use the fixture by reference and must not outlive the test body.
    std::function<Result()> call;
    // A std::string rather than a C string, because several results contain zero bytes: L2BIN(2^32
    // + 5) keeps the low 32 bits and gives 5 followed by three zeros, which a comparison ending at
    // the first zero byte could not check.
    std::string want;
  } cases[] = {
      {"CHR(1e300)", [&] { return Flags(fn_chr, {v_.number(1e300)}); }, std::string(1, '\0')},
      {"CHR(NaN)", [&] { return Flags(fn_chr, {v_.number(kNaN)}); }, std::string(1, '\0')},
      {"CHR(-1)", [&] { return Flags(fn_chr, {v_.number(-1)}); }, "\xff"},
      {"CHR(321.9)", [&] { return Flags(fn_chr, {v_.number(321.9)}); }, "A"},
      {"SPACE(NaN)", [&] { return Flags(fn_space, {v_.number(kNaN)}); }, ""},
      {"SPACE(-inf)", [&] { return Flags(fn_space, {v_.number(-kInf)}); }, ""},
      {"REPLICATE(a, 1e19)", [&] { return Flags(fn_replicate, {v_.text("a"), v_.number(1e19)}); }, ""},
      {"REPLICATE(a, 9e18)", [&] { return Flags(fn_replicate, {v_.text("a"), v_.number(9e18)}); }, ""},
      {"LEFT(abc, 1e300)", [&] { return Flags(fn_left, {v_.text("abc"), v_.number(1e300)}); }, ""},
      {"LEFT(abc, 4e9)", [&] { return Flags(fn_left, {v_.text("abc"), v_.number(4294967297.0)}); }, "abc"},
      {"RIGHT(abc, -1e300)", [&] { return Flags(fn_right, {v_.text("abc"), v_.number(-1e300)}); }, ""},
      {"SUBSTR(abc, -1e300)", [&] { return Flags(fn_substr, {v_.text("abc"), v_.number(-1e300)}); }, "abc"},
      {"SUBSTR(abc, -9e18)", [&] { return Flags(fn_substr, {v_.text("abc"), v_.number(-9e18)}); }, "abc"},
      {"SUBSTR(abc, 2, NaN)", [&] { return Flags(fn_substr, {v_.text("abc"), v_.number(2), v_.number(kNaN)}); }, ""},
      {"SUBSTR(abc, 9e18, 9e18)",
       [&] { return Flags(fn_substr, {v_.text("abc"), v_.number(9e18), v_.number(9e18)}); }, ""},
      {"STUFF(abc, 1e300, 1e300, x)",
       [&] { return Flags(fn_stuff, {v_.text("abc"), v_.number(1e300), v_.number(1e300), v_.text("x")}); }, "xabc"},
      {"STUFF(abc, 9e18, -9e18, x)",
       [&] { return Flags(fn_stuff, {v_.text("abc"), v_.number(9e18), v_.number(-9e18), v_.text("x")}); }, "abcx"},
      {"PAD(a, inf)", [&] { return Flags(fn_pad, {v_.text("a"), v_.number(kInf)}); }, ""},
      {"STRTRAN(aa, a, b, 9e18)",
       [&] { return Flags(fn_strtran, {v_.text("aa"), v_.text("a"), v_.text("b"), v_.number(9e18)}); }, "aa"},
      {"STRTRAN(aa, a, b, 1, -9e18)",
       [&] { return Flags(fn_strtran, {v_.text("aa"), v_.text("a"), v_.text("b"), v_.number(1), v_.number(-9e18)}); },
       "aa"},
      {"I2BIN(1e20)", [&] { return Fixed(fn_i2bin, {v_.number(1e20)}); }, std::string(2, '\0')},
      {"I2BIN(-1)", [&] { return Fixed(fn_i2bin, {v_.number(-1.9)}); }, "\xff\xff"},
      {"L2BIN(-1e300)", [&] { return Fixed(fn_l2bin, {v_.number(-1e300)}); }, std::string(4, '\0')},
      {"L2BIN(NaN)", [&] { return Fixed(fn_l2bin, {v_.number(kNaN)}); }, std::string(4, '\0')},
      {"L2BIN(2^32 + 5)", [&] { return Fixed(fn_l2bin, {v_.number(4294967301.0)}); }, std::string("\5\0\0\0", 4)},
      {"W2BIN(70000)", [&] { return Fixed(fn_w2bin, {v_.number(70000)}); }, std::string("\x70\x11", 2)},
      {"STR(inf)", [&] { return Flags(fn_str, {v_.number(kInf)}); }, "**********"},
      {"STR(-inf, 4)", [&] { return Flags(fn_str, {v_.number(-kInf), v_.number(4)}); }, "****"},
      {"STR(NaN, 6, 2)", [&] { return Flags(fn_str, {v_.number(kNaN), v_.number(6), v_.number(2)}); }, "******"},
      {"STR(5, 1e300)", [&] { return Flags(fn_str, {v_.number(5), v_.number(1e300)}); }, ""},
      {"STR(5, 1e9, 1e9)",
       [&] { return Flags(fn_str, {v_.number(5), v_.number(1e9), v_.number(1e9)}); },
       std::string(100, '*')},
      {"STRZERO(inf, 3)", [&] { return Flags(fn_strzero, {v_.number(kInf), v_.number(3)}); }, "***"},
  };
  // Values that fit 64 bits may still be cut to the size of the result: CHR(321.9) drops the
  // fraction and takes 321 - 256 = 65, the letter A, and W2BIN(70000) keeps 70000 - 65536 = 4464,
  // bytes 70 11 in hex. LEFT does not cut its count to 32 bits: 2^32 + 1 gives the whole text, not
  // one character. Beyond 64 bits the count acts as zero, so LEFT(abc, 1e300) is empty while
  // SUBSTR(abc, -1e300) starts at the first character.
  for (const Case& c : cases) EXPECT_EQ(c.call().text, c.want) << c.what;
}

// RAND shows how a seed is taken: NaN and 1e300 both act as seed 0, and 2531011 shifted right by
// 16 bits is 38. Seed -1 becomes 0xFFFFFFFF, the product wraps to 2316998, and the same shift
// gives 35.
TEST_F(OutOfRange, NumberResults) {
  struct Case {
    const char* what;
    std::function<Result()> call;
    // Compared exactly, without a tolerance. An infinity equals itself and can stand here; NaN
    // equals nothing, so the case that yields it is checked after the loop. LENNUM(-1e300) wants
    // 301 digits and a sign, 302, and LENNUM(inf) wants 10, the width of the asterisks STR gives
    // for it.
    double want;
  } cases[] = {
      {"INT(1e300)", [&] { return Flags(fn_int, {v_.number(1e300)}); }, 1e300},
      {"INT(-inf)", [&] { return Flags(fn_int, {v_.number(-kInf)}); }, -kInf},
      {"INT(-0.5)", [&] { return Flags(fn_int, {v_.number(-0.5)}); }, 0},
      {"ROUND(1, 1e9)", [&] { return Flags(fn_round, {v_.number(1), v_.number(1e9)}); }, 1},
      {"ROUND(1.5, -1e9)", [&] { return Flags(fn_round, {v_.number(1.5), v_.number(-1e9)}); }, 0},
      {"ROUND(inf, 2)", [&] { return Flags(fn_round, {v_.number(kInf), v_.number(2)}); }, kInf},
      {"RAND(NaN)", [&] { return Flags(fn_rand, {v_.number(kNaN)}); }, 38},
      {"RAND(1e300)", [&] { return Flags(fn_rand, {v_.number(1e300)}); }, 38},
      {"RAND(-1)", [&] { return Flags(fn_rand, {v_.number(-1)}); }, 32767 & ((0xFFFFFFFFu * 214013u + 2531011u) >> 16)},
      {"EXP(1000)", [&] { return Flags(fn_exp, {v_.number(1000)}); }, kInf},
      {"EXP(-1000)", [&] { return Flags(fn_exp, {v_.number(-1000)}); }, 0},
      {"LOG(0)", [&] { return Flags(fn_log, {v_.number(0)}); }, 0},
      {"LOG10(-inf)", [&] { return Flags(fn_log10, {v_.number(-kInf)}); }, 0},
      {"SQRT(-1)", [&] { return Flags(fn_sqrt, {v_.number(-1)}); }, 0},
      {"VAL(1e999)", [&] { return Fixed(fn_val, {v_.text("1e999")}); }, kInf},
      {"VAL(-1e999)", [&] { return Fixed(fn_val, {v_.text("-1e999")}); }, -kInf},
      {"MOD(1e300, 7)", [&] { return Flags(fn_mod, {v_.number(1e300), v_.number(7)}); }, std::fmod(1e300, 7)},
      {"MOD(-1e-300, 7)", [&] { return Flags(fn_mod, {v_.number(-1e-300), v_.number(7)}); }, 0},
      {"MOD(5, inf)", [&] { return Flags(fn_mod, {v_.number(5), v_.number(kInf)}); }, 5},
      {"LENNUM(inf)", [&] { return Flags(fn_lennum, {v_.number(kInf)}); }, 10},
      {"LENNUM(-1e300)", [&] { return Flags(fn_lennum, {v_.number(-1e300)}); }, 302},
      {"AT(a, abc, 1e300)", [&] { return Flags(fn_at, {v_.text("a"), v_.text("abc"), v_.number(1e300)}); }, 1},
      {"AT(c, abc, 9e18)", [&] { return Flags(fn_at, {v_.text("c"), v_.text("abc"), v_.number(9e18)}); }, 0},
      {"RAT(c, abc, inf)", [&] { return Flags(fn_rat, {v_.text("c"), v_.text("abc"), v_.number(kInf)}); }, 0},
      {"RAT(c, abc, 9e18)", [&] { return Flags(fn_rat, {v_.text("c"), v_.text("abc"), v_.number(9e18)}); }, 3},
  };
  for (const Case& c : cases) {
    // Called once and kept, so that all three checks look at the same result.
    Result r = c.call();
    // The number in a Result starts at 0, so without this check a routine that left a text or a
    // logical would pass every row that wants 0.
    EXPECT_EQ(r.kind, kItemNumber) << c.what;
    EXPECT_EQ(r.number, c.want) << c.what;
    // Negative zero compares equal to 0, so the check above cannot see it. INT(-0.5) would give it
    // by plain truncation. MOD(-1e-300, 7) reaches zero another way: adding 7 to so small a number
    // rounds to 7, the divisor itself, and the wanted remainder is 0.
    EXPECT_FALSE(std::signbit(r.number) && r.number == 0) << c.what << " gives -0";
  }
  // SIGN finds NaN neither positive nor negative and gives 0, whereas MOD of an infinity passes
  // NaN on to the caller, which only isnan can confirm.
  Result nan = Flags(fn_sign, {v_.number(kNaN)});
  EXPECT_EQ(nan.number, 0);
  EXPECT_TRUE(std::isnan(Flags(fn_mod, {v_.number(kInf), v_.number(3)}).number));
}

}  // namespace
