// Attribute letters from a file's status and permission changes by a change text.
#include "base/file_attributes.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "support/test_support.h"

namespace {

// Checks how permission bits become attribute letters and how a change text alters them, first as
// plain arithmetic on modes and then on real files. This helper reads back the permission bits
// that file_attributes left on disk. It masks off the file type, and its failure value lies
// outside 07777, so a file that cannot be read never matches an expected mode.
uint32_t mode_of(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? uint32_t(st.st_mode & 07777) : 0xFFFFFFFF;
}

TEST(FileAttributes, ChangeSpecs) {
  struct Case {
    uint32_t from;
    const char* change;
    uint32_t to;
  } const cases[] = {
      {0644, "+W", 0666},        {0644, "-W", 0444},       {0644, "-WU", 0444},   {0600, "+RG", 0640},
      {0755, "=RU", 0400},       {0755, "=RUWU", 0600},    {0000, "+RWX", 0777},  {0777, "-XO-WG", 0756},
      {0644, "XYZ+XU", 0744},    {0644, "", 0644},         {0644, "RW", 0644},    {0644, "+Q", 0644},
      {04755, "=RUWUXU", 0700}, {0, "=RWXU", 0766},    {0644, "+WG-WU", 0464},   {0644, "+WGO", 0664},  {0644, "=", 0},
  };
  // A letter without a class covers all three, and each letter takes one class at most: "+WGO"
  // adds 0020 only. Steps apply from left to right, so "+WG-WU" takes 0644 to 0664 and then 0464.
  // "=" clears everything first, the set-user-ID bit of 04755 included, and text before the first
  // sign has no effect.
  for (const Case& c : cases) EXPECT_EQ(attribute_change(c.from, c.change), c.to) << c.change;
}

TEST(FileAttributes, LettersFromTheStatus) {
  TempDir dir;
  write_file(dir.file("plain.txt"), "x");
  write_file(dir.file(".hidden"), "x");
  ASSERT_EQ(::mkdir(dir.file("sub").c_str(), 0755), 0);
  // Set explicitly because the mode of a newly written file depends on the umask.
  ASSERT_EQ(::chmod(dir.file("plain.txt").c_str(), 0644), 0);
  std::string letters;
  EXPECT_TRUE(file_attributes(dir.file("plain.txt"), "", letters));
  EXPECT_EQ(letters, "A");
  EXPECT_TRUE(file_attributes(dir.file("PLAIN.TXT"), "", letters));
  EXPECT_EQ(letters, "A");
  EXPECT_TRUE(file_attributes(dir.file(".hidden"), "", letters));
  EXPECT_EQ(letters, "HA");
  EXPECT_TRUE(file_attributes(dir.file("sub"), "", letters));
  EXPECT_EQ(letters, "D");
  EXPECT_FALSE(file_attributes(dir.file("missing"), "", letters));
  EXPECT_EQ(letters, "");
  // The length of 11 keeps the NUL in the name, which is refused and not cut to "plain.txt".
  EXPECT_FALSE(file_attributes(std::string("plain.txt\0x", 11), "", letters));

  // The letters are those before the change; the change is in the mode.
  EXPECT_TRUE(file_attributes(dir.file("plain.txt"), "-W", letters));
  EXPECT_EQ(letters, "A");
  EXPECT_EQ(mode_of(dir.file("plain.txt")), 0444u);
  EXPECT_TRUE(file_attributes(dir.file("plain.txt"), "", letters));
  // R appears now that the mode is 0444, with no write bit left.
  EXPECT_EQ(letters, "RA");
  EXPECT_TRUE(file_attributes(dir.file("plain.txt"), "=RUWUXG", letters));
  // "=" starts from nothing, then adds 0400, 0200 and 0010.
  EXPECT_EQ(mode_of(dir.file("plain.txt")), 0610u);

  os::DirEntry entry;
  entry.read_only = entry.hidden = entry.directory = true;
  // A directory gets no A, and the letters keep the order R, H, D.
  EXPECT_EQ(attribute_letters(entry), "RHD");
}

}  // namespace
