// Putting a finished file in place in one step, and standard output moved
// onto a file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "base/os_env.h"
#include "base/os_file.h"
#include "support/test_support.h"

namespace {

// Both ways of putting a file in place: by a rename over the old one, and by
// exchanging the two for a file that can be made again.
using Replace = bool (*)(std::string_view, std::string_view, uint32_t*);
const std::pair<const char*, Replace> kReplaces[] = {
    {"rename", os::replace_file},
    {"exchange", os::replace_remade_file},
};

TEST(FileReplace, ReplacesTheFileOfThatNameInAnyCase) {
  for (const auto& [how, replace] : kReplaces) {
    SCOPED_TRACE(how);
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
    ASSERT_TRUE(replace(temp, dir.file("List.orbsp"), &err));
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
    EXPECT_FALSE(replace(dir.file("none"), dir.file("x"), &err));
    EXPECT_EQ(err, 2u);
    // A name that names nothing yet is taken; a directory is not replaced.
    write_file(dir.file("first"), "first");
    ASSERT_TRUE(replace(dir.file("first"), dir.file("placed"), &err));
    EXPECT_EQ(read_file(dir.file("placed")), "first");
    EXPECT_FALSE(file_exists(dir.file("first")));
    ASSERT_EQ(mkdir(dir.file("folder").c_str(), 0755), 0);
    write_file(dir.file("folder/inside"), "kept");
    write_file(dir.file("file"), "file");
    EXPECT_FALSE(replace(dir.file("file"), dir.file("folder"), &err));
    EXPECT_EQ(read_file(dir.file("file")), "file");
    EXPECT_EQ(read_file(dir.file("folder/inside")), "kept");
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"file", "folder", "list.orbsp", "placed"}));
  }
}

// A temporary file made to be put in place has its final permissions from
// the start, under each umask, and takes the name of the file there in any case.
TEST(FileReplace, APlacedTemporaryFileHasTheModeOfANewFile) {
  for (mode_t mask : {mode_t(022), mode_t(027), mode_t(0)}) {
    SCOPED_TRACE(mask);
    TempDir dir;
    write_file(dir.file("List.orbsp"), "old");
    mode_t before = umask(mask);
    std::string temp;
    uint32_t err = 99;
    int fd = os::make_placed_temp_file(dir.path(), ".list.orbsp.", temp, &err);
    umask(before);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(err, 0u);
    EXPECT_EQ(temp.size(), dir.file(".list.orbsp.").size() + 6);
    EXPECT_EQ(temp.compare(0, temp.size() - 6, dir.file(".list.orbsp.")), 0);
    ASSERT_EQ(write(fd, "new", 3), 3);
    close(fd);
    struct stat st;
    ASSERT_EQ(stat(temp.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
    std::string placed;
    ASSERT_TRUE(os::place_temp_file(temp, dir.file("list.orbsp"), placed, &err));
    EXPECT_EQ(placed, dir.file("List.orbsp"));
    EXPECT_EQ(read_file(dir.file("List.orbsp")), "new");
    EXPECT_FALSE(file_exists(temp));
    EXPECT_FALSE(os::place_temp_file(temp, dir.file("list.orbsp"), placed, &err));
    EXPECT_EQ(err, 2u);
  }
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
