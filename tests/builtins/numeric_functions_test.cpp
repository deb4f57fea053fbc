// Tests of MAX and MIN over numbers and dates, and of the numeric routines' arguments as compiled code passes them.
#include "builtins/numeric_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "builtin_call.h"

namespace {

class NumericFunctions : public BuiltinCall {};

TEST_F(NumericFunctions, MaxAndMinOfDates) {
  struct Case {
    const char* a;
    const char* b;
    const char* max;
    const char* min;
  } cases[] = {
      {"20240101", "20231231", "20240101", "20231231"},
      {"19991231", "20000101", "20000101", "19991231"},
      {"        ", "20000101", "20000101", "        "},  // the empty date is the earliest
  };
  for (const Case& c : cases) {
    Result max = Flags(fn_max, {v_.date(c.a), v_.date(c.b)});
    EXPECT_EQ(max.kind, kItemDate);
    EXPECT_EQ(max.text, c.max);
    EXPECT_EQ(Flags(fn_min, {v_.date(c.a), v_.date(c.b)}).text, c.min);
  }
  // Equal dates give the second, in either form of the empty date.
  EXPECT_EQ(Flags(fn_max, {v_.date("00000000"), v_.date("        ")}).text, "        ");
}

TEST_F(NumericFunctions, MaxAndMinOfNumbers) {
  EXPECT_EQ(Flags(fn_max, {v_.number(1.5), Immediate(2)}).number, 2);
  EXPECT_EQ(Flags(fn_max, {Immediate(7), v_.byte(3)}).number, 7);
  EXPECT_EQ(Flags(fn_min, {v_.word(300), v_.number(-1)}).number, -1);
  EXPECT_EQ(Flags(fn_min, {v_.number(2), v_.number(2)}).number, 2);
}

TEST_F(NumericFunctions, MaxAndMinRefuseMixedKinds) {
  struct Case {
    const char* what;
    std::vector<const uint8_t*> args;
  } cases[] = {
      {"text first", {v_.text("a"), v_.number(1)}},
      {"logical first", {v_.logical(true), v_.logical(false)}},
      {"datetime first", {v_.datetime(1, 2), v_.datetime(1, 3)}},
      {"NIL first", {v_.nil(), v_.number(1)}},
      {"number, date", {v_.number(1), v_.date("20240101")}},
      {"date, number", {v_.date("20240101"), v_.number(1)}},
      {"date, immediate", {v_.date("20240101"), Immediate(1)}},
      {"number, NIL", {v_.number(1), v_.nil()}},
      {"date, NIL", {v_.date("20240101"), v_.nil()}},
      {"one argument", {v_.number(1)}},
  };
  for (const Case& c : cases) {
    for (VmRoutine r : {fn_max, fn_min}) {
      EXPECT_EQ(Error([&] { Flags(r, c.args); }), "ERROR R0004:") << c.what;
      NextRun();
    }
  }
}

TEST_F(NumericFunctions, ModSignsAndZeroRemainders) {
  struct Case {
    double a, b, want;
  } cases[] = {
      {-7, 3, 2}, {7, -3, -2}, {7, 0, 7}, {-6, 3, 0}, {6, -3, 0}, {-6, -3, 0}, {0, 5, 0},
      {-0.0, 5, 0}, {7.5, 2, 1.5}, {-7.5, 2, 0.5}, {1e-30, -1, 0},  // -1 + 1e-30 is the divisor itself in doubles {5, 7, 5}, {-5, -7, -5},
  };
  for (const Case& c : cases) {
    Result r = Flags(fn_mod, {v_.number(c.a), v_.number(c.b)});
    EXPECT_EQ(r.number, c.want) << c.a << " mod " << c.b;
    EXPECT_FALSE(std::signbit(r.number) && r.number == 0) << c.a << " mod " << c.b << " gives -0";
  }
}

TEST_F(NumericFunctions, CheckDigitsOverLongTexts) {
  EXPECT_EQ(Fixed(fn_mod10, {v_.text("7992739871")}).text, "4");
  EXPECT_EQ(Fixed(fn_mod10, {v_.text("7-99 273 9871x")}).text, "4");
  EXPECT_EQ(Fixed(fn_mod11, {v_.text("123")}).text, "6");
  EXPECT_EQ(Fixed(fn_mod10, {v_.text("abc")}).text, "");
  EXPECT_EQ(Fixed(fn_mod11, {v_.text("")}).text, "");
  // Every digit of the first 5000 characters counts, past any 256-digit buffer.
  std::string ones(300, '1');
  Result r = Fixed(fn_mod10, {v_.text(ones)});  // 150 twos and 150 ones: 450
  EXPECT_EQ(r.text, "0");
  r = Fixed(fn_mod10, {v_.text(ones + "1")});  // 151 twos and 150 ones: 452
  EXPECT_EQ(r.text, "8");
  EXPECT_EQ(Fixed(fn_mod10, {v_.text(std::string(5000, 'x') + "5")}).text, "");
  EXPECT_EQ(Fixed(fn_mod10, {v_.text(std::string(4999, 'x') + "59")}).text, "9");  // 5 doubled is 1; the 9 is cut
  // MOD11 reads 256 characters.
  EXPECT_EQ(Fixed(fn_mod11, {v_.text(std::string(256, 'x') + "123")}).text, "");
}

}  // namespace
