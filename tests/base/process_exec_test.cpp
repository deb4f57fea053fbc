// Replacing the process with another program: what the program starts with, and a failed start that changes nothing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/os_error.h"
#include "base/os_process.h"
#include "support/test_support.h"

namespace {

// Runs `body` in a child process; its exit status.
template <typename Body>
int in_child(Body body) {
  pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = -1;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

void ignore_and_block() {
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigprocmask(SIG_BLOCK, &set, nullptr);
}

TEST(ProcessExec, ProgramStartsWithDefaultSignalsAndNoInput) {
  int status = in_child([] {
    ignore_and_block();
    // The signals the C library keeps for itself (from 32 up to SIGRTMIN)
    // cannot be changed by a program: whatever a parent (make, for one) left
    // on them is not ours to reset.
    unsigned long long reserved = 0;
    for (int sig = 32; sig < SIGRTMIN; ++sig) reserved |= 1ull << (sig - 1);
    std::string script =
        "ign=$(sed -n 's/^SigIgn:[[:space:]]*//p' /proc/$$/status); "
        "[ $(( 0x$ign & ~$2 )) -eq 0 ] || exit 3; "
        // Read by the shell itself: while it waits for a child such as
        // grep, the shell blocks signals of its own for a moment.
        "while read -r k v; do [ \"$k\" = SigBlk: ] && blk=$v; done < /proc/$$/status; "
        "case $blk in *[!0]* | \"\") exit 4;; esac; "
        "[ \"$(readlink /proc/$$/fd/0)\" = /dev/null ] || exit 5; "
        "[ \"$1\" = two ] || exit 6; exit 0";
    os::exec_program("/bin/sh", {"sh", "-c", script, "one", "two", std::to_string(reserved)});
    return 99;
  });
  EXPECT_EQ(status, 0);
}

TEST(ProcessExec, FailedStartLeavesTheProcessAsItWas) {
  int status = in_child([] {
    ignore_and_block();
    struct stat before, after;
    fstat(0, &before);
    if (os::exec_program("/bin/no-such-program", {"program"}) != os::kFileNotFound) return 1;
    if (os::exec_program("", {}) != os::kInvalidName) return 2;
    struct sigaction pipe;
    sigaction(SIGPIPE, nullptr, &pipe);
    if (pipe.sa_handler != SIG_IGN) return 3;
    sigset_t mask;
    sigprocmask(SIG_BLOCK, nullptr, &mask);
    if (!sigismember(&mask, SIGTERM)) return 4;
    fstat(0, &after);
    if (before.st_dev != after.st_dev || before.st_ino != after.st_ino) return 5;
    // A name is not looked for along PATH.
    if (os::exec_program("sh", {"sh", "-c", "exit 0"}) != os::kFileNotFound) return 6;
    return 0;
  });
  EXPECT_EQ(status, 0);
}

// A process that has ended (or is only waiting to be reaped).
bool ended(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  size_t close = text.rfind(')');
  return close == std::string::npos || text.compare(close + 1, 3, " Z ") == 0;
}

TEST(ProcessExec, ABoundedProgramEndsWithItsChildrenAtTheLimit) {
  TempDir dir;
  std::string pids = dir.file("child");
  int status = in_child([&] {
    os::exec_program("/bin/sh", {"sh", "-c", "trap '' TERM ALRM; sleep 1000 & echo $! > " + pids + "; wait"}, 300);
    return 99;
  });
  EXPECT_EQ(status, 100 + SIGKILL);
  ASSERT_FALSE(read_file(pids).empty());
  pid_t child = pid_t(std::stol(read_file(pids)));
  for (int i = 0; i < 100 && !ended(child); ++i) usleep(20000);
  EXPECT_TRUE(ended(child));
}

TEST(ProcessExec, AFailedBoundedStartLeavesTheProcessGoingInItsGroup) {
  // A bound of 0 is over before the start fails: the process still goes on.
  for (int64_t bound : {100, 0}) {
    int status = in_child([bound] {
      pid_t group = getpgrp();
      if (os::exec_program("/bin/no-such-program", {"program"}, bound) != os::kFileNotFound) return 1;
      if (getpgrp() != group) return 2;
      usleep(400000);  // well past the bound: no watcher ends this process
      return 0;
    });
    EXPECT_EQ(status, 0) << "bound " << bound;
  }
}

}  // namespace
