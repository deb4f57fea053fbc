// The program entry in the process: an argument count of 0 is fatal error 4.
//
// The kernel never starts a program with no arguments (an empty argument
// vector is given one empty argument), so this path is reached only by
// calling the entry directly.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "support/test_support.h"
#include "web/request_cycle.h"

namespace {

TEST(ProgramEntry, NoArgumentsIsFatalFourWithTheHeaderAndNoLog) {
  TempDir dir;
  std::string out = dir.file("stdout.bytes");
  const char* argv[] = {nullptr};
  EXPECT_EXIT(
      {
        std::fflush(stdout);
        int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 1);
        cgi_entry(0, argv);
      },
      ::testing::ExitedWithCode(255), "");
  EXPECT_EQ(read_file(out),
            "Status: 500 Internal Server Error\r\nContent-Type: text/html; charset=UTF-8\r\n\r\n"
            "<FONT FACE=\"Verdana,Arial,Helvetica,sans-serif\" SIZE=2><h2>ZEP Error</h2>"
            "FATAL ERROR F004 : Invalid Command Line <br></FONT>");
}

}  // namespace
