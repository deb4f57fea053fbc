// Putting a finished file in place in one step, and standard output moved
// onto a file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "base/os_env.h"
#include "base/os_file.h"
#include "support/test_support.h"

namespace {

TEST(FileReplace, ReplacesTheFileOfThatNameInAnyCase) {
  TempDir dir;
  write_file(dir.file("list.orbsp"), "old");
  int reader = open(dir.file("list.orbsp").c_str(), O_RDONLY);
  ASSERT_GE(reader, 0);
  std::string temp;
  int fd = os::make_temp_file(dir.path(), ".list.", temp, nullptr);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "new", 3), 3);
  close(fd);
  uint32_t err = 99;
  ASSERT_TRUE(os::replace_file(temp, dir.file("List.orbsp"), &err));
  EXPECT_EQ(err, 0u);
  EXPECT_FALSE(file_exists(temp));
  EXPECT_FALSE(file_exists(dir.file("List.orbsp")));
  EXPECT_EQ(read_file(dir.file("list.orbsp")), "new");
  // A reader of the old file keeps it.
  char buf[4] = {};
  EXPECT_EQ(read(reader, buf, 3), 3);
  EXPECT_STREQ(buf, "old");
  close(reader);
  // Private as a temporary file, public once in place.
  struct stat st;
  ASSERT_EQ(stat(dir.file("list.orbsp").c_str(), &st), 0);
  mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
  EXPECT_FALSE(os::replace_file(dir.file("none"), dir.file("x"), &err));
  EXPECT_EQ(err, 2u);
}

TEST(FileReplace, StandardOutputOntoAFile) {
  TempDir dir;
  write_file(dir.file("out.txt"), "longer old content");
  pid_t pid = fork();
  if (pid == 0) {
    if (!os::reopen_stdout(dir.file("out.txt"), nullptr)) _exit(1);
    os::write_stdout("fresh", 5);
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(read_file(dir.file("out.txt")), "fresh");
  uint32_t err = 0;
  EXPECT_FALSE(os::reopen_stdout(dir.file("no/such/dir/out.txt"), &err));
  EXPECT_EQ(err, 3u);
}

}  // namespace
