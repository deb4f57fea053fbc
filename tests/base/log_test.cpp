// The log: exact line format, many writers at once, and the lock that cannot be had.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <set>
#include <vector>

#include "base/log.h"
#include "support/test_support.h"

namespace {

// Checks where a log text ends up and in what form. Normally it becomes one stamped line in the
// file set by log_set_path; without a usable file or lock, a message goes to the panic writer,
// which the fixture points at the string below. Tests read the file back, split it at its line
// ends and match each line against one pattern. An empty string here therefore means that no write
// fell back.
std::string captured;
// Appends, so a message handed over in several pieces is still compared whole; a test that
// provokes two messages must clear between them.
void capture(const char* text, size_t n) { captured.append(text, n); }

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    captured.clear();
    log_set_panic_writer(capture);
  }
  void TearDown() override {
    log_set_panic_writer(nullptr);
    // The path outlives a test, and the test for a log without a path relies on finding none set.
    log_set_path("");
  }
  TempDir dir;
};

std::vector<std::string> split_crlf(const std::string& s) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < s.size()) {
    size_t end = s.find("\r\n", pos);
    if (end == std::string::npos) {
      // An unfinished last line is marked instead of dropped, so it fails the comparison: "a\r\nb"
      // gives "a" and "b<no line end>".
      lines.push_back(s.substr(pos) + "<no line end>");
      break;
    }
    lines.push_back(s.substr(pos, end - pos));
    pos = end + 2;
  }
  return lines;
}

// Group 1 is the text after the time stamp. "." does not match a carriage return or line feed, so
// a stray one inside a line fails the match.
const std::regex kLine(R"(\[\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d\.\d{3}\] : (.*))");

TEST_F(LogTest, LineFormatCutAndControlBytes) {
  std::string path = dir.file("zepserver.log");
  log_set_path(path.c_str());
  log_write("Initiating Session...");
  log_write(std::string(150, 'x').c_str());
  log_write("forged\r\n[01.01.2000 00:00:00.000] : line\x01");
  std::vector<std::string> lines = split_crlf(read_file(path));
  ASSERT_EQ(lines.size(), 3u);
  std::smatch m;
  ASSERT_TRUE(std::regex_match(lines[0], m, kLine));
  EXPECT_EQ(m[1], "Initiating Session...");
  ASSERT_TRUE(std::regex_match(lines[1], m, kLine));
  EXPECT_EQ(m[1], std::string(99, 'x'));
  ASSERT_TRUE(std::regex_match(lines[2], m, kLine));
  EXPECT_EQ(m[1], "forged??[01.01.2000 00:00:00.000] : line?");
  EXPECT_EQ(captured, "");
}

// The log is read as UTF-8: the system's cp860 texts are converted, a text
// that is UTF-8 already stays, and the cut never splits a character.
TEST_F(LogTest, WrittenInUtf8) {
  std::string path = dir.file("zepserver.log");
  log_set_path(path.c_str());
  log_write("unhandled call to p\x87\x84o");                 // cp860
  log_write("Loading Page... : /www/a\xC3\xA7\xC3\xA3o.zep");  // a UTF-8 file name
  std::string accents;
  // Two bytes each, so with "xx" the text has 122 bytes. The cut at 99 would fall inside a
  // character; 2 + 96 = 98 bytes remain.
  for (int i = 0; i < 60; ++i) accents += "\xC3\xA7";
  log_write(("xx" + accents).c_str());
  std::vector<std::string> lines = split_crlf(read_file(path));
  ASSERT_EQ(lines.size(), 3u);
  std::smatch m;
  ASSERT_TRUE(std::regex_match(lines[0], m, kLine));
  EXPECT_EQ(m[1], "unhandled call to p\xC3\xA7\xC3\xA3o");
  ASSERT_TRUE(std::regex_match(lines[1], m, kLine));
  EXPECT_EQ(m[1], "Loading Page... : /www/a\xC3\xA7\xC3\xA3o.zep");
  ASSERT_TRUE(std::regex_match(lines[2], m, kLine));
  EXPECT_EQ(m[1], "xx" + accents.substr(0, 96));
}

// A process opens the log once: its lines go to the file it opened, also
// when that file is renamed meanwhile; a new path opens the new file.
TEST_F(LogTest, AProcessWritesItsLinesThroughOneOpen) {
  std::string path = dir.file("zepserver.log");
  log_set_path(path.c_str());
  log_write("first");
  // An open file follows its rename, so "second" lands in old.log. Opening by path for each line
  // would have made a new zepserver.log instead.
  ASSERT_EQ(std::rename(path.c_str(), dir.file("old.log").c_str()), 0);
  log_write("second");
  std::vector<std::string> lines = split_crlf(read_file(dir.file("old.log")));
  ASSERT_EQ(lines.size(), 2u);
  std::smatch m;
  ASSERT_TRUE(std::regex_match(lines[1], m, kLine));
  EXPECT_EQ(m[1], "second");
  std::string other = dir.file("other.log");
  log_set_path(other.c_str());
  log_write("third");
  EXPECT_EQ(split_crlf(read_file(other)).size(), 1u);
  EXPECT_EQ(split_crlf(read_file(dir.file("old.log"))).size(), 2u);
  EXPECT_EQ(captured, "");
}

TEST_F(LogTest, NoPathOrMissingDirectoryGoesToTheResponse) {
  log_write("early text");
  EXPECT_EQ(captured, "### ZEP INTERNAL ERROR: early text");
  captured.clear();
  // The log does not create the directory. The fixed message replaces the text "x", whereas with
  // no path at all the text itself is passed on.
  log_set_path(dir.file("missing/zepserver.log").c_str());
  log_write("x");
  EXPECT_EQ(captured, "### ZEP INTERNAL ERROR: Could not open LogFile");
}

TEST_F(LogTest, TwentyProcessesLeaveAThousandWholeLines) {
  std::string path = dir.file("zepserver.log");
  std::string cmd;
  // Writers run in the background and overlap; "wait" holds the shell until they have ended, so
  // the file is complete when read.
  for (int p = 0; p < 20; ++p)
    cmd += std::string(LOG_WRITER) + " '" + path + "' w" + std::to_string(p) + " 50 & ";
  cmd += "wait";
  int status = -1;
  run_command(cmd, &status);
  ASSERT_EQ(status, 0);
  std::vector<std::string> lines = split_crlf(read_file(path));
  ASSERT_EQ(lines.size(), 1000u);
  std::set<std::string> texts;
  for (const std::string& line : lines) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, kLine)) << line;
    texts.insert(m[1]);
  }
  EXPECT_EQ(texts.size(), 1000u);
  EXPECT_TRUE(texts.count("w19 line 49"));
}

TEST_F(LogTest, LockHeldElsewhereDropsTheLineAfterItsRetries) {
  std::string path = dir.file("zepserver.log");
  write_file(path, "");
  PythonLockHolder holder(path, "lockf 16777215 1");
  // The lock has to be held before the write, or the line would simply be written.
  ASSERT_TRUE(holder.ready());
  log_set_path(path.c_str());
  log_write("dropped");
  EXPECT_EQ(captured, "### ZEP INTERNAL ERROR: Could not lock LogFile");
  EXPECT_EQ(read_file(path), "");
}

}  // namespace
