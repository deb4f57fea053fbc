// The line scan of memo texts and the wrap cursor: resumed scans find what scans from the start find, over the cursor's own copy of the text, on random texts of words, blanks, dashes, tabs and line ends.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "builtins/memo_wrap.h"

namespace {

// The starts of every line, found by scanning from the start.
std::vector<size_t> line_starts(const std::string& text, const WrapRules& r) {
  std::vector<size_t> starts;
  if (text.empty()) return starts;
  for (size_t at = 0; at != std::string::npos; at = wrap_next(text, at, r)) starts.push_back(at);
  return starts;
}

std::string random_text(std::mt19937& rng) {
  static const std::vector<std::string> pieces = {"a",    "word", "longerword", " ",  "  ",      "-",
                                                  "\t",   "\r\n", "\x8d\n",     "\r", "\x8d",   "x-y",
                                                  "abcdefghijklmnopqrstuvwxyz", "\n", "\r\n\r\n"};
  std::string text;
  int n = int(rng() % 60);
  for (int i = 0; i < n; ++i) text += pieces[rng() % pieces.size()];
  if (rng() % 8 == 0) text += '\x1a' + pieces[rng() % pieces.size()];
  return text;
}

TEST(MemoWrap, ResumedScansFindTheLinesOfScansFromTheStart) {
  std::mt19937 rng(20260101);
  WrapCursor& cursor = wrap_cursor();
  for (int round = 0; round < 400; ++round) {
    std::string text = random_text(rng);
    WrapRules r = wrap_rules(int64_t(rng() % 30), int64_t(rng() % 12), rng() % 3 != 0);
    std::vector<size_t> starts = line_starts(text, r);
    ASSERT_EQ(wrap_count(text, r), starts.size()) << text;
    if (text.empty()) continue;
    // In order, the first call restarting; then every other line, going
    // back now and then, which restarts on its own.
    std::vector<uint32_t> order;
    for (uint32_t line = 1; line <= starts.size() + 1; ++line) order.push_back(line);
    for (uint32_t line = 1; line <= starts.size() + 1; line += 2) order.push_back(line);
    bool first = true;
    for (uint32_t line : order) {
      // A copy that dies before the next call: the cursor keeps its own.
      std::string passed = text;
      size_t start = 0;
      bool found = cursor.Find(passed, line, r, first, &start);
      passed.assign(passed.size(), '#');
      first = false;
      ASSERT_EQ(found, line <= starts.size()) << text << " line " << line;
      if (!found) continue;
      EXPECT_EQ(start, starts[line - 1]) << text << " line " << line;
      EXPECT_EQ(wrap_line(cursor.Text(), start, r), wrap_line(text, starts[line - 1], r));
    }
  }
}

TEST(MemoWrap, AResumeReadsTheTextOfTheLastRestart) {
  WrapRules r = wrap_rules(6, 4, true);
  WrapCursor& cursor = wrap_cursor();
  size_t start = 0;
  ASSERT_TRUE(cursor.Find("aaaa bbbb cccc", 1, r, true, &start));
  // Another text without the restart: the lines are still the first one's.
  ASSERT_TRUE(cursor.Find("zz", 3, r, false, &start));
  EXPECT_EQ(wrap_line(cursor.Text(), start, r), "cccc  ");
  EXPECT_FALSE(cursor.Find("zz", 4, r, false, &start));
  // MLCOUNT without the restart gives the count of the last one with it.
  EXPECT_EQ(cursor.Count("one two three four", r, true), 4u);
  EXPECT_EQ(cursor.Count("x", r, false), 4u);
  EXPECT_EQ(cursor.Count("", r, true), 0u);
  EXPECT_EQ(cursor.Count("x", r, false), 0u);
  EXPECT_FALSE(cursor.Find("x", 1, r, false, &start));
}

TEST(MemoWrap, LineEndsAtTheEndOfTheText) {
  WrapRules r = wrap_rules(10, 4, true);
  struct Case {
    std::string text;
    uint32_t lines;
  };
  const Case cases[] = {
      {"ab\r", 1}, {"ab\x8d", 1}, {"ab\r\n", 1}, {"ab\r\n\r\n", 2}, {"\r", 1}, {"\r\n", 1}, {"ab\r\ncd\r", 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wrap_count(c.text, r), c.lines) << c.text;
    // The copy of a line never takes a line end.
    EXPECT_EQ(wrap_line(c.text, 0, r).find_first_of("\r\n\x8d"), std::string::npos) << c.text;
  }
}

TEST(MemoWrap, RulesTakeSingleBytes) {
  EXPECT_EQ(wrap_rules(300, 4, true).width, 44u);
  EXPECT_EQ(wrap_rules(2, 4, true).width, 4u);
  EXPECT_EQ(wrap_rules(-1, 4, true).width, 255u);
  EXPECT_EQ(wrap_rules(10, 10, true).tab, 9u);
  EXPECT_EQ(wrap_rules(10, 260, true).tab, 4u);
}

}  // namespace
