// The directory search: case-blind wildcards, sorted real names, the caller's buffer.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <sstream>
#include <string>
#include <vector>

#include "base/directory_search.h"
#include "support/test_support.h"

namespace {

// Runs wildcard searches over a small directory and compares the names found with fixed lists or
// with Python's own matching. A search starts with dir_first, which places the first match in the
// caller's buffer, and goes on with dir_next, which takes no arguments and continues the latest
// search. That shared state allows one search at a time, and the buffer must outlive it. The
// variants that return strings follow the same sequence and end with an empty name.
class DirectorySearch : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"b.TXT", "a.txt", "C.Txt", "ab.txt", "d.dat", "noext", ".hidden", "Z.TXT.bak",
                             "long-name-of-a-file.txt"})
      write_file(dir_.file(name), "x");
    // A directory whose name fits "*.txt", so the patterns also show that directories are listed
    // like files.
    mkdir(dir_.file("sub.txt").c_str(), 0777);
  }

  // Every name the search gives for the pattern.
  std::vector<std::string> names(const std::string& pattern) {
    std::vector<std::string> out;
    // push_back copies the name into a string, which is needed because the next dir_next writes
    // over the same buffer.
    for (char* n = dir_first(pattern.c_str(), buffer_, sizeof buffer_); n; n = dir_next()) out.push_back(n);
    return out;
  }

  TempDir dir_;
  char buffer_[512];
};

// Python's view: names matching the pattern without regard to case, sorted.
std::vector<std::string> python_names(const std::string& dir, const std::string& pattern) {
  // Both sides are lower-cased before the case-sensitive match, while the real names are sorted
  // and printed. The script and both arguments stand in single quotes in the shell, so none of
  // them may contain one.
  std::string listing = run_command(
      "/usr/bin/python3 -c 'import fnmatch,os,sys\n"
      "for n in sorted(os.listdir(sys.argv[1])):\n"
      "  if fnmatch.fnmatchcase(n.lower(), sys.argv[2].lower()): print(n)' '" +
      dir + "' '" + pattern + "'");
  std::vector<std::string> out;
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) out.push_back(line);
  return out;
}

TEST_F(DirectorySearch, MatchesWithoutRegardToCaseInByteOrder) {
  for (const char* pattern : {"*.txt", "*.TXT", "?.txt", "A*", "*", "*.DAT", "?b.*", "*.t?t", "x*"}) {
    SCOPED_TRACE(pattern);
    EXPECT_EQ(names(dir_.file(pattern)), python_names(dir_.path(), pattern));
  }
  // Byte order puts capitals first: 'C' is 0x43 and 'a' is 0x61, so C.Txt comes before a.txt.
  EXPECT_EQ(names(dir_.file("?.txt")), (std::vector<std::string>{"C.Txt", "a.txt", "b.TXT"}));
}

TEST_F(DirectorySearch, StarDotStarMatchesEveryName) {
  // Python is asked for "*" because its "*.*" would demand a dot and miss "noext".
  EXPECT_EQ(names(dir_.file("*.*")), python_names(dir_.path(), "*"));
  EXPECT_EQ(names(dir_.file("*.*")).size(), 10u);  // nine files and a directory
}

TEST_F(DirectorySearch, NamesAreWrittenOverTheLastComponent) {
  const std::string pattern = dir_.path() + "\\*.DAT";
  char* name = dir_first(pattern.c_str(), buffer_, sizeof buffer_);
  ASSERT_NE(name, nullptr);
  // The result points into the caller's buffer just past the separator, so the buffer as a whole
  // always reads as a full path, with the backslash kept as it was given.
  EXPECT_EQ(name, buffer_ + dir_.path().size() + 1);
  EXPECT_EQ(std::string(buffer_), dir_.path() + "\\d.dat");
  EXPECT_EQ(dir_next(), nullptr);
  // Asking again after the end stays at the end and does not restart the search.
  EXPECT_EQ(dir_next(), nullptr);

  const std::string drive = "C:" + dir_.file("a*.txt");
  name = dir_first(drive.c_str(), buffer_, sizeof buffer_);
  ASSERT_NE(name, nullptr);
  // The drive prefix plays no part in finding the directory but stays in the buffer's text.
  EXPECT_EQ(std::string(buffer_), "C:" + dir_.file("a.txt"));
  EXPECT_STREQ(dir_next(), "ab.txt");
  EXPECT_EQ(std::string(buffer_), "C:" + dir_.file("ab.txt"));
}

TEST_F(DirectorySearch, BufferLimits) {
  const std::string pattern = dir_.file("*.txt");
  // One byte short: the pattern's characters fit but not its closing NUL.
  std::vector<char> small(pattern.size());
  EXPECT_EQ(dir_first(pattern.c_str(), small.data(), small.size()), nullptr);
  // Room for the pattern and the short names, but not the long one.
  std::vector<char> exact(pattern.size() + 2);
  std::vector<std::string> got;
  // The last component "*.txt" has 5 characters, so two bytes more leave room for 6 and the NUL.
  // "ab.txt" fits exactly.
  for (char* n = dir_first(pattern.c_str(), exact.data(), exact.size()); n; n = dir_next()) got.push_back(n);
  EXPECT_EQ(got, (std::vector<std::string>{"C.Txt", "a.txt", "ab.txt", "b.TXT"}));
  EXPECT_EQ(dir_next(), nullptr);  // the name that did not fit ended the search
  EXPECT_EQ(dir_first(pattern.c_str(), nullptr, 10), nullptr);
  EXPECT_EQ(dir_first(nullptr, buffer_, sizeof buffer_), nullptr);
}

TEST_F(DirectorySearch, ANewSearchForgetsThePreviousOne) {
  ASSERT_NE(dir_first(dir_.file("*.txt").c_str(), buffer_, sizeof buffer_), nullptr);
  char other[512];
  EXPECT_STREQ(dir_first(dir_.file("*.dat").c_str(), other, sizeof other), "d.dat");
  // The "*.txt" search still had names to give, but the second dir_first replaced it, and its
  // single match is used up.
  EXPECT_EQ(dir_next(), nullptr);
  EXPECT_EQ(dir_first(dir_.file("nodir/*.*").c_str(), buffer_, sizeof buffer_), nullptr);
  EXPECT_EQ(dir_next(), nullptr);
}

}  // namespace

namespace {

TEST_F(DirectorySearch, NamesAloneWithoutABuffer) {
  std::vector<std::string> out;
  for (std::string n = dir_first_name(dir_.file("*.TXT")); !n.empty(); n = dir_next_name()) out.push_back(n);
  EXPECT_EQ(out, python_names(dir_.path(), "*.txt"));
  EXPECT_EQ(dir_next_name(), "");
  // A long mask is no reason to refuse; a NUL byte is.
  std::string deep = dir_.path();
  // Each "/." names the same directory again, adding 80 characters without changing what is
  // searched.
  for (int i = 0; i < 40; ++i) deep += "/.";
  EXPECT_EQ(dir_first_name(deep + "/a.txt"), "a.txt");
  // The explicit length keeps the NUL inside the string; without it the mask would be just "a".
  EXPECT_EQ(dir_first_name(dir_.file(std::string("a\0*", 3))), "");
  EXPECT_EQ(dir_first_name(dir_.file("none*")), "");
}

}  // namespace
