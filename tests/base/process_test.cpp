// Process: argument vectors arrive as they are; exit codes, signals, time-outs.
#include <gtest/gtest.h>

#include <sched.h>

#include "base/os_error.h"
#include "base/process.h"
#include "support/test_support.h"

namespace {

TEST(Process, ArgumentsArriveWithoutQuotes) {
  TempDir dir;
  std::string out = dir.file("args.txt");
  write_file(dir.file("show.sh"), "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"$OUT\"\nexit 7\n");
  chmod(dir.file("show.sh").c_str(), 0755);
  setenv("OUT", out.c_str(), 1);
  Process p(dir.file("show.sh").c_str());
  const char* argv[] = {"show.sh", "C:\\dir with blanks\\page.zep", "-o", "a \"b\"", nullptr};
  ASSERT_EQ(p.Run(argv), 1);
  EXPECT_EQ(p.ExitCode(), 7);
  EXPECT_FALSE(p.Signalled());
  EXPECT_EQ(read_file(out), "[C:\\dir with blanks\\page.zep]\n[-o]\n[a \"b\"]\n");
}

TEST(Process, ChildReadsNothingFromStandardInput) {
  Process p("/bin/sh");
  const char* argv[] = {"sh", "-c", "read x && exit 1; exit 0", nullptr};
  ASSERT_EQ(p.Run(argv), 1);
  EXPECT_EQ(p.ExitCode(), 0);
}

TEST(Process, AQuietChildPrintsNothingIntoOurOutput) {
  TempDir dir;
  std::string out = dir.file("out.txt");
  std::string err = dir.file("err.txt");
  write_file(dir.file("show.sh"), "#!/bin/sh\necho to-output\necho to-error >&2\n");
  chmod(dir.file("show.sh").c_str(), 0755);
  // Run from a child whose own output and error are files, to see what arrives there.
  pid_t pid = fork();
  if (pid == 0) {
    freopen(out.c_str(), "w", stdout);
    freopen(err.c_str(), "w", stderr);
    Process p(dir.file("show.sh").c_str());
    p.SetQuiet(true);
    const char* argv[] = {"show.sh", nullptr};
    _exit(p.Run(argv) == 1 ? 0 : 1);
  }
  int status = -1;
  waitpid(pid, &status, 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(read_file(out), "");
  EXPECT_EQ(read_file(err), "to-error\n");
}

TEST(Process, MissingProgramIsReported) {
  TempDir dir;
  Process p(dir.file("no-such-program").c_str());
  const char* argv[] = {"no-such-program", nullptr};
  EXPECT_EQ(p.Run(argv), 0);
  EXPECT_EQ(p.StartError(), os::kFileNotFound);
  Process empty;
  EXPECT_EQ(empty.Run(argv), 0);
}

TEST(Process, SignalAndTimeOutAreTold) {
  Process p("/bin/sh");
  const char* crash[] = {"sh", "-c", "kill -SEGV $$", nullptr};
  ASSERT_EQ(p.Run(crash), 1);
  EXPECT_TRUE(p.Signalled());
  p.SetTimeout(200);
  const char* slow[] = {"sh", "-c", "sleep 30", nullptr};
  ASSERT_EQ(p.Run(slow), 1);
  EXPECT_TRUE(p.TimedOut());
  EXPECT_TRUE(p.Signalled());
}

TEST(Process, ChildGetsNoDescriptorAboveStandardError) {
  // A descriptor handed down without close-on-exec, as a web server may pass
  // one, stays out of the child; the shell tests its own descriptors.
  int inherited = open("/dev/null", O_RDONLY);
  ASSERT_GE(inherited, 3);
  int high = dup2(inherited, 251);
  ASSERT_EQ(high, 251);
  Process p("/bin/sh");
  std::string check = "for fd in " + std::to_string(inherited) +
                      " 251; do [ -e /proc/self/fd/$fd ] && exit 1; done; [ -e /proc/self/fd/2 ] || exit 2; exit 0";
  const char* argv[] = {"sh", "-c", check.c_str(), nullptr};
  ASSERT_EQ(p.Run(argv), 1);
  EXPECT_EQ(p.ExitCode(), 0);
  close(high);
  close(inherited);
}

TEST(Process, TheChildAndTheCallerKeepTheCallersCpus) {
  // The child starts on the caller's CPU; once started, it may run on any of
  // the caller's CPUs, and after the wait the caller may too.
  cpu_set_t before;
  ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
  if (CPU_COUNT(&before) < 2) GTEST_SKIP() << "one CPU";
  std::string expected = run_command("grep Cpus_allowed_list /proc/self/status");
  TempDir dir;
  std::string seen = dir.file("seen");
  // The shell waits (at most 10 s) for the set it was started with to widen.
  std::string script = "for i in $(seq 200); do grep Cpus_allowed_list /proc/$$/status > " + seen +
                       "; [ \"$(cat " + seen + ")\" = \"$0\" ] && exit 0; sleep 0.05; done; exit 1";
  std::string wanted = expected.substr(0, expected.find('\n'));
  const char* argv[] = {"sh", "-c", script.c_str(), wanted.c_str(), nullptr};
  Process p("/bin/sh");
  ASSERT_EQ(p.Run(argv), 1);
  EXPECT_EQ(p.ExitCode(), 0) << read_file(seen);
  cpu_set_t after;
  ASSERT_EQ(sched_getaffinity(0, sizeof after, &after), 0);
  EXPECT_TRUE(CPU_EQUAL(&before, &after));
}

}  // namespace
