// Scratch files that leave nothing behind, and files that take their name
// only when published whole.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "base/file_table.h"
#include "base/os_error.h"
#include "base/os_unnamed_file.h"
#include "support/test_support.h"

namespace {

// Exercises files that stay out of sight until they are complete, both through descriptors and
// through the fh_ handles. A pending file is made for a target, written, and then either published
// under that name or discarded, with the same temp string passed to both calls. A scratch file
// needs neither step and ends with its descriptor. Listing the directory, sorted because its order
// is unspecified, shows that no helper name is left over.
std::vector<std::string> names_in(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path().filename());
  std::sort(out.begin(), out.end());
  return out;
}

// Gives the permission bits, or 0 when the file cannot be examined.
mode_t mode_of(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

TEST(UnnamedFile, AScratchFileIsNeverSeenAndGoesWithItsDescriptor) {
  TempDir dir;
  uint32_t err = 1;
  int fd = os::make_unnamed_file(dir.path(), &err);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(err, 0u);
  EXPECT_TRUE(names_in(dir.path()).empty());
  ASSERT_EQ(write(fd, "tape", 4), 4);
  char back[4];
  // The write left the file position at 4, so the bytes are read back from an explicit offset of
  // 0.
  ASSERT_EQ(pread(fd, back, 4, 0), 4);
  EXPECT_EQ(std::string(back, 4), "tape");
  close(fd);
  EXPECT_TRUE(names_in(dir.path()).empty());
}

TEST(UnnamedFile, APublishedFileTakesANewNameWhole) {
  TempDir dir;
  std::string target = dir.file("new.otx"), temp;
  int fd = os::make_pending_file(target, temp, nullptr);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "whole", 5), 5);
  EXPECT_FALSE(file_exists(target));
  ASSERT_TRUE(os::publish_pending_file(fd, temp, target, false, nullptr));
  close(fd);
  EXPECT_EQ(read_file(target), "whole");
  // The mask can be read only by setting it, so the second call puts the old one back.
  mode_t mask = umask(0);
  umask(mask);
  // A new file gets ordinary permissions: with a mask of 022 this is 0644.
  EXPECT_EQ(mode_of(target), 0666 & ~mask);
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"new.otx"});
}

TEST(UnnamedFile, ANewFileNeverReplacesOneThatAppearedMeanwhile) {
  TempDir dir;
  std::string target = dir.file("taken.otx"), temp;
  int fd = os::make_pending_file(target, temp, nullptr);
  ASSERT_GE(fd, 0);
  // The target appears after the pending file was made, so the refusal has to come at publishing,
  // not earlier.
  write_file(target, "first");
  uint32_t err = 0;
  EXPECT_FALSE(os::publish_pending_file(fd, temp, target, false, &err));
  EXPECT_EQ(err, uint32_t(os::kFileExists));
  // A refused publish leaves the pending file with the caller, who still has to discard it.
  os::discard_pending_file(fd, temp);
  EXPECT_EQ(read_file(target), "first");
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"taken.otx"});
}

TEST(UnnamedFile, AReplacementThroughALinkReplacesTheFileItLeadsTo) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("real"));
  std::string real = dir.file("real/orders.otx"), link = dir.file("orders.otx"), temp;
  write_file(real, "old bytes");
  ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
  int fd = os::make_pending_file(link, temp, nullptr);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "new", 3), 3);
  ASSERT_TRUE(os::publish_pending_file(fd, temp, link, true, nullptr));
  close(fd);
  // Renaming over the link itself would turn it into a plain file and leave the real one with its
  // old bytes.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(read_file(real), "new");
  EXPECT_EQ(names_in(dir.file("real")), std::vector<std::string>{"orders.otx"});
}

TEST(UnnamedFile, AReplacementKeepsTheOldModeAndNameWhileReadersKeepTheOldFile) {
  TempDir dir;
  std::string old = dir.file("orders.otx");
  write_file(old, "old bytes");
  // Set by chmod, which the mask does not affect, to a mode a new file would not get by default,
  // so finding 0640 afterwards shows it was carried over.
  chmod(old.c_str(), 0640);
  FILE* reader = std::fopen(old.c_str(), "rb");
  ASSERT_NE(reader, nullptr);
  // Named in another case: the existing file is the one replaced.
  String temp;
  int handle = fh_pending(dir.file("ORDERS.OTX").c_str(), temp);
  ASSERT_GT(handle, 0);
  ASSERT_EQ(fh_write(handle, 9, "new bytes"), 9u);
  EXPECT_EQ(fh_publish(handle, temp, dir.file("ORDERS.OTX").c_str(), true), 0u);
  EXPECT_EQ(read_file(old), "new bytes");
  EXPECT_EQ(mode_of(old), 0640u);
  // One name in its old spelling proves that ORDERS.OTX did not become a second file.
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"orders.otx"});
  char back[9];
  // Nothing was read before the replacement, so these bytes come from the old file, which lives on
  // while it is open.
  ASSERT_EQ(std::fread(back, 1, 9, reader), 9u);
  EXPECT_EQ(std::string(back, 9), "old bytes");
  std::fclose(reader);
}

TEST(UnnamedFile, ADiscardedFileLeavesNothing) {
  TempDir dir;
  String temp;
  int handle = fh_pending(dir.file("never.otx").c_str(), temp);
  ASSERT_GT(handle, 0);
  fh_write(handle, 3, "abc");
  // Discarding ends the handle as well as the file, so no close follows.
  fh_discard(handle, temp);
  EXPECT_TRUE(names_in(dir.path()).empty());
  int scratch = fh_scratch();
  ASSERT_GT(scratch, 0);
  EXPECT_EQ(fh_write(scratch, 3, "xyz"), 3u);
  fh_close(scratch);
}

}  // namespace
