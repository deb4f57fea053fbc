// Share modes and byte locks between handles of one process and across processes.
#include <gtest/gtest.h>

#include "base/file.h"
#include "base/os_error.h"
#include "support/test_support.h"

namespace {

// Lets several File objects, or a File and a separate Python process, contend for one temporary
// file and checks which side is refused. The mode word given to Open decides whether other opens
// may coexist; Lock and Unlock then work on byte ranges inside a file opened for sharing. Open and
// Lock answer 1 when granted and 0 when refused, and LastError gives the reason, so it has to be
// read before that object's next call.
constexpr unsigned kReadExclusive = 16;     // read, no sharing
constexpr unsigned kReadShared = 64;        // read, others may read and write
constexpr unsigned kReadWriteShared = 0x42; // read and write, others may too
constexpr unsigned kCreateExclusive = 4097; // write, no sharing, create

TEST(FileSharing, ExclusiveOpenRefusesEveryOtherOpen) {
  TempDir dir;
  write_file(dir.file("a.txt"), "abc");
  File first, second;
  ASSERT_EQ(first.Open(dir.file("a.txt").c_str(), kReadExclusive), 1);
  EXPECT_EQ(second.Open(dir.file("a.txt").c_str(), kReadShared), 0);
  EXPECT_EQ(second.LastError(), os::kSharingViolation);
  first.Close();
  EXPECT_EQ(second.Open(dir.file("a.txt").c_str(), kReadShared), 1);
}

TEST(FileSharing, SharedOpensCoexistButRefuseAnExclusiveOne) {
  TempDir dir;
  write_file(dir.file("a.txt"), "abc");
  File a, b, c;
  ASSERT_EQ(a.Open(dir.file("a.txt").c_str(), kReadShared), 1);
  ASSERT_EQ(b.Open(dir.file("a.txt").c_str(), kReadWriteShared), 1);
  // Sharing has to suit both sides: a and b would let others in, but c asks to be alone and so
  // cannot join them.
  EXPECT_EQ(c.Open(dir.file("a.txt").c_str(), kReadExclusive), 0);
  EXPECT_EQ(c.LastError(), os::kSharingViolation);
}

TEST(FileSharing, RefusedCreateDoesNotTruncateAFileInUse) {
  TempDir dir;
  write_file(dir.file("keep.txt"), "contents");
  File holder, creator;
  ASSERT_EQ(holder.Open(dir.file("keep.txt").c_str(), kReadShared), 1);
  // The mode creates, which would empty keep.txt, so the sharing check has to come before any
  // truncation.
  EXPECT_EQ(creator.Open(dir.file("keep.txt").c_str(), kCreateExclusive), 0);
  EXPECT_EQ(read_file(dir.file("keep.txt")), "contents");
}

TEST(FileSharing, ExclusiveOpenConflictsWithAnotherProcess) {
  TempDir dir;
  write_file(dir.file("a.txt"), "abc");
  PythonLockHolder holder(dir.file("a.txt"), "flock");
  ASSERT_TRUE(holder.ready());
  File f;
  EXPECT_EQ(f.Open(dir.file("a.txt").c_str(), kReadExclusive), 0);
  EXPECT_EQ(f.LastError(), os::kSharingViolation);
}

TEST(FileSharing, ByteLocksConflictBetweenTwoHandlesOfOneProcess) {
  TempDir dir;
  write_file(dir.file("t.dbf"), std::string(100, 'x'));
  File a, b;
  ASSERT_EQ(a.Open(dir.file("t.dbf").c_str(), kReadWriteShared), 1);
  ASSERT_EQ(b.Open(dir.file("t.dbf").c_str(), kReadWriteShared), 1);
  // The arguments are start and length, so a holds bytes 10 to 14: byte 14 is refused to b and 15
  // is free.
  ASSERT_EQ(a.Lock(10, 5), 1);
  EXPECT_EQ(b.Lock(14, 1), 0);
  EXPECT_EQ(b.LastError(), os::kLockViolation);
  EXPECT_EQ(b.Lock(15, 1), 1);  // just past the held range
  // Closing another descriptor of the same file keeps the first handle's lock.
  {
    File c;
    // Leaving the block closes c. Ordinary POSIX record locks of a process all go when it closes
    // any descriptor of the file, which would free a's bytes here.
    ASSERT_EQ(c.Open(dir.file("t.dbf").c_str(), kReadWriteShared), 1);
  }
  EXPECT_EQ(b.Lock(10, 1), 0);
  ASSERT_EQ(a.Unlock(10, 5), 1);
  EXPECT_EQ(b.Lock(10, 1), 1);
}

TEST(FileSharing, ByteLockOfLengthZeroDoesNothing) {
  TempDir dir;
  write_file(dir.file("t.dbf"), "x");
  File a, b;
  ASSERT_EQ(a.Open(dir.file("t.dbf").c_str(), kReadWriteShared), 1);
  ASSERT_EQ(b.Open(dir.file("t.dbf").c_str(), kReadWriteShared), 1);
  // fcntl reads a length of 0 as reaching to the end of the file; passed on unchanged, it would
  // make b's lock of byte 0 fail.
  EXPECT_EQ(a.Lock(0, 0), 1);
  EXPECT_EQ(b.Lock(0, 1), 1);
}

TEST(FileSharing, ByteLocksConflictWithAnotherProcess) {
  TempDir dir;
  write_file(dir.file("t.dbf"), std::string(100, 'x'));
  PythonLockHolder holder(dir.file("t.dbf"), "lockf 20 10");
  ASSERT_TRUE(holder.ready());
  File f;
  ASSERT_EQ(f.Open(dir.file("t.dbf").c_str(), kReadWriteShared), 1);
  EXPECT_EQ(f.Lock(25, 1), 0);
  EXPECT_EQ(f.LastError(), os::kLockViolation);
  EXPECT_EQ(f.Lock(30, 1), 1);
  // Far beyond the end of the file, as the log's lock byte lies.
  EXPECT_EQ(f.Lock(16777215, 1), 1);
}

TEST(FileSharing, RemoveRefusesAFileHeldExclusively) {
  TempDir dir;
  write_file(dir.file("a.txt"), "abc");
  File holder, remover;
  ASSERT_EQ(holder.Open(dir.file("a.txt").c_str(), kReadExclusive), 1);
  // unlink on Linux removes a file even while it is open elsewhere, so the refusal has to come
  // from a check in Remove.
  remover.Remove(dir.file("a.txt").c_str());
  EXPECT_EQ(remover.LastError(), os::kSharingViolation);
  EXPECT_TRUE(file_exists(dir.file("a.txt")));
  holder.Close();
  remover.Remove(dir.file("a.txt").c_str());
  EXPECT_EQ(remover.LastError(), 0u);
  EXPECT_FALSE(file_exists(dir.file("a.txt")));
}

}  // namespace
