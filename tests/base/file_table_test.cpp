// The FileTable: handles, slots, mode letters, reads and writes, locks, names, temporary files.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "base/file_table.h"
#include "base/os_error.h"
#include "support/fault_catcher.h"
#include "support/test_support.h"

namespace {

// Drives the integer-handle file functions through real files in temporary directories and, for
// locks, against Python processes that hold or probe the same bytes. A handle comes from an open
// or fh_temp, names a slot in a fixed table, and carries a position that reads, writes and locks
// start from, so tests seek before they lock. Handles outside the table and a full table raise
// faults, which fault_of hands back, while refusals by the system come as return values with the
// reason in fh_error. Closing frees the slot for a later open.
int open_descriptors() {
  // The count includes the entries "." and ".." and the descriptor opendir itself uses, so it is
  // good only for comparing with another count.
  int n = 0;
  if (DIR* d = opendir("/proc/self/fd")) {
    while (readdir(d)) ++n;
    closedir(d);
  }
  return n;
}

// Sets an environment variable for as long as it lives.
class EnvOverride {
 public:
  // Only the pointer to the name is kept, so the name has to outlive the object; the callers pass
  // string literals.
  EnvOverride(const char* name, const std::string& value) : name_(name) {
    const char* old = getenv(name);
    // Unset and set-but-empty are different states: had_ lets the destructor remove a variable
    // that was not there instead of leaving it empty.
    had_ = old != nullptr;
    // The old value is copied before setenv runs, because setenv may overwrite or move the text
    // getenv pointed to.
    if (had_) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~EnvOverride() {
    if (had_)
      setenv(name_, old_.c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  bool had_;
  std::string old_;
};

TEST(FileTable, NoFileHandleIsAcceptedEverywhere) {
  FaultCatcher catcher;
  char buf[10];
  EXPECT_EQ(fh_read(kNoFile, 10, buf), 0u);
  EXPECT_EQ(fh_write(kNoFile, 10, buf), 0u);
  EXPECT_EQ(fh_seek(kNoFile, 0, 5), 0);
  EXPECT_EQ(fh_close(kNoFile), 0u);
  EXPECT_EQ(fh_lock(kNoFile, 0, 1), 0);
  EXPECT_EQ(fh_lock(kNoFile, 7, 1), 0);  // the handle is checked before the mode
}

TEST(FileTable, HandlesOutsideTheTableRaiseError2) {
  const std::vector<std::pair<const char*, void (*)(int)>> operations = {
      {"read", [](int h) { char b[10]; fh_read(h, 10, b); }},
      {"write", [](int h) { fh_write(h, 1, "x"); }},
      {"seek", [](int h) { fh_seek(h, 0, 0); }},
      {"close", [](int h) { fh_close(h); }},
      {"lock", [](int h) { fh_lock(h, 0, 1); }},
  };
  for (const auto& [name, operation] : operations) {
    // The table covers handles 1000 to 1499, so 999 and 1500 are the nearest misses on either
    // side; the others try zero, a negative number and a very large one.
    for (int handle : {999, 1500, 0, -2, 1 << 30}) {
      SCOPED_TRACE(std::string(name) + " " + std::to_string(handle));
      RaisedFault f = fault_of([&] { operation(handle); });
      EXPECT_EQ(f.code, 2);
      EXPECT_EQ(f.operand, "Invalid Internal Handle");
    }
  }
}

TEST(FileTable, FiveHundredFilesAndNoMore) {
  struct rlimit limit;
  getrlimit(RLIMIT_NOFILE, &limit);
  // The table should fill before the process runs out of descriptors. 700 leaves room beside the
  // 500 slots for the standard streams and others, and a process may raise its soft limit as far
  // as the hard one.
  if (limit.rlim_cur < 700 && limit.rlim_max >= 700) {
    limit.rlim_cur = 700;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
  TempDir dir;
  write_file(dir.file("f.txt"), "x");
  std::vector<int> handles;
  RaisedFault full = fault_of([&] {
    // The loop makes one attempt more than there are slots. The last one raises before push_back
    // runs, so handles ends with exactly kFileSlots entries. The s in the mode lets the same file
    // be opened again and again.
    for (int i = 0; i <= kFileSlots; ++i) handles.push_back(fh_open_plain(dir.file("f.txt").c_str(), "rs"));
  });
  EXPECT_EQ(full.code, 80);
  EXPECT_EQ(full.operand, "");
  ASSERT_EQ(handles.size(), size_t(kFileSlots));
  // As many distinct handles as slots, all inside the range, means that the whole table was used
  // and no slot was given out twice.
  std::vector<bool> seen(kFileSlots);
  for (int h : handles) {
    ASSERT_GE(h, kFirstFileHandle);
    ASSERT_LT(h, kFirstFileHandle + kFileSlots);
    EXPECT_FALSE(seen[h - kFirstFileHandle]) << h;
    seen[h - kFirstFileHandle] = true;
  }
  // The refused open leaves no descriptor behind.
  int before = open_descriptors();
  EXPECT_EQ(fault_of([&] { fh_open_plain(dir.file("f.txt").c_str(), "rs"); }).code, 80);
  // The other two ways to ask for a slot fail alike when the table is full, and fh_temp too must
  // leave no descriptor open.
  EXPECT_EQ(fault_of([] { fh_slot(); }).code, 80);
  String temp;
  EXPECT_EQ(fault_of([&] { fh_temp(temp); }).code, 80);
  EXPECT_EQ(open_descriptors(), before);
  // A missing file is reported before a slot is needed.
  EXPECT_EQ(fh_open_plain(dir.file("missing").c_str(), "r"), 0);

  // One close makes room for one open: the open after it gets 1003 back, and the one after that
  // finds the table full again.
  EXPECT_EQ(fh_close(1003), 0u);
  EXPECT_EQ(fh_open_plain(dir.file("f.txt").c_str(), "rs"), 1003);
  EXPECT_EQ(fault_of([&] { fh_open_plain(dir.file("f.txt").c_str(), "rs"); }).code, 80);
  EXPECT_EQ(fh_close(1003), 0u);
  EXPECT_EQ(fh_close(1499), 0u);
  // The answer is a slot index, not a handle: handle 1003 is slot 3. Looking does not take the
  // slot, as the close of 1003 at the end still finds it free.
  EXPECT_EQ(fh_slot(), 3);  // the lowest free slot
  for (int h : handles)
    if (h != 1003 && h != 1499) {
      EXPECT_EQ(fh_close(h), 0u);
    }
  // A slot already free has no descriptor to close.
  EXPECT_EQ(fh_close(1003), uint32_t(os::kInvalidHandle));
}

TEST(FileTable, ModeLetters) {
  TempDir dir;
  const std::string name = dir.file("m.txt");
  struct Case {
    const char* mode;
    bool reads, writes;
  } const cases[] = {
      {"r", true, false}, {"R", true, false}, {"w", false, true}, {"rw", true, true},
      {"WR", true, true}, {"sRw", true, true}, {"c", true, true},  {"", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // The file is written afresh for each case, because c empties it and the writing modes change
    // it.
    write_file(name, "abc");
    int h = fh_open_plain(name.c_str(), c.mode);
    ASSERT_GE(h, kFirstFileHandle);
    char buf[4] = {};
    // A file opened with c may be read but has just been emptied, so its read of 3 bytes gets none
    // and the expectation is turned round for that case.
    EXPECT_EQ(fh_read(h, 3, buf) == 3, c.reads && c.mode[0] != 'c');
    EXPECT_EQ(fh_seek(h, 0, 0), 0);
    EXPECT_EQ(fh_write(h, 2, "xy") == 2, c.writes);
    EXPECT_EQ(fh_close(h), 0u);
  }
  // C creates only as the first letter; a create empties an existing file.
  EXPECT_EQ(fh_open_plain(dir.file("new.txt").c_str(), "rc"), 0);
  EXPECT_FALSE(file_exists(dir.file("new.txt")));
  int h = fh_open_plain(dir.file("new.txt").c_str(), "C");
  ASSERT_GE(h, kFirstFileHandle);
  fh_close(h);
  EXPECT_TRUE(file_exists(dir.file("new.txt")));
  write_file(name, "contents");
  h = fh_open_plain(name.c_str(), "cs");
  fh_close(h);
  EXPECT_EQ(read_file(name), "");
}

TEST(FileTable, SharedAndExclusiveOpens) {
  TempDir dir;
  const std::string name = dir.file("s.dbf");
  write_file(name, "x");
  int a = fh_open_plain(name.c_str(), "rws");
  int b = fh_open_plain(name.c_str(), "rs");
  EXPECT_GE(a, kFirstFileHandle);
  EXPECT_GE(b, kFirstFileHandle);
  EXPECT_EQ(fh_open_plain(name.c_str(), "rw"), -1);  // this process alone: refused while shared
  fh_close(a);
  fh_close(b);
  // Without the s even a read-only open takes the file for itself, so the shared open that follows
  // is refused.
  int alone = fh_open_plain(name.c_str(), "r");
  EXPECT_GE(alone, kFirstFileHandle);
  EXPECT_EQ(fh_open_plain(name.c_str(), "rs"), -1);
  fh_close(alone);
}

// Callers have to tell three answers apart: a handle from kFirstFileHandle up, 0 when the
// directory is there but the file is not, and -1 for failures such as a missing directory or an
// empty name.
TEST(FileTable, MissingFileGivesZeroAndMissingDirectoryMinusOne) {
  TempDir dir;
  EXPECT_EQ(fh_open_plain(dir.file("none.dbf").c_str(), "r"), 0);
  EXPECT_EQ(fh_open(dir.file("none.dbf").c_str(), "rs"), 0);
  EXPECT_EQ(fh_open_plain(dir.file("nodir/none.dbf").c_str(), "r"), -1);
  EXPECT_EQ(fh_open(dir.file("nodir/none.dbf").c_str(), "c"), -1);
  EXPECT_EQ(fh_open_plain("", "r"), -1);
}

TEST(FileTable, PlainOpenTellsTheSizeItFound) {
  TempDir dir;
  write_file(dir.file("m.bin"), "12345");
  struct Case {
    const char* mode;
    // The create case comes last because it empties the file: the size reported is the one after
    // truncation, and the cases before it need the 5 bytes.
    int64_t size;
  } cases[] = {{"rs", 5}, {"rw", 5}, {"c", 0}};
  for (const Case& c : cases) {
    // No file has a size of -2, so a value left unwritten by the open would show.
    int64_t size = -2;
    int h = fh_open_plain(dir.file("m.bin").c_str(), c.mode, &size);
    ASSERT_GE(h, kFirstFileHandle) << c.mode;
    EXPECT_EQ(size, c.size) << c.mode;
    EXPECT_EQ(fh_seek(h, 2, 0), c.size) << c.mode;
    fh_close(h);
  }
  // A directory is refused alike whether its size is asked for or not.
  int64_t size = -2;
  // Linux opens a directory for reading without complaint, so the refusal has to be made on
  // purpose, on the path with a size and on the one without.
  EXPECT_EQ(fh_open_plain(dir.path().c_str(), "rs"), -1);
  EXPECT_EQ(fh_error(), os::kAccessDenied);
  EXPECT_EQ(fh_open_plain(dir.path().c_str(), "rs", &size), -1);
  EXPECT_EQ(fh_error(), os::kAccessDenied);
}

TEST(FileTable, ReadWriteSeek) {
  TempDir dir;
  int h = fh_open_plain(dir.file("rw.bin").c_str(), "c");
  ASSERT_GE(h, kFirstFileHandle);
  EXPECT_EQ(fh_write(h, 11, "hello world"), 11u);
  EXPECT_EQ(fh_seek(h, 0, 6), 6);
  char buf[16] = {};
  // Five bytes remain after position 6 of 11, so a request for 16 returns the short count 5. The
  // zero-filled buffer supplies the terminator for the string comparison.
  EXPECT_EQ(fh_read(h, 16, buf), 5u);
  EXPECT_STREQ(buf, "world");
  // Origin 1 counts from the position, which the read left at 11, giving 11 - 5 = 6; origin 2
  // counts from the end, giving 11 - 11 = 0.
  EXPECT_EQ(fh_seek(h, 1, -5), 6);
  EXPECT_EQ(fh_seek(h, 2, -11), 0);
  EXPECT_EQ(fh_seek(h, 9, 3), 3);  // any other origin counts from the start
  EXPECT_EQ(fh_seek(h, 0, -1), -1);
  // The offset is above 4294967295, so it would not survive a 32-bit position. Seeking past the
  // end does not lengthen the file, which still has 11 bytes at the close.
  EXPECT_EQ(fh_seek(h, 0, 5000000000LL), 5000000000LL);
  EXPECT_EQ(fh_read(h, 4, buf), 0u);
  EXPECT_EQ(fh_close(h), 0u);
  EXPECT_EQ(read_file(dir.file("rw.bin")), "hello world");
}

TEST(FileTable, LocksConflictBetweenHandlesOfOneProcess) {
  FaultCatcher catcher;
  TempDir dir;
  const std::string name = dir.file("t.dbf");
  write_file(name, "x");
  int a = fh_open_plain(name.c_str(), "rws");
  int b = fh_open_plain(name.c_str(), "rws");
  ASSERT_EQ(fh_seek(a, 0, 1000000005), 1000000005);
  // The second argument is 0 to lock and 1 to unlock, and the third is a count of bytes from the
  // handle's position. 0 means granted and -1 refused.
  EXPECT_EQ(fh_lock(a, 0, 1), 0);
  EXPECT_EQ(fh_seek(a, 1, 0), 1000000005);  // the position stays
  fh_seek(b, 0, 1000000005);
  EXPECT_EQ(fh_lock(b, 0, 1), -1);
  EXPECT_EQ(fh_lock(b, 0, 0), 0);  // a length of 0 locks nothing
  fh_seek(b, 0, 1000000000);
  EXPECT_EQ(fh_lock(b, 0, 5), 0);   // the bytes just below
  EXPECT_EQ(fh_lock(a, 0, 0), 0);
  // From here 1000000000 bytes reach 2000000000 and take in a's byte at 1000000005. The bytes b
  // already holds at the start of the range do not stand in its own way.
  fh_seek(b, 0, 1000000001);
  EXPECT_EQ(fh_lock(b, 0, 1000000000), -1);  // a file lock covers the record lock
  // No seek is needed: locking left a's position alone, so the same count from the same place
  // frees the same byte.
  EXPECT_EQ(fh_lock(a, 1, 1), 0);
  EXPECT_EQ(fh_lock(b, 0, 1000000000), 0);
  // A mode that is neither lock nor unlock is a mistake by the caller, so it raises a fault
  // instead of returning -1.
  RaisedFault f = fault_of([&] { fh_lock(a, 2, 1); });
  EXPECT_EQ(f.code, 2);
  EXPECT_EQ(f.operand, "Lock_File");
  fh_close(a);
  fh_close(b);
}

TEST(FileTable, LocksConflictWithAnotherProcess) {
  TempDir dir;
  const std::string name = dir.file("t.dbf");
  write_file(name, "x");
  int h = fh_open_plain(name.c_str(), "rws");
  fh_seek(h, 0, 2000000000);
  ASSERT_EQ(fh_lock(h, 0, 1), 0);
  // The status is taken by another process, where 1 means the byte is busy and 0 that it is free.
  // Asking about the next byte too shows that the lock is one byte long.
  EXPECT_EQ(python_lock_status(name, 2000000000, 1), 1);
  EXPECT_EQ(python_lock_status(name, 2000000001, 1), 0);
  EXPECT_EQ(fh_lock(h, 1, 1), 0);
  EXPECT_EQ(python_lock_status(name, 2000000000, 1), 0);
  {
    // The holder keeps its lock until the end of this block, so the seeks inside it meet a foreign
    // lock and the one after it does not.
    PythonLockHolder holder(name, "lockf 1000000005 1");
    ASSERT_TRUE(holder.ready());
    fh_seek(h, 0, 1000000005);
    EXPECT_EQ(fh_lock(h, 0, 1), -1);
    EXPECT_EQ(fh_lock(h, 0, 0), 0);
    fh_seek(h, 0, 1000000004);
    EXPECT_EQ(fh_lock(h, 0, 1), 0);
  }
  fh_seek(h, 0, 1000000005);
  EXPECT_EQ(fh_lock(h, 0, 1), 0);  // the other process has gone
  fh_close(h);
}

// A lock refused because another handle of this process holds the range
// is told from one another process holds: waiting would wait on itself.
TEST(FileTable, ALockHeldByThisProcessIsKnownAtOnce) {
  TempDir dir;
  const std::string name = dir.file("t.dbf");
  write_file(name, "x");
  // a and b read and write, c and d only read (their locks are read locks).
  int h[4] = {fh_open_plain(name.c_str(), "rws"), fh_open_plain(name.c_str(), "rws"),
              fh_open_plain(name.c_str(), "rs"), fh_open_plain(name.c_str(), "rs")};
  enum Op { kLock, kUnlock, kHeldHere, kClose };
  struct Step {
    char handle;  // 'a' to 'd'
    Op op;
    long long offset;
    uint32_t count;
    int answer;  // fh_lock's result, or 1/0 for held here
    const char* why;
  };
  // The steps run in order on the locks left by those before them. Unlocking 1000000015 splits a's
  // ten bytes, 1000000010 to 1000000019, into 10 to 14 and 16 to 19 (last two digits), which is
  // why the later question about four bytes from 1000000016 still meets a.
  const Step steps[] = {
      {'a', kLock, 1000000005, 1, 0, "a takes the byte"},
      {'b', kLock, 1000000005, 1, -1, "b is refused"},
      {'b', kHeldHere, 1000000005, 1, 1, "by a handle of this process"},
      {'a', kHeldHere, 1000000005, 1, 0, "a's own lock is no conflict"},
      {'a', kLock, 1000000010, 10, 0, "a takes ten bytes"},
      {'a', kUnlock, 1000000015, 1, 0, "and lets one of them go"},
      {'b', kHeldHere, 1000000015, 1, 0, "the hole is free"},
      {'b', kLock, 1000000015, 1, 0, "b takes it"},
      {'b', kHeldHere, 1000000012, 1, 1, "the rest below the hole stays a's"},
      {'b', kHeldHere, 1000000016, 4, 1, "and the rest above it"},
      {'b', kHeldHere, 1000000016, 0, 0, "no bytes meet no lock"},
      {'c', kLock, 1000000030, 1, 0, "a reader takes a byte"},
      {'d', kHeldHere, 1000000030, 1, 0, "another reader may share it"},
      {'d', kLock, 1000000030, 1, 0, "and does"},
      {'b', kHeldHere, 1000000030, 1, 1, "a writer is refused by the readers"},
      {'b', kLock, 1000000030, 1, -1, "and refused it is"},
      {'a', kClose, 0, 0, 0, "a closes"},
      {'b', kHeldHere, 1000000005, 1, 0, "what a held is free"},
      {'b', kLock, 1000000005, 1, 0, "and b takes it"},
  };
  for (const Step& step : steps) {
    int handle = h[step.handle - 'a'];
    // A close has no position to set, and the seek below would fail on the closed handle.
    if (step.op == kClose) {
      fh_close(handle);
      continue;
    }
    ASSERT_EQ(fh_seek(handle, 0, step.offset), step.offset);
    int answer = step.op == kHeldHere ? (fh_lock_held_here(handle, step.count) ? 1 : 0)
                                      : fh_lock(handle, step.op == kLock ? 0 : 1, step.count);
    EXPECT_EQ(answer, step.answer) << step.why;
    // Asking who holds a range is only a question, so the error code is checked after real lock
    // and unlock calls alone.
    if (step.op != kHeldHere) {
      EXPECT_EQ(fh_error(), answer == 0 ? 0u : uint32_t(os::kLockViolation)) << step.why;
    }
  }
  // Another process holds a byte: busy, but not held here.
  PythonLockHolder holder(name, "lockf 1000000007 1");
  ASSERT_TRUE(holder.ready());
  fh_seek(h[1], 0, 1000000007);
  EXPECT_EQ(fh_lock(h[1], 0, 1), -1);
  EXPECT_EQ(fh_error(), uint32_t(os::kLockViolation));
  // The byte is busy, yet no handle here holds it, so a caller could sensibly wait for the other
  // process to let go.
  EXPECT_FALSE(fh_lock_held_here(h[1], 1));
  for (int i = 1; i < 4; ++i) fh_close(h[i]);
}

TEST(FileTable, DeleteAndRename) {
  TempDir dir;
  write_file(dir.file("a.txt"), "a");
  write_file(dir.file("b.txt"), "b");
  write_file(dir.file("Other.TXT"), "o");
  // fh_rename answers 0 for failure, the reverse of fh_delete and fh_erase, where 0 is success and
  // other values are error codes.
  EXPECT_EQ(fh_rename(dir.file("a.txt").c_str(), dir.file("b.txt").c_str()), 0);
  // The target is matched without regard to case, so OTHER.txt runs into the existing Other.TXT
  // and the move is refused.
  EXPECT_EQ(fh_rename(dir.file("a.txt").c_str(), dir.file("OTHER.txt").c_str()), 0);
  EXPECT_EQ(read_file(dir.file("a.txt")), "a");
  EXPECT_EQ(read_file(dir.file("b.txt")), "b");
  ASSERT_EQ(::mkdir(dir.file("sub").c_str(), 0777), 0);
  EXPECT_NE(fh_rename(dir.file("a.txt").c_str(), dir.file("sub/c.txt").c_str()), 0);
  EXPECT_EQ(read_file(dir.file("sub/c.txt")), "a");
  EXPECT_FALSE(file_exists(dir.file("a.txt")));
  EXPECT_EQ(fh_rename(dir.file("missing").c_str(), dir.file("x").c_str()), 0);

  EXPECT_EQ(fh_delete(dir.file("b.txt").c_str()), 0u);
  EXPECT_FALSE(file_exists(dir.file("b.txt")));
  EXPECT_EQ(fh_erase(dir.file("SUB/C.TXT").c_str()), 0u);
  EXPECT_FALSE(file_exists(dir.file("sub/c.txt")));
  EXPECT_EQ(fh_delete(dir.file("b.txt").c_str()), uint32_t(os::kFileNotFound));
  // A file held for one handle alone stays.
  int h = fh_open_plain(dir.file("Other.TXT").c_str(), "rw");
  EXPECT_EQ(fh_delete(dir.file("Other.TXT").c_str()), uint32_t(os::kSharingViolation));
  fh_close(h);
}

TEST(FileTable, TemporaryFiles) {
  TempDir dir;
  String name, secondName;
  int h, second;
  {
    // TMPDIR is changed only while the files are made; their names hold the full path, so they can
    // be opened and deleted after it is restored.
    EnvOverride tmp("TMPDIR", dir.path());
    h = fh_temp(name);
    second = fh_temp(secondName);
  }
  ASSERT_GE(h, kFirstFileHandle);
  ASSERT_GE(second, kFirstFileHandle);
  const std::string path = name.Text();
  // Searching backwards from position 0 can match only at the very start, so this tests a prefix.
  EXPECT_EQ(path.rfind(dir.path() + "/Orb", 0), 0u) << path;
  EXPECT_STRNE(name.Text(), secondName.Text());
  EXPECT_TRUE(file_exists(path));
  EXPECT_EQ(fh_write(h, 3, "abc"), 3u);
  fh_seek(h, 0, 0);
  char buf[4] = {};
  EXPECT_EQ(fh_read(h, 3, buf), 3u);
  EXPECT_STREQ(buf, "abc");
  EXPECT_EQ(fh_open_plain(path.c_str(), "rs"), -1);  // opened for this process alone
  // Both handles are closed before the deletes, since a file held for one handle alone cannot be
  // deleted. Closing leaves the files in place, and the caller removes them.
  fh_close(h);
  fh_close(second);
  EXPECT_EQ(fh_delete(path.c_str()), 0u);
  EXPECT_EQ(fh_delete(secondName.Text()), 0u);
}

TEST(FileTable, TemporaryFileInAMissingDirectoryFails) {
  TempDir dir;
  EnvOverride tmp("TMPDIR", dir.file("gone"));
  String name;
  int h = fh_temp(name);
  EXPECT_EQ(h, -1);
  EXPECT_TRUE(name.IsEmpty());
}

TEST(FileTable, DiskFreeMatchesStatvfs) {
  TempDir dir;
  std::string py = run_command("/usr/bin/python3 -c 'import os,sys; s=os.statvfs(sys.argv[1]); "
                               "print(s.f_bavail*s.f_frsize)' '" + dir.path() + "'");
  double expected = std::stod(py);
  double got = disk_free(dir.path().c_str());
  // Other programs may write to the disk between the two measurements, so one per cent plus a
  // million bytes of difference is allowed.
  EXPECT_NEAR(got, expected, expected / 100 + 1e6);
  EXPECT_GT(disk_free("C:\\"), 0.0);
  EXPECT_GT(disk_free(""), 0.0);
  EXPECT_EQ(disk_free(dir.file("no/such").c_str()), 0.0);
}

}  // namespace

namespace {

// The code of the last operation: the system's reason after a failure, 0
// after a success, 6 for the no-file handle.
TEST(FileTable, LastOperationKeepsTheSystemsCode) {
  TempDir dir;
  write_file(dir.file("held.txt"), "abc");
  EXPECT_EQ(fh_open_plain(dir.file("missing.txt").c_str(), "r"), 0);
  EXPECT_EQ(fh_error(), os::kFileNotFound);
  EXPECT_EQ(fh_open_plain(dir.file("no/dir/x.txt").c_str(), "r"), -1);
  EXPECT_EQ(fh_error(), os::kPathNotFound);
  EXPECT_EQ(fh_open_plain(dir.path().c_str(), "r"), -1);
  EXPECT_EQ(fh_error(), os::kAccessDenied);
  EXPECT_EQ(fh_open(nullptr, "r"), -1);
  EXPECT_EQ(fh_error(), os::kInvalidName);
  int alone = fh_open_plain(dir.file("held.txt").c_str(), "rw");
  ASSERT_GE(alone, kFirstFileHandle);
  EXPECT_EQ(fh_error(), 0u);
  EXPECT_EQ(fh_open_plain(dir.file("held.txt").c_str(), "rs"), -1);
  EXPECT_EQ(fh_error(), os::kSharingViolation);
  char buf[8];
  // Reading fewer bytes than asked at the end of the file is a success, so the code stays 0.
  EXPECT_EQ(fh_read(alone, 8, buf), 3u);
  EXPECT_EQ(fh_error(), 0u);
  EXPECT_EQ(fh_seek(alone, 0, -5), -1);
  EXPECT_EQ(fh_error(), os::kInvalidParameter);
  // The write below starts at position 1 of "abc" and replaces "bc" with "xy", giving the "axy"
  // read at the end of the test.
  EXPECT_EQ(fh_seek(alone, 0, 1), 1);
  EXPECT_EQ(fh_error(), 0u);
  EXPECT_EQ(fh_write(alone, 2, "xy"), 2u);
  EXPECT_EQ(fh_error(), 0u);
  EXPECT_EQ(fh_read(kNoFile, 8, buf), 0u);
  EXPECT_EQ(fh_error(), os::kInvalidHandle);
  EXPECT_EQ(fh_close(alone), 0u);
  EXPECT_EQ(fh_error(), 0u);
  // The slot is free now: the handle names no file.
  EXPECT_EQ(fh_close(alone), uint32_t(os::kInvalidHandle));
  EXPECT_EQ(fh_close(kNoFile), 0u);
  int reader = fh_open_plain(dir.file("held.txt").c_str(), "r");
  // A write through a read-only handle raises no fault: it writes 0 bytes and leaves the reason in
  // the code.
  EXPECT_EQ(fh_write(reader, 1, "z"), 0u);
  EXPECT_EQ(fh_error(), os::kInvalidHandle);
  fh_close(reader);
  EXPECT_EQ(read_file(dir.file("held.txt")), "axy");
}

}  // namespace

namespace {

// A move to another file system copies: the target is made new with the
// source's bytes, permissions and time, and the source goes; a target that
// exists is never replaced, and a copy that fails leaves the source.
TEST(FileTable, RenameAcrossFileSystems) {
  TempDir here;
  // mkdtemp writes the chosen name over the X's, so this has to be an array that can be changed.
  char shm[] = "/dev/shm/zeptestXXXXXX";
  if (!mkdtemp(shm)) GTEST_SKIP() << "no /dev/shm";
  std::string there = shm;
  struct stat a, b;
  // Only different device numbers make a plain rename fail and force a copy; on one file system
  // the test would prove nothing about copying.
  if (stat(here.path().c_str(), &a) != 0 || stat(there.c_str(), &b) != 0 || a.st_dev == b.st_dev) {
    // No TempDir owns this directory, so it has to be removed by hand both here and at the end of
    // the test.
    std::filesystem::remove_all(there);
    GTEST_SKIP() << "/dev/shm is on the same file system";
  }
  std::string bytes(100000, 'x');
  // The cast keeps the low byte, for example 37 * 7 = 259 becomes 3, so the data runs through all
  // byte values, zero included.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7);
  write_file(here.file("moved.bin"), bytes);
  ASSERT_EQ(::chmod(here.file("moved.bin").c_str(), 0640), 0);
  // The first entry is the access time and the second the modification time. Both lie far in the
  // past, so a copy that kept its own creation time would show.
  struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, here.file("moved.bin").c_str(), times, 0), 0);
  EXPECT_NE(fh_rename(here.file("moved.bin").c_str(), (there + "/moved.bin").c_str()), 0);
  EXPECT_FALSE(file_exists(here.file("moved.bin")));
  EXPECT_EQ(read_file(there + "/moved.bin"), bytes);
  struct stat st;
  ASSERT_EQ(stat((there + "/moved.bin").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(st.st_mtime, 1000000000);

  write_file(here.file("kept.txt"), "kept");
  write_file(there + "/Taken.TXT", "taken");
  EXPECT_EQ(fh_rename(here.file("kept.txt").c_str(), (there + "/taken.txt").c_str()), 0);
  EXPECT_EQ(read_file(here.file("kept.txt")), "kept");
  EXPECT_EQ(read_file(there + "/Taken.TXT"), "taken");
  // A target directory that is missing: nothing written, the source stays.
  EXPECT_EQ(fh_rename(here.file("kept.txt").c_str(), (there + "/none/x.txt").c_str()), 0);
  EXPECT_EQ(read_file(here.file("kept.txt")), "kept");
  // A directory is not copied.
  ASSERT_EQ(::mkdir(here.file("dir").c_str(), 0777), 0);
  EXPECT_EQ(fh_rename(here.file("dir").c_str(), (there + "/dir").c_str()), 0);
  EXPECT_FALSE(file_exists(there + "/dir"));
  std::filesystem::remove_all(there);
}

TEST(FileTable, CommitAndClosedSlots) {
  TempDir dir;
  int h = fh_open_plain(dir.file("c.txt").c_str(), "c");
  ASSERT_GE(h, kFirstFileHandle);
  EXPECT_EQ(fh_write(h, 3, "abc"), 3u);
  EXPECT_TRUE(fh_commit(h));
  EXPECT_EQ(fh_error(), 0u);
  // The handle is still open here, so the bytes must be in the file before any close.
  EXPECT_EQ(read_file(dir.file("c.txt")), "abc");
  fh_close(h);
  EXPECT_FALSE(fh_commit(h));
  EXPECT_EQ(fh_error(), uint32_t(os::kInvalidHandle));
  // The no-file handle commits successfully, while a closed slot fails with kInvalidHandle.
  EXPECT_TRUE(fh_commit(kNoFile));
  // A closed slot seeks nowhere.
  EXPECT_EQ(fh_seek(h, 0, 0), -1);
  EXPECT_EQ(fh_seek(kNoFile, 0, 0), 0);
}

}  // namespace
