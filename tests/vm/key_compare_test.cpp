// Tests of the key-text comparison under SET EXACT that TOTAL and the index engine share.
#include <gtest/gtest.h>

#include <cstring>

#include "vm/text_ops.h"

namespace {

int cmp(const char* a, const char* b, bool exact) {
  return str_cmp_exact(a, uint32_t(std::strlen(a)), b, uint32_t(std::strlen(b)), exact);
}

TEST(KeyCompare, Cases) {
  struct Case {
    const char* a;
    const char* b;
    bool exact;
    int want;
  };
  const Case cases[] = {
      // SET EXACT OFF: a equals any b that starts with it; a longer a that b starts is greater.
      {"ab", "abc", false, 0},
      {"abc", "ab", false, 1},
      {"", "abc", false, 0},
      {"abc", "", false, 1},
      {"", "", false, 0},
      {"ab", "ab", false, 0},
      {"ab", "ac", false, -1},
      {"ac", "abc", false, 1},
      {"b", "ab", false, 1},
      {"abc", "ac", false, -1},
      {"ab ", "ab", false, 1},  // blanks count when exact is off
      {"\x80", "a", false, 1},  // bytes compare unsigned
      // SET EXACT ON: trailing blanks go, then the shorter text is the smaller.
      {"ab  ", "ab", true, 0},
      {"ab", "ab   ", true, 0},
      {"b", "ab", true, -1},
      {"ab", "b", true, 1},
      {"abc", "abd", true, -1},
      {"abd", "abc", true, 1},
      {"   ", "", true, 0},
      {" a", "a ", true, 1},  // leading blanks count
      {"\x80", "a", true, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cmp(c.a, c.b, c.exact), c.want) << "'" << c.a << "' / '" << c.b << "' exact " << c.exact;
}

TEST(KeyCompare, EmbeddedNulCounts) {
  EXPECT_EQ(str_cmp_exact("a\0b", 3, "a\0c", 3, true), -1);
  EXPECT_EQ(str_cmp_exact("a\0", 2, "a", 1, false), 1);
}

// Unlike the "=" operator: "abc" = "ab" holds under SET EXACT OFF, and under ON
// "b" sorts after "ab" there.
TEST(KeyCompare, DiffersFromTheEqualsOperator) {
  EXPECT_EQ(text_compare("abc", 3, "ab", 2, TextCompare::kPrefix), 0);
  EXPECT_EQ(cmp("abc", "ab", false), 1);
  EXPECT_EQ(text_compare("b", 1, "ab", 2, TextCompare::kTrimmed), 1);
  EXPECT_EQ(cmp("b", "ab", true), -1);
}

}  // namespace
