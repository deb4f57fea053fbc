// EXECUTE's command line: how it splits into the program's argument vector.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "vm/program_exec.h"

namespace {

// Checks that exec_words cuts a command line of a given length at runs of blanks, with none of the
// outer blanks left as empty words, and that it stops taking words at a fixed limit.
TEST(ProgramExec, CommandLineSplitsAtRunsOfBlanks) {
  struct Case {
    const char* line;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"", {}},
      {"   ", {}},
      {"/bin/echo", {"/bin/echo"}},
      {"  /bin/echo   a  b ", {"/bin/echo", "a", "b"}},
      {"prog a\tb", {"prog", "a\tb"}},  // only blanks separate
  };
  for (const Case& c : cases) EXPECT_EQ(exec_words(c.line, std::strlen(c.line)), c.words) << c.line;
}

TEST(ProgramExec, AtMostNineteenWordsAreTaken) {
  std::string line;
  // Offers w1 to w25; w20 and later must be dropped, not joined to the last word taken.
  for (int i = 1; i <= 25; ++i) line += "w" + std::to_string(i) + " ";
  std::vector<std::string> words = exec_words(line.data(), line.size());
  ASSERT_EQ(words.size(), kExecMaxWords);
  EXPECT_EQ(words.front(), "w1");
  EXPECT_EQ(words.back(), "w19");
}

}  // namespace
