// Doing work once and showing it only whole: the waiting file lock, the
// private directory and the replacing rename.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "base/file.h"
#include "base/file_lock.h"
#include "base/os_error.h"
#include "base/os_file.h"
#include "base/private_dir.h"
#include "support/test_support.h"

namespace {

using Clock = std::chrono::steady_clock;

// Exercises work done once and shown whole: a lock on a named file with one owner at a time, a
// directory made under a unique name and removed or turned into a spare when its owner is done,
// and a rename that puts a finished file over an old one. The lock, directory and rename tests
// each work in a fresh TempDir, so fixed names cannot collide between them. The waiting tests
// measure elapsed time on a steady clock, which changes of the system time do not disturb.
int64_t ms_since(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

TEST(FileLock, AnotherProcessMakesTheTakerWaitUpToItsBound) {
  TempDir dir;
  std::string name = dir.file("page.lock");
  write_file(name, "");
  {
    // The holder lives only in this inner scope. Its end frees the lock, so the zero-wait take
    // after the scope succeeds.
    PythonLockHolder holder(name, "flock");
    ASSERT_TRUE(holder.ready());
    FileLock lock;
    Clock::time_point start = Clock::now();
    EXPECT_EQ(lock.Acquire(name.c_str(), 300), 0);
    EXPECT_EQ(lock.LastError(), os::kLockViolation);
    // The lower bound sits 10 ms under the 300 asked for, and the upper one is wide so that a busy
    // machine does not fail the test.
    EXPECT_GE(ms_since(start), 290);
    EXPECT_LT(ms_since(start), 2000);
  }
  FileLock lock;
  EXPECT_EQ(lock.Acquire(name.c_str(), 0), 1);
}

TEST(FileLock, TwoOwnersInOneProcessTakeTurns) {
  TempDir dir;
  std::string name = dir.file("sub/page.lock");
  FileLock first, second;
  EXPECT_EQ(first.Acquire(name.c_str(), 0), 0);  // no directory to create it in
  EXPECT_EQ(first.LastError(), os::kPathNotFound);
  std::filesystem::create_directory(dir.file("sub"));
  ASSERT_EQ(first.Acquire(name.c_str(), 0), 1);
  EXPECT_TRUE(file_exists(name));
  // A lock that belonged to the whole process would let this second owner in. Refusal shows that
  // ownership goes with the FileLock object.
  EXPECT_EQ(second.Acquire(name.c_str(), 50), 0);

  std::thread releaser([&first] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    first.Release();
  });
  Clock::time_point start = Clock::now();
  // A bound of -1 waits until the lock is free, however long that takes.
  EXPECT_EQ(second.Acquire(name.c_str(), -1), 1);
  // The releaser sleeps 200 ms but may have begun before the clock was read, so only 150 ms are
  // demanded.
  EXPECT_GE(ms_since(start), 150);
  releaser.join();
  EXPECT_TRUE(second.IsHeld());
}

TEST(FileLock, AChildProgramDoesNotKeepTheLock) {
  TempDir dir;
  std::string name = dir.file("page.lock");
  FileLock lock;
  ASSERT_EQ(lock.Acquire(name.c_str(), 0), 1);
  // The pipe closes when the child has replaced itself with the program.
  int started[2];
  // With O_CLOEXEC the child's copy of the write end closes at the moment exec succeeds, which is
  // the signal the parent waits for.
  ASSERT_EQ(pipe2(started, O_CLOEXEC), 0);
  pid_t child = fork();
  if (child == 0) {
    execl("/bin/sleep", "sleep", "5", static_cast<char*>(nullptr));
    // Reached only if exec fails; _exit leaves the test program's exit handlers and buffered
    // output to the parent.
    _exit(127);
  }
  // The parent must drop its own write end first, or the read below would never see the end of the
  // pipe.
  close(started[1]);
  char c;
  EXPECT_EQ(read(started[0], &c, 1), 0);
  close(started[0]);
  // The child is still sleeping here, so a lock descriptor inherited across exec would keep the
  // next taker out.
  lock.Release();
  FileLock next;
  EXPECT_EQ(next.Acquire(name.c_str(), 0), 1);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
}

TEST(PrivateDir, UniqueForItsOwnerAndRemovedWithEverythingInIt) {
  TempDir dir;
  write_file(dir.file("outside.txt"), "stays");
  std::string made;
  {
    PrivateDir a, b;
    ASSERT_EQ(a.Create(dir.path().c_str(), ".page.orbsp."), 1);
    ASSERT_EQ(b.Create(dir.path().c_str(), ".page.orbsp."), 1);
    made = a.Text();
    EXPECT_NE(made, b.Text());
    std::string prefix = dir.file(".page.orbsp.");
    EXPECT_EQ(made.compare(0, prefix.size(), prefix), 0);
    // The unique part is six characters after the prefix.
    EXPECT_EQ(made.size(), prefix.size() + 6);
    struct stat st;
    ASSERT_EQ(stat(made.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    write_file(made + "/page.orbsp", "module");
    std::filesystem::create_directories(made + "/deeper/still");
    write_file(made + "/deeper/still/x", "x");
    std::filesystem::create_symlink(dir.file("outside.txt"), made + "/link");
    // This link leads back to the parent directory. A removal that followed links would delete
    // outside.txt, so its survival shows that only the links themselves go.
    std::filesystem::create_directory_symlink(dir.path(), made + "/dirlink");
    // One directory is removed by the call and the other by its destructor at the end of the
    // scope.
    b.Remove();
    EXPECT_TRUE(b.IsEmpty());
  }
  EXPECT_FALSE(file_exists(made));
  EXPECT_EQ(read_file(dir.file("outside.txt")), "stays");

  PrivateDir missing;
  EXPECT_EQ(missing.Create(dir.file("none").c_str(), "x"), 0);
  EXPECT_EQ(missing.LastError(), os::kPathNotFound);
}

TEST(PrivateDir, AnEmptiedOneIsKeptAsTheSpareAndTakenUnderANewName) {
  TempDir dir;
  std::string prefix = dir.file(".page.orbsp.");
  std::string spare = dir.file(".page.orbsp.spare");
  auto unique = [&](const std::string& made) {
    // The spare's own name cannot pass: "spare" adds five characters to the prefix, not six.
    return made.size() == prefix.size() + 6 && made.compare(0, prefix.size(), prefix) == 0;
  };
  std::string first;
  {
    PrivateDir a;
    ASSERT_EQ(a.Create(dir.path().c_str(), ".page.orbsp.", spare.c_str()), 1);
    first = a.Text();
    EXPECT_TRUE(unique(first)) << first;
    write_file(first + "/page.orbsp", "module");
    std::filesystem::create_directories(first + "/deeper");
  }
  // The destructor emptied the directory and gave it the spare's name, so the unique name is gone
  // while the directory lives on.
  EXPECT_FALSE(file_exists(first));
  ASSERT_TRUE(std::filesystem::is_directory(spare));
  EXPECT_TRUE(std::filesystem::is_empty(spare));

  // Taken again: a unique name, and nothing that was put there meanwhile.
  write_file(spare + "/stray", "x");
  PrivateDir b, c;
  ASSERT_EQ(b.Create(dir.path().c_str(), ".page.orbsp.", spare.c_str()), 1);
  EXPECT_TRUE(unique(b.Text())) << b.Text();
  EXPECT_FALSE(file_exists(spare));
  EXPECT_TRUE(std::filesystem::is_empty(b.Text()));
  struct stat st;
  ASSERT_EQ(stat(b.Text(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // With no spare there, a new one is made; of two ended, one is kept.
  ASSERT_EQ(c.Create(dir.path().c_str(), ".page.orbsp.", spare.c_str()), 1);
  // The names are copied now because Remove leaves the object without one.
  std::string second = b.Text(), third = c.Text();
  EXPECT_NE(second, third);
  b.Remove();
  c.Remove();
  EXPECT_FALSE(file_exists(second));
  EXPECT_FALSE(file_exists(third));
  EXPECT_TRUE(std::filesystem::is_directory(spare));

  // A link in the spare's place is not taken, nor what it points to.
  std::filesystem::remove(spare);
  std::filesystem::create_directories(dir.file("elsewhere"));
  write_file(dir.file("elsewhere/keep"), "kept");
  std::filesystem::create_directory_symlink(dir.file("elsewhere"), spare);
  {
    PrivateDir d;
    ASSERT_EQ(d.Create(dir.path().c_str(), ".page.orbsp.", spare.c_str()), 1);
    EXPECT_TRUE(unique(d.Text())) << d.Text();
    EXPECT_FALSE(std::filesystem::is_symlink(d.Text()));
  }
  // After d has ended the link still stands there, so putting a directory back does not replace
  // it.
  EXPECT_TRUE(std::filesystem::is_symlink(spare));
  EXPECT_EQ(read_file(dir.file("elsewhere/keep")), "kept");
}

TEST(PrivateDir, AKeptOneIsTakenAsItStandsUntilSomethingEntersItsSpare) {
  TempDir dir;
  std::string spare = dir.file(".page.orbsp.spare");
  // Makes a directory with the same prefix and spare each time, so TookSpare alone tells a reused
  // one from a new one.
  auto take = [&](PrivateDir& d) {
    EXPECT_EQ(d.Create(dir.path().c_str(), ".page.orbsp.", spare.c_str()), 1);
    return std::string(d.Text());
  };
  PrivateDir a;
  std::string first = take(a);
  EXPECT_FALSE(a.TookSpare());
  write_file(first + "/page.out", "");
  // Its owner says it is empty: nothing reads it, now or when it is taken.
  a.Keep();
  EXPECT_FALSE(file_exists(first));
  ASSERT_TRUE(file_exists(spare + "/page.out"));
  PrivateDir b;
  std::string second = take(b);
  EXPECT_TRUE(b.TookSpare());
  EXPECT_TRUE(file_exists(second + "/page.out"));
  std::filesystem::remove(second + "/page.out");
  // The file was removed before this Keep, so the spare goes back empty and the stray written next
  // is the only thing in it.
  b.Keep();

  // Whatever enters the spare after it was put back is cleared away.
  write_file(spare + "/stray", "x");
  PrivateDir c;
  std::string third = take(c);
  EXPECT_TRUE(c.TookSpare());
  EXPECT_TRUE(std::filesystem::is_empty(third));
  // And so is what is left when something was taken out of it.
  write_file(third + "/page.out", "");
  write_file(third + "/page.orbsp", "");
  c.Keep();
  // Two files were kept and one is taken out from outside. The spare no longer matches what was
  // put back, so the remaining page.orbsp must go too.
  std::filesystem::remove(spare + "/page.out");
  PrivateDir d;
  EXPECT_TRUE(std::filesystem::is_empty(take(d)));
}

TEST(PrivateDir, AnotherUsersSpareIsLeftAlone) {
  // Only root may give a directory to another user with chown.
  if (geteuid() != 0) GTEST_SKIP() << "needs a directory of another user's";
  TempDir dir;
  std::string spare = dir.file(".page.orbsp.spare");
  std::filesystem::create_directory(spare);
  ASSERT_EQ(chown(spare.c_str(), 65534, 65534), 0);
  {
    PrivateDir a;
    ASSERT_EQ(a.Create(dir.path().c_str(), ".page.orbsp.", spare.c_str()), 1);
    EXPECT_NE(std::string(a.Text()), spare);
    struct stat st;
    ASSERT_EQ(stat(a.Text(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
  }
  struct stat st;
  ASSERT_EQ(lstat(spare.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  // The name of the spare is occupied, so a's own directory had to be deleted, and the foreign one
  // is all that is left.
  EXPECT_EQ(dot_entries(dir.path()), std::vector<std::string>{".page.orbsp.spare"});
}

TEST(ReplaceFile, TheNameMovesToTheNewFileWhileAReaderKeepsTheOld) {
  TempDir dir;
  write_file(dir.file("list.orbsp"), "old module");
  write_file(dir.file("new.orbsp"), "new module");
  File reader;
  ASSERT_EQ(reader.Open(dir.file("list.orbsp").c_str(), 64), 1);
  // Starts at 1 so that the 0 checked below proves success writes the code.
  uint32_t err = 1;
  ASSERT_TRUE(os::replace_file(dir.file("new.orbsp"), dir.file("list.orbsp"), &err));
  EXPECT_EQ(err, 0u);
  EXPECT_FALSE(file_exists(dir.file("new.orbsp")));
  EXPECT_EQ(read_file(dir.file("list.orbsp")), "new module");
  char buffer[32] = {};
  // The reader opened the file before the rename and still gets the 10 bytes of "old module",
  // since the rename changes the name and not the open file.
  EXPECT_EQ(reader.Read(buffer, sizeof buffer), 10);
  EXPECT_STREQ(buffer, "old module");

  // The name the target has on disk is the one replaced, whatever its case.
  write_file(dir.file("newer"), "newer module");
  ASSERT_TRUE(os::replace_file(dir.file("newer"), dir.file("LIST.ORBSP"), nullptr));
  EXPECT_EQ(read_file(dir.file("list.orbsp")), "newer module");
  EXPECT_FALSE(file_exists(dir.file("LIST.ORBSP")));

  // With no source file the call fails and reports it.
  EXPECT_FALSE(os::replace_file(dir.file("gone"), dir.file("list.orbsp"), &err));
  EXPECT_EQ(err, os::kFileNotFound);
}

TEST(ErrorText, TheLibraryTextOfTheFailureACodeStandsFor) {
  EXPECT_EQ(os::error_text(os::kFileNotFound), std::strerror(ENOENT));
  // Two codes share one errno, so both give the same text.
  EXPECT_EQ(os::error_text(os::kPathNotFound), std::strerror(ENOENT));
  EXPECT_EQ(os::error_text(os::kAccessDenied), std::strerror(EACCES));
  EXPECT_EQ(os::error_text(os::kDiskFull), std::strerror(ENOSPC));
  // A code with no known meaning still gives some text, never an empty one.
  EXPECT_FALSE(os::error_text(999999).empty());
}

}  // namespace
