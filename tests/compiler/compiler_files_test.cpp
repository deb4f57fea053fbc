// The compiler's file handles over real files.
#include "compiler/compiler_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using namespace compiler;

// Each test gets its own directory, so fixed file names such as a.orb cannot collide between tests
// or runs.
class CompilerFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so this must be a writable array, and dir_
    // can take the name only after the call.
    char pattern[] = "/tmp/zepfilesXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::system(("rm -rf " + dir_).c_str()); }
  std::string path(const char* name) const { return dir_ + "/" + name; }
  std::string dir_;
};

bool exists(const std::string& name) {
  struct stat st;
  return stat(name.c_str(), &st) == 0;
}

TEST_F(CompilerFiles, CreateWriteSeekReadClose) {
  int h = fh_open_plain(path("a.orb"), "c");
  ASSERT_GE(h, kFileHandleBase);
  ASSERT_LT(h, kFileHandleBase + kFileSlots);
  EXPECT_EQ(fh_write(h, 6, "module"), 6u);
  EXPECT_EQ(fh_seek(h, 0, 2), 2);
  // The second argument is the origin and the third the offset: origin 0 counts from the start,
  // origin 2 from the end. Six bytes were written, so 6 - 2 gives position 4.
  EXPECT_EQ(fh_seek(h, 2, -2), 4);
  char buffer[8] = {};
  // Eight bytes are asked for but only two remain after position 4. The zeroed buffer supplies the
  // terminator that the string comparison needs.
  EXPECT_EQ(fh_read(h, 8, buffer), 2u);
  EXPECT_STREQ(buffer, "le");
  EXPECT_EQ(fh_close(h), 0);
  EXPECT_EQ(fh_close(h), -1);

  int r = fh_open_plain(path("a.orb"), "RS");
  ASSERT_GT(r, 0);
  EXPECT_EQ(fh_write(r, 1, "x"), 0u);  // opened for reading only
  EXPECT_EQ(fh_read(r, 8, buffer), 6u);
  EXPECT_EQ(fh_close(r), 0);
  EXPECT_EQ(fh_delete(path("a.orb")), 0u);
  EXPECT_FALSE(exists(path("a.orb")));
  // Deleting a name that is already gone returns 2, where success returns 0.
  EXPECT_EQ(fh_delete(path("a.orb")), 2u);
}

TEST_F(CompilerFiles, MissingFilesAndBadHandles) {
  EXPECT_EQ(fh_open_plain(path("none.prg"), "r"), 0);
  // A missing file gives 0, but a missing directory on the way to it gives -1, so callers can tell
  // the two apart.
  EXPECT_EQ(fh_open_plain(path("nodir/none.prg"), "r"), -1);
  char buffer[4] = {'k', 'e', 'e', 'p'};
  for (int bad : {999, 1500, -1, 1499}) {
    EXPECT_EQ(fh_read(bad, 4, buffer), 0u) << bad;
    EXPECT_EQ(fh_write(bad, 4, buffer), 0u) << bad;
    EXPECT_EQ(fh_seek(bad, 0, 0), -1) << bad;
    EXPECT_EQ(fh_close(bad), -1) << bad;
  }
  // A read that fails must leave the caller's buffer untouched.
  EXPECT_EQ(std::memcmp(buffer, "keep", 4), 0);
}

TEST_F(CompilerFiles, StagingFileLeavesNoNameBehind) {
  std::string name;
  int h = fh_tempname(&name);
  ASSERT_GT(h, 0);
  EXPECT_NE(name.find("Orb"), std::string::npos);
  // The name is already gone from the file system while the handle still reads and writes.
  EXPECT_FALSE(exists(name));
  EXPECT_EQ(fh_write(h, 5, "stage"), 5u);
  EXPECT_EQ(fh_seek(h, 0, 0), 0);
  char buffer[6] = {};
  EXPECT_EQ(fh_read(h, 5, buffer), 5u);
  EXPECT_STREQ(buffer, "stage");
  EXPECT_EQ(fh_close(h), 0);
}

TEST_F(CompilerFiles, WithoutTheSharedLetterAFileIsThisOpenersAlone) {
  int alone = fh_open_plain(path("x.orb"), "c");
  ASSERT_GT(alone, 0);
  EXPECT_EQ(fh_open_plain(path("x.orb"), "rs"), -1);
  EXPECT_EQ(fh_close(alone), 0);
  int shared = fh_open_plain(path("x.orb"), "rs");
  ASSERT_GT(shared, 0);
  int again = fh_open_plain(path("x.orb"), "rws");
  EXPECT_GT(again, 0);
  // Sharing must be agreed by both sides: this open lacks the s, so it fails although both open
  // handles allow sharing.
  EXPECT_EQ(fh_open_plain(path("x.orb"), "rw"), -1);
  for (int h : {shared, again}) EXPECT_EQ(fh_close(h), 0);
}

TEST_F(CompilerFiles, ClosedSlotsAreReusedOnceAllWereTaken) {
  std::string name = path("f");
  int first = fh_open_plain(name, "cs");
  ASSERT_GT(first, 0);
  int second = fh_open_plain(name, "rs");
  ASSERT_GT(second, first);
  EXPECT_EQ(fh_close(first), 0);
  // New slots come first while fewer than 500 were ever taken.
  int third = fh_open_plain(name, "rs");
  // The slot freed by first is passed over, so the new handle follows second.
  EXPECT_EQ(third, second + 1);
  for (int h : {second, third}) EXPECT_EQ(fh_close(h), 0);
}

}  // namespace
