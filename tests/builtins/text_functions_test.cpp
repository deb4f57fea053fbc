// Tests of the text functions called as compiled code calls them: the 65000 caps, the text limit of STRTRAN and STREXPAND, result buffers and the refusals.
#include "builtins/text_functions.h"

#include <gtest/gtest.h>

#include <string>

#include "builtin_call.h"
#include "builtins/case_functions.h"
#include "vm/text_ops.h"
#include "vm/variable_store.h"

namespace {

// Runs the text functions through Flags and Fixed and checks the length, text, buffer address or
// error that comes back. Past 65000 characters REPLICATE, SPACE and PAD give an empty text and
// STUFF cuts its insertion, while STRTRAN and STREXPAND raise an error at kTextResultLimit. After
// an expected error, NextRun comes before any further call.
class TextFunctions : public BuiltinCall {
 protected:
  // The kind check makes a length of 0 mean an empty text, not some other kind of item.
  size_t Length(const Result& r) {
    EXPECT_EQ(r.kind, kItemText);
    return r.text.size();
  }
};

TEST_F(TextFunctions, CapsAtAndPast65000) {
  EXPECT_EQ(Length(Flags(fn_replicate, {v_.text("ab"), v_.number(32500)})), 65000u);
  EXPECT_EQ(Length(Flags(fn_replicate, {v_.text("ab"), v_.number(32501)})), 0u);
  // 2 * 40000 is 80000, which would wrap to 14464 in 16 bits and slip under the cap.
  EXPECT_EQ(Length(Flags(fn_replicate, {v_.text("ab"), v_.number(40000)})), 0u);
  EXPECT_EQ(Length(Flags(fn_replicate, {v_.text("abc"), Immediate(3)})), 9u);
  EXPECT_EQ(Length(Flags(fn_space, {v_.number(65000)})), 65000u);
  EXPECT_EQ(Length(Flags(fn_space, {v_.number(65001)})), 0u);
  EXPECT_EQ(Length(Flags(fn_space, {v_.number(-1)})), 0u);
  EXPECT_EQ(Length(Flags(fn_pad, {v_.text("a"), v_.number(65000)})), 65000u);
  EXPECT_EQ(Length(Flags(fn_pad, {v_.text("a"), v_.number(65001)})), 0u);
  // STUFF cuts what it inserts so the result stays at 65000.
  std::string big(64998, 'x');
  // 64998 characters leave room for 2 of the 6 inserted, so "ab" goes in after position 2 and the
  // tail survives whole.
  Result r = Flags(fn_stuff, {v_.text(big), v_.number(3), v_.number(0), v_.text("abcdef")});
  EXPECT_EQ(r.text.size(), 65000u);
  EXPECT_EQ(r.text.substr(0, 6), "xxabxx");
  // Removing 1 of 65000 leaves room for 1, hence the single "y".
  r = Flags(fn_stuff, {v_.text(std::string(65000, 'x')), v_.number(1), v_.number(1), v_.text("yz")});
  EXPECT_EQ(r.text, "y" + std::string(64999, 'x'));
}

TEST_F(TextFunctions, StuffAtTheEnds) {
  struct Case {
    int start, removed;
    const char* want;
  } cases[] = {
      {2, 3, "aXYef"}, {0, 0, "XYabcdef"}, {1, 0, "XYabcdef"}, {-5, 1, "XYbcdef"},
      {7, 0, "abcdefXY"}, {9, 5, "abcdefXY"}, {6, 9, "abcdeXY"}, {3, -2, "abXYcdef"},
  };
  // Start is held between 1 and one past the end, and the removal count between 0 and what is left
  // there: start -5 with 1 removed takes the "a", start 9 appends, and start 6 with 9 removed
  // takes just the "f".
  for (const Case& c : cases) {
    Result r = Flags(fn_stuff, {v_.text("abcdef"), v_.number(c.start), v_.number(c.removed), v_.text("XY")});
    EXPECT_EQ(r.text, c.want) << c.start << ", " << c.removed;
  }
}

TEST_F(TextFunctions, StrtranAndStrexpandRefuseTheTextLimit) {
  // A million characters with each "a" replaced by 65000: far past any 32-bit length.
  std::string million(1000000, 'a');
  EXPECT_EQ(Error([&] { Flags(fn_strtran, {v_.text(million), v_.text("a"), v_.text(std::string(65000, 'b'))}); }),
            "ERROR R0109:");
  NextRun();
  // At the limit refused, one below it made.
  std::string text(kTextResultLimit - 2, 'a');
  EXPECT_EQ(Flags(fn_strtran, {v_.text(text), v_.text("a"), v_.text("bb"), v_.number(1), v_.number(1)}).text.size(),
            size_t(kTextResultLimit - 1));
  EXPECT_EQ(Error([&] { Flags(fn_strtran, {v_.text(text), v_.text("a"), v_.text("bbb"), v_.number(1), v_.number(1)}); }),
            "ERROR R0109:");
  NextRun();
  std::string markers;
  for (int i = 0; i < 20; ++i) markers += "{$}";
  std::vector<const uint8_t*> args = {v_.text(markers)};
  // Each text is under the 65000 cap, but 20 of them come to 1200000 characters, so the refusal
  // rests on the total.
  for (int i = 0; i < 20; ++i) args.push_back(v_.text(std::string(60000, 'c')));
  EXPECT_EQ(Error([&] { Flags(fn_strexpand, args); }), "ERROR R0109:");
}

TEST_F(TextFunctions, StrtranCases) {
  struct Case {
    std::vector<std::string> args;  // text, search, replace, then numbers
    const char* want;
  } cases[] = {
      {{"a.b.c", ".", "-"}, "a-b-c"},
      {{"a.b.c", ".", "-", "2"}, "a.b-c"},
      {{"a.b.c", ".", "-", "1", "1"}, "a-b.c"},
      {{"abc", "b", "x", "0"}, ""},
      {{"abc", "b", "x", "1", "0"}, ""},
      {{"abc", "", "x"}, "abc"},
      {{"", "a", "x"}, ""},
      {{"aaaa", "aa", "b"}, "bb"},
      {{"aaa", "aa", "b"}, "ba"},
      {{"a.b.c", ".", "-", "5"}, "a.b.c"},
      {{"a.b.c", ".", "-", "1", "9"}, "a-b-c"},
      {{"a.b.c", ".", "-", "1", "-1"}, "a.b.c"},
      {{"a.b.c", ".", "-", "-3"}, "a-b-c"},
      {{"a.b.c", "."}, "abc"},
  };
  // The first number is the match to start at and the second how many to replace. Zero in either
  // gives an empty text, a negative count replaces nothing and a negative start means the first
  // match. Matches do not overlap: "aaa" becomes "ba".
  for (const Case& c : cases) {
    std::vector<const uint8_t*> args;
    for (size_t i = 0; i < c.args.size(); ++i)
      args.push_back(i < 3 ? v_.text(c.args[i]) : v_.number(std::stod(c.args[i])));
    EXPECT_EQ(Flags(fn_strtran, args).text, c.want) << c.args[0] << " " << c.args.size();
  }
}

TEST_F(TextFunctions, StrexpandNeedsTwoArguments) {
  EXPECT_EQ(Flags(fn_strexpand, {v_.text("{$} and {$}"), v_.text("x")}).text, "x and {$}");
  // The last marker lacks its closing brace, so it stays as text and the "3" goes unused.
  EXPECT_EQ(Flags(fn_strexpand, {v_.text("{$}{$}{$"), v_.text("1"), v_.text("2"), v_.text("3")}).text, "12{$");
  EXPECT_EQ(Error([&] { Flags(fn_strexpand, {v_.text("{$}")}); }), "ERROR R0005:");
  NextRun();
  EXPECT_EQ(Error([&] { Flags(fn_strexpand, {v_.text("{$}"), v_.number(5)}); }), "ERROR R0004:");
}

// UPPER, LOWER, INITCAP, RAW and PAD write into a temporary argument's own
// buffer when its capacity fits; a variable's text is never written over.
TEST_F(TextFunctions, ResultsReuseTheArgumentsBuffer) {
  const std::string words = "Some words, more than eighty characters long, so that the buffer is an arena one";
  for (VmRoutine r : {fn_upper, fn_lower, fn_initcap, fn_raw}) {
    // Each turn needs a new temporary, because the call before has written its result over the old
    // one.
    const uint8_t* arg = Temporary(words);
    const char* buffer = as_stack_item(arg)->text.chars;
    Result got = Fixed(r, {arg});
    EXPECT_EQ(got.chars, buffer);
    EXPECT_EQ(got.text.size(), words.size());
  }
  EXPECT_EQ(Fixed(fn_initcap, {Temporary(words)}).text,
            "Some Words, More Than Eighty Characters Long, So That The Buffer Is An Arena One");
  const uint8_t* arg = Temporary("abc");
  const char* buffer = as_stack_item(arg)->text.chars;
  // The capacity of the buffer counts here, not the length of the text, which grows from 3 to 10
  // characters in place.
  Result padded = Flags(fn_pad, {arg, v_.number(10), v_.text("*")});
  EXPECT_EQ(padded.text, "abc*******");
  EXPECT_EQ(padded.chars, buffer);
  // A constant argument gets a new buffer and stays as it was.
  const uint8_t* constant = v_.text("abc");
  EXPECT_EQ(Fixed(fn_upper, {constant}).text, "ABC");
  EXPECT_STREQ(reinterpret_cast<const char*>(constant + 1), "abc");
}

TEST_F(TextFunctions, LenRefusesMoreThanTenSubscripts) {
  uint32_t a = var_lookup("A");
  EXPECT_EQ(Error([&] { Fixed(fn_len, {v_.element(a, std::vector<uint32_t>(11, 0))}); }), "ERROR R0004:");
  NextRun();
  EXPECT_EQ(Fixed(fn_len, {v_.null()}).number, -1);
  EXPECT_EQ(Fixed(fn_len, {v_.text("abc")}).number, 3);
  EXPECT_EQ(Error([&] { Fixed(fn_len, {v_.number(5)}); }), "ERROR R0004:");
}

TEST_F(TextFunctions, DescendOrdersBackwards) {
  EXPECT_EQ(Fixed(fn_descend, {v_.number(5)}).number, -5);
  EXPECT_EQ(Fixed(fn_descend, {v_.word(300)}).number, -300);
  EXPECT_TRUE(Fixed(fn_descend, {v_.logical(false)}).logical);
  // Each byte becomes 256 less itself: 0x61 turns into 0x9f, 0x01 into 0xff and 0xff into 0x01,
  // which reverses the byte order.
  EXPECT_EQ(Fixed(fn_descend, {v_.text("a\x01\xff")}).text, "\x9f\xff\x01");
  // Dates become texts that sort the other way.
  std::string early = Fixed(fn_descend, {v_.date("20240101")}).text;
  std::string late = Fixed(fn_descend, {v_.date("20241231")}).text;
  EXPECT_GT(early, late);
  EXPECT_EQ(Fixed(fn_descend, {v_.nil()}).text, "");
}

}  // namespace
