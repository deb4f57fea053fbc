// Tests of String: the block sizes, the shared empty block and the operations.
#include "base/string.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// Pins down how String sizes, shares and edits its blocks. Strings without text point at one
// common block whose capacity reads 0, and the helpers recognise it by comparing addresses with a
// static default String. Other strings own a block, sized in steps up to 512 and to the exact
// length beyond. The tests follow a block's address and capacity through construction, appending,
// assigning, reserving, shrinking and moving, then check the searching and cutting functions by
// their results.
const char* shared_text() {
  static const String empty;
  return empty.Text();
}

bool is_shared(const String& s) { return s.Text() == shared_text() && s.Capacity() == 0; }

std::string str(const String& s) { return std::string(s.Text(), s.Length()); }

// Built from text, a string of up to 63 characters gets 64, and 64 already gets 128. The step at
// 512 differs: 511 and 512 both get 512, and from 513 the capacity is the length itself.
TEST(String, BlocksAreSizedByTheCapacityRule) {
  struct Case {
    int length;
    int capacity;
  } cases[] = {{0, 64},    {1, 64},    {63, 64},   {64, 128},  {127, 128}, {128, 256},
               {255, 256}, {256, 512}, {511, 512}, {512, 512}, {513, 513}, {700, 700}};
  for (const Case& c : cases) {
    std::string text(c.length, 'x');
    String s(text.data(), c.length);
    EXPECT_EQ(s.Capacity(), c.capacity) << c.length;
    EXPECT_EQ(s.Length(), c.length);
    EXPECT_EQ(s.Text()[c.length], 0);
    EXPECT_EQ(String(s).Capacity(), c.capacity) << "copy of " << c.length;
  }
}

TEST(String, OnlyTextlessStringsShareTheEmptyBlock) {
  String by_default;
  String from_null(static_cast<const char*>(nullptr));
  String assigned_empty("abc");
  assigned_empty.Assign("");
  String cleared("abc");
  cleared.Clear();
  String assigned_empty_string("abc");
  assigned_empty_string.Assign(String());
  String moved_from("abc");
  String thief(std::move(moved_from));
  for (const String* s :
       {&by_default, &from_null, &assigned_empty, &cleared, &assigned_empty_string, &moved_from})
    EXPECT_TRUE(is_shared(*s));

  // Non-null text gets a block of its own even when it is empty, and so does a copy of a string
  // that shares the empty block.
  String from_empty_text("");
  String copy_of_empty(by_default);
  String from_no_bytes("abc", 0);
  for (const String* s : {&from_empty_text, &copy_of_empty, &from_no_bytes}) {
    EXPECT_FALSE(is_shared(*s));
    EXPECT_EQ(s->Capacity(), 64);
    EXPECT_EQ(s->Length(), 0);
    EXPECT_STREQ(s->Text(), "");
  }
}

TEST(String, AppendingToEmptyLeavesTheSharedBlockAlone) {
  String s;
  s.Append('a');
  EXPECT_EQ(s.Capacity(), 64);
  EXPECT_EQ(str(s), "a");
  String other;
  EXPECT_EQ(other.Length(), 0);
  EXPECT_STREQ(other.Text(), "");

  String t;
  // Appending nothing, by zero length, null or empty text, must not allocate.
  t.Append("", 0).Append(static_cast<const char*>(nullptr)).Append("");
  EXPECT_TRUE(is_shared(t));
}

// A text growing by one character moves when it passes 64, 128, 256 and 512
// characters, and at every append after that.
TEST(String, AppendMovesAtTheGrowthPoints) {
  String s;
  std::vector<std::pair<int, int>> moves;  // length after the append, new capacity
  const char* last = s.Text();
  for (int i = 0; i < 520; ++i) {
    s.Append(static_cast<char>('a' + i % 26));
    if (s.Text() != last) moves.push_back({s.Length(), s.Capacity()});
    last = s.Text();
  }
  // Appending fills a block completely before moving: length 64 still fits in 64 and the 65th
  // character brings 128, whereas building from 64 characters takes 128 at once.
  std::vector<std::pair<int, int>> want = {{1, 64}, {65, 128}, {129, 256}, {257, 512}};
  // Past 512 no room is kept in reserve, so each append moves to a block of exactly the new
  // length.
  for (int n = 513; n <= 520; ++n) want.push_back({n, n});
  EXPECT_EQ(moves, want);
  for (int i = 0; i < 520; ++i) ASSERT_EQ(s.CharAt(i), 'a' + i % 26);
  EXPECT_EQ(s.Text()[520], 0);
}

