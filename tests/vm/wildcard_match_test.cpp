// Tests of the wildcard match of LIKE() and RELEASE ... LIKE/EXCEPT.
#include "vm/wildcard_match.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "support/test_support.h"

namespace {

bool like(const std::string& pattern, const std::string& text) {
  return wildcard_match(pattern.data(), static_cast<int>(pattern.size()), text.data(),
                        static_cast<int>(text.size()));
}

TEST(WildcardMatch, Cases) {
  struct Case {
    const char* pattern;
    const char* text;
    bool match;
  };
  const Case cases[] = {
      {"*a", "aba", true},  // the star must give back what the first 'a' took
      {"*a", "ab", false},
      {"a*", "abc", true},
      {"*", "", true},
      {"**", "", true},
      {"", "", true},
      {"", "a", false},
      {"a", "", false},
      {"?", "", false},
      {"?", "a", true},
      {"?", "ab", false},
      {"a?", "a", false},
      {"*?", "", false},
      {"*?", "a", true},
      {"*?b", "xab", true},  // '?' after '*' is any character, not a literal '?'
      {"?*?", "ab", true},
      {"?*?", "a", false},
      {"a*b*c", "aXbYc", true},
      {"a*b*c", "aXbYcZ", false},
      {"a*b*c", "abcbc", true},
      {"*ab*ab", "abab", true},
      {"*ab*ab", "aabab", true},
      {"*ab*ab", "abba", false},
      {"CUST*", "CUSTNAME", true},
      {"CUST*", "cust", false},  // case counts
      {"*NAME", "CUSTNAME", true},
      {"M?", "MX", true},
      {"???", "ab", false},
      {"a**b", "ab", true},
      {"*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
  };
  for (const Case& c : cases) EXPECT_EQ(like(c.pattern, c.text), c.match) << c.pattern << " / " << c.text;
}

TEST(WildcardMatch, BytesAreComparedWhole) {
  EXPECT_TRUE(like("\x87*", "\x87x"));
  EXPECT_FALSE(like("\x87*", "\x80x"));  // no case folding of accented letters either
  EXPECT_TRUE(like(std::string("a\0b", 3), std::string("a\0b", 3)));
  EXPECT_FALSE(like(std::string("a\0b", 3), std::string("a\0c", 3)));
  EXPECT_TRUE(like("?", std::string("\0", 1)));
}

// Every pattern of up to four characters over a, b, '*' and '?' against
// every text of up to four letters, and random longer ones, against fnmatch.
TEST(WildcardMatch, MatchesFnmatch) {
  int status = -1;
  std::string table =
      run_command("/usr/bin/python3 " + std::string(ZEP_TEST_SOURCE_DIR) + "/wildcard_cases.py", &status);
  ASSERT_EQ(status, 0);
  std::istringstream in(table);
  std::string pattern, text;
  int want = 0, lines = 0, failures = 0;
  while (in >> pattern >> text >> want) {
    ++lines;
    if (pattern == "-") pattern.clear();
    if (text == "-") text.clear();
    if (like(pattern, text) != (want == 1) && ++failures <= 20)
      ADD_FAILURE() << "'" << pattern << "' / '" << text << "' want " << want;
  }
  EXPECT_GT(lines, 20000);
  EXPECT_EQ(failures, 0);
}

}  // namespace
