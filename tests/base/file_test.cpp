// File: mode words, errors, positions, sizes and names.
#include <gtest/gtest.h>

#include "base/file.h"
#include "base/os_error.h"
#include "support/test_support.h"

namespace {

// Checks File against real files in temporary directories: which mode words Open accepts, the
// error code it leaves, how positions and sizes move, and how names are matched on a file system
// that tells case apart. A File holds one open file at a time, and Close or the end of its scope
// lets the file go. Several tests put the File in an inner block so that it is closed before the
// contents are read back.
TEST(File, InvalidAccessOrSharingOpensNothing) {
  TempDir dir;
  // Each word also carries the create bit 0x1000, so a check made only after opening would leave a
  // file x behind.
  for (unsigned mode : {0x3u | 0x1000u, 0x50u | 0x1000u, 0x60u | 0x1001u, 0x70u | 0x1002u}) {
    File f;
    EXPECT_EQ(f.Open(dir.file("x").c_str(), mode), 0) << mode;
    EXPECT_FALSE(file_exists(dir.file("x"))) << mode;
  }
}

TEST(File, MissingFileKeepsFileNotFound) {
  TempDir dir;
  File f;
  EXPECT_EQ(f.Open(dir.file("missing.cfg").c_str(), 16), 0);
  EXPECT_EQ(f.LastError(), os::kFileNotFound);
  EXPECT_EQ(f.Open(dir.file("nodir/missing.cfg").c_str(), 16), 0);
  EXPECT_EQ(f.LastError(), os::kPathNotFound);
}

TEST(File, CreateTruncatesAndOpenAlwaysKeeps) {
  TempDir dir;
  write_file(dir.file("a"), "12345");
  {
    File f;
    // 0x3042 adds 0x2000 to the create bit, which keeps existing contents: the file still has 5
    // bytes, and two written at the end make 7. Mode 4097 below is 0x1001, without that bit, and
    // empties it.
    ASSERT_EQ(f.Open(dir.file("a").c_str(), 0x3042), 1);
    EXPECT_EQ(f.Size(), 5);
    EXPECT_EQ(f.SeekEnd(), 5);
    EXPECT_EQ(f.Write("67", 2), 2);
    EXPECT_TRUE(f.AtEnd());
  }
  EXPECT_EQ(read_file(dir.file("a")), "1234567");
  {
    File f;
    ASSERT_EQ(f.Open(dir.file("a").c_str(), 4097), 1);
    EXPECT_EQ(f.Write("x", 1), 1);
  }
  EXPECT_EQ(read_file(dir.file("a")), "x");
}

TEST(File, OpenTellsTheSizeItFound) {
  TempDir dir;
  struct Case {
    unsigned mode;
    int64_t size;
  } cases[] = {{0x40, 5}, {0x10, 5}, {0x3042, 5}, {0x1041, 0}};
  for (const Case& c : cases) {
    // Written again for each mode, since 0x1041 empties the file and later cases would find
    // nothing.
    write_file(dir.file("a"), "12345");
    File f;
    int64_t size = -2;
    ASSERT_EQ(f.Open(dir.file("a").c_str(), c.mode, &size), 1) << c.mode;
    EXPECT_EQ(size, c.size) << c.mode;
    EXPECT_EQ(f.Size(), c.size) << c.mode;
  }
  // A directory is refused alike whether its size is asked for or not.
  File plain, sized;
  int64_t size = -2;
  EXPECT_EQ(plain.Open(dir.path().c_str(), 0x40), 0);
  EXPECT_EQ(plain.LastError(), os::kAccessDenied);
  EXPECT_EQ(sized.Open(dir.path().c_str(), 0x40, &size), 0);
  EXPECT_EQ(sized.LastError(), os::kAccessDenied);
}

TEST(File, ReadSeekAndSetSize) {
  TempDir dir;
  write_file(dir.file("a"), "abcdefgh");
  File f;
  ASSERT_EQ(f.Open(dir.file("a").c_str(), 0x42), 1);
  char buf[4] = {};
  EXPECT_EQ(f.Read(buf, 0), 0);
  EXPECT_EQ(f.Seek(2, File::kStart), 2);
  EXPECT_EQ(f.Read(buf, 3), 3);
  EXPECT_EQ(std::string(buf, 3), "cde");
  EXPECT_EQ(f.Position(), 5);
  // The position is 5 when the file is cut to 4 bytes, so the test rewinds before it checks the
  // position again.
  f.SetSize(4);
  EXPECT_EQ(f.LastError(), 0u);
  EXPECT_EQ(f.Size(), 4);
  f.Rewind();
  EXPECT_EQ(f.Position(), 0);
  f.Close();
  EXPECT_TRUE(f.Name().IsEmpty());
  EXPECT_EQ(read_file(dir.file("a")), "abcd");
}

TEST(File, NamesAreFoundWithoutRegardToCaseAndKeepTheirCaseOnCreate) {
  TempDir dir;
  write_file(dir.file("cust.dbf"), "old");
  {
    File f;
    ASSERT_EQ(f.Open(dir.file("CUST.DBF").c_str(), 4097), 1);  // truncates cust.dbf
    f.Write("new", 3);
  }
  EXPECT_EQ(read_file(dir.file("cust.dbf")), "new");
  EXPECT_FALSE(file_exists(dir.file("CUST.DBF")));
  {
    File f;
    // No entry matches in any case, so the file is made with the name as it was given.
    ASSERT_EQ(f.Open(dir.file("Orders.DBF").c_str(), 4097), 1);
  }
  EXPECT_TRUE(file_exists(dir.file("Orders.DBF")));
  // Backslashes separate too, and a drive letter is dropped.
  File g;
  EXPECT_EQ(g.Open(("C:" + dir.path() + "\\ORDERS.dbf").c_str(), 16), 1);
}

TEST(File, RenameNeverReplacesAnExistingTarget) {
  TempDir dir;
  write_file(dir.file("a.txt"), "a");
  write_file(dir.file("b.txt"), "b");
  File f;
  // rename on Linux silently replaces an existing target, so Rename has to look for one itself,
  // and without regard to case: B.TXT meets b.txt.
  f.Rename(dir.file("a.txt").c_str(), dir.file("B.TXT").c_str());
  EXPECT_EQ(f.LastError(), os::kFileExists);
  EXPECT_EQ(read_file(dir.file("b.txt")), "b");
  f.Rename(dir.file("A.TXT").c_str(), dir.file("c.txt").c_str());
  EXPECT_EQ(f.LastError(), 0u);
  EXPECT_EQ(read_file(dir.file("c.txt")), "a");
}

TEST(File, ModificationTimesInWholeSeconds) {
  TempDir dir;
  write_file(dir.file("page.zep"), "x");
  EXPECT_EQ(File::SetModTime(dir.file("page.zep").c_str(), 1000000000), 1);
  EXPECT_EQ(File::ModTime(dir.file("PAGE.ZEP").c_str()), 1000000000);
  // A missing file gives 0, so a caller cannot tell it from a file stamped at the very start of
  // the Unix epoch.
  EXPECT_EQ(File::ModTime(dir.file("missing").c_str()), 0);
  EXPECT_EQ(File::SetModTime(dir.file("missing").c_str(), 5), 0);
}

}  // namespace