TEST(String, AppendAndAssignMayTakeTheirOwnCharacters) {
  String s("abcdef");
  // Source and target overlap in one block, so the characters must be moved down without being
  // overwritten first.
  s.Assign(s.Text() + 2);
  EXPECT_EQ(str(s), "cdef");
  s.Append(s);
  EXPECT_EQ(str(s), "cdefcdef");
  std::string big(100, 'q');
  String t(big.c_str());  // capacity 128
  // The source is the block being replaced, so it has to stay readable until its 100 characters
  // have been copied.
  t.Append(t);            // must move: 200 characters
  EXPECT_EQ(str(t), std::string(200, 'q'));
  t.Assign(t.Text() + 150);
  EXPECT_EQ(str(t), std::string(50, 'q'));
}

TEST(String, AssignKeepsABlockThatIsLargeEnough) {
  String s("abcdefgh");
  const char* block = s.Text();
  s.Assign("xy");
  EXPECT_EQ(s.Text(), block);
  EXPECT_EQ(str(s), "xy");
  std::string big(70, 'z');
  // 70 characters do not fit in the 64 kept so far, so the block becomes 128.
  s.Assign(big.c_str());
  EXPECT_EQ(s.Capacity(), 128);
  EXPECT_EQ(str(s), big);
  String copy;
  copy = s;
  EXPECT_EQ(str(copy), big);
  copy.SetCharAt(0, 'A');
  EXPECT_EQ(s.CharAt(0), 'z');  // copies are deep
}

TEST(String, ReserveCommitSetLengthShrink) {
  String s;
  char* p = s.Reserve(10);
  EXPECT_EQ(s.Capacity(), 64);
  EXPECT_EQ(s.Length(), 0);
  // Writing through the pointer changes no length; Commit does that. Given -1 it counts up to the
  // first zero, here 5, and the two x after it are left out.
  std::memcpy(p, "hello\0xx", 8);
  EXPECT_EQ(s.Commit(-1), 5);
  EXPECT_EQ(str(s), "hello");
  EXPECT_EQ(s.Commit(2), 2);
  EXPECT_EQ(str(s), "he");

  const char* block = s.Text();
  s.Reserve(64);
  EXPECT_EQ(s.Text(), block);
  // Growing carries the committed text along: 100 becomes a block of 128 that still reads "he".
  s.Reserve(100);
  EXPECT_EQ(s.Capacity(), 128);
  EXPECT_EQ(str(s), "he");

  s.SetLength(300);
  // Only the first two characters and the closing zero are checked, as the 298 between were never
  // written.
  EXPECT_EQ(s.Length(), 300);
  EXPECT_EQ(s.Capacity(), 512);
  EXPECT_EQ(s.CharAt(1), 'e');
  EXPECT_EQ(s.Text()[300], 0);

  String e;
  e.SetLength(0);
  EXPECT_TRUE(is_shared(e));
  EXPECT_EQ(e.Commit(-1), 0);

  std::string big(700, 'b');
  String t(big.c_str());
  t.SetLength(600);
  // Shortening keeps the block. Shrink then applies the capacity rule to the length: 600 gives
  // exactly 600, and 3 gives 64.
  EXPECT_EQ(t.Capacity(), 700);
  t.Shrink();
  EXPECT_EQ(t.Capacity(), 600);
  EXPECT_EQ(str(t), std::string(600, 'b'));
  t.SetLength(3);
  t.Shrink();
  EXPECT_EQ(t.Capacity(), 64);
  EXPECT_EQ(str(t), "bbb");
}

// A negative start counts as 0 without shortening the count, so Mid(-2,2) is "ab". A negative
// count gives nothing, and one that runs past the end is cut there.
TEST(String, MidLeftRight) {
  const String s("abcdef");
  struct Case {
    const char* what;
    String got;
    const char* want;
  } cases[] = {
      {"Mid(3,10)", s.Mid(3, 10), "def"}, {"Mid(9,2)", s.Mid(9, 2), ""},
      {"Mid(-2,2)", s.Mid(-2, 2), "ab"},  {"Mid(2,-1)", s.Mid(2, -1), ""},
      {"Mid(6,1)", s.Mid(6, 1), ""},      {"Mid(0,6)", s.Mid(0, 6), "abcdef"},
      {"Mid(1,3)", s.Mid(1, 3), "bcd"},   {"Left(-1)", s.Left(-1), ""},
      {"Left(2)", s.Left(2), "ab"},       {"Left(6)", s.Left(6), "abcdef"},
      {"Left(10)", s.Left(10), "abcdef"}, {"Right(2)", s.Right(2), "ef"},
      {"Right(-3)", s.Right(-3), ""},     {"Right(9)", s.Right(9), "abcdef"},
      {"Right(0)", s.Right(0), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(str(c.got), c.want) << c.what;
}

// Only the space character is trimmed. A tab or newline at the end stops it, so "ab  \t" stays
// whole.
TEST(String, TrimRightRemovesOnlyTrailingSpaces) {
  struct Case {
    const char* in;
    const char* want;
  } cases[] = {{"ab   ", "ab"}, {"ab  \t", "ab  \t"}, {"   ", ""},
               {"a b", "a b"},  {"ab\n ", "ab\n"},    {"", ""},
               {" a ", " a"}};
  for (const Case& c : cases) {
    String s(c.in);
    s.TrimRight();
    EXPECT_EQ(str(s), c.want) << '"' << c.in << '"';
    EXPECT_EQ(s.Text()[s.Length()], 0);
  }
  String shared;
  shared.TrimRight();
  EXPECT_TRUE(is_shared(shared));
}

// A negative start searches from 0 and one past the end finds nothing. Empty text is found at the
// start itself, even when that equals the length, as in position 6 of "abcabc".
TEST(String, Find) {
  const String s("abcabc");
  struct Case {
    int got;
    int want;
  } cases[] = {
      {s.Find('b'), 1},         {s.Find('b', 2), 4},  {s.Find('b', 5), -1},
      {s.Find('a', 6), -1},     {s.Find('a', 7), -1}, {s.Find('z'), -1},
      {s.Find('b', -1), 1},     {s.Find("ca"), 2},    {s.Find("bc", 2), 4},
      {s.Find("abc", 4), -1},   {s.Find("x", 9), -1}, {s.Find("c", 7), -1},
      {s.Find("abcabcd"), -1},  {s.Find("", 6), 6},   {String().Find('a'), -1},
      {String().Find("a"), -1},
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i;
}

TEST(String, ConcatenationCaseAndCharacters) {
  EXPECT_EQ(str(String("ab") + String("cd")), "abcd");
  EXPECT_EQ(str(String("ab") + "cd"), "abcd");
  EXPECT_EQ(str("ab" + String("cd")), "abcd");
  EXPECT_EQ((String("ab") + "cd").Capacity(), 64);
  // A null operand adds nothing.
  EXPECT_EQ(str(String() + static_cast<const char*>(nullptr)), "");

  String s("abc\x87Zz");
  s.ToUpper();
  EXPECT_EQ(str(s), "ABC\x87ZZ");  // accented letters stay
  s.Assign("ABC\x80zZ");
  s.ToLower();
  EXPECT_EQ(str(s), "abc\x80zz");

  String t("ab");
  EXPECT_EQ(t.CharAt(-1), 0);
  EXPECT_EQ(t.CharAt(2), 0);
  EXPECT_EQ(t.CharAt(1), 'b');
  // Index 2 is the closing zero, so a write there would leave the text unterminated. Positions
  // outside the text are ignored when set and read as 0.
  t.SetCharAt(2, 'x');
  t.SetCharAt(-1, 'x');
  t.SetCharAt(0, 'X');
  EXPECT_EQ(str(t), "Xb");
  EXPECT_FALSE(t.IsEmpty());
  EXPECT_TRUE(String("").IsEmpty());
}

TEST(String, MoveStealsTheBlock) {
  String a("hello");
  const char* block = a.Text();
  String b(std::move(a));
  EXPECT_EQ(b.Text(), block);
  String c("other");
  c = std::move(b);
  EXPECT_EQ(c.Text(), block);
  // The emptied source falls back to the shared block, so it remains a usable empty string.
  EXPECT_TRUE(is_shared(b));
  EXPECT_EQ(str(c), "hello");
}

}  // namespace
