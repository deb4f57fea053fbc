// Child programs through posix_spawn, waited for with an optional time-out.
#include "base/os_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "base/os_error.h"
#include "base/os_look.h"
#include "base/os_path.h"
#include "base/os_time.h"

extern char** environ;

namespace os {

namespace {

std::vector<const char*> make_argv(const std::vector<std::string>& argv) {
  std::vector<const char*> out;
  out.reserve(argv.size() + 1);
  for (const std::string& a : argv) out.push_back(a.c_str());
  out.push_back(nullptr);
  return out;
}

// Waits for `pid` up to `timeout_ms` (-1: no limit); true when it ended.
bool wait_child(pid_t pid, int64_t timeout_ms, int& status) {
  if (timeout_ms < 0) {
    while (waitpid(pid, &status, 0) < 0)
      if (errno != EINTR) return true;
    return true;
  }
  int64_t deadline = monotonic_ms() + timeout_ms;
  int pidfd = int(syscall(SYS_pidfd_open, pid, 0));
  for (;;) {
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid || (r < 0 && errno != EINTR)) break;
    int64_t left = deadline - monotonic_ms();
    if (left <= 0) {
      if (pidfd >= 0) close(pidfd);
      return false;
    }
    if (pidfd >= 0) {
      struct pollfd p = {pidfd, POLLIN, 0};
      poll(&p, 1, int(left > 1000 ? 1000 : left));
    } else {
      sleep_ms(left > 5 ? 5 : left);
    }
  }
  if (pidfd >= 0) close(pidfd);
  return true;
}

// A child that is waited for starts on the CPU its parent runs on, and the
// parent stays there until the child has ended. The parent does nothing
// meanwhile; a child the kernel moves to an idle CPU at its exec costs that
// CPU's wake-up, a flush of the parent's mappings there when the parent
// later unmaps memory, and the parent's own wake-up on yet another CPU when
// the child ends. On a virtual machine each of these waits for a sleeping
// virtual CPU. Once started, the child has the parent's CPUs again.
class StartBeside {
 public:
  StartBeside() {
    if (sched_getaffinity(0, sizeof allowed_, &allowed_) != 0) return;
    int cpu = sched_getcpu();
    if (cpu < 0 || CPU_COUNT(&allowed_) < 2) return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    held_ = sched_setaffinity(0, sizeof one, &one) == 0;
  }
  ~StartBeside() {
    if (held_) sched_setaffinity(0, sizeof allowed_, &allowed_);
  }
  StartBeside(const StartBeside&) = delete;
  StartBeside& operator=(const StartBeside&) = delete;

  void Started(pid_t child) {
    if (held_) sched_setaffinity(child, sizeof allowed_, &allowed_);
  }

 private:
  cpu_set_t allowed_;
  bool held_ = false;
};

// How often the watcher looks whether the program's group is gone.
constexpr int64_t kWatchPauseMs = 50;

// The watcher of a program that replaced this process: it holds nothing of
// the process (no response, no file, no lock), waits for the exec, then
// ends the program's process group at the deadline unless the group is gone
// before. A byte on the pipe instead of its end means the exec failed. Only
// a program is ended: a deadline that passes before the exec's outcome is
// known waits for it, since a process whose exec failed goes on.
[[noreturn]] void watch_group(pid_t group, int execPipe, int64_t deadline) {
  // Without the pipe the watcher cannot tell a failed exec: it had better
  // not watch than end a page that goes on.
  int keep = fcntl(execPipe, F_DUPFD, 3);
  if (keep < 0) _exit(0);
  int null = open("/dev/null", O_RDWR);
  for (int fd = 0; fd < 3; ++fd)
    if (null >= 0 && null != fd) dup2(null, fd);
  if (keep > 3) close_range(3, unsigned(keep - 1), 0);
  close_range(unsigned(keep + 1), ~0u, 0);
  for (;;) {
    int64_t left = deadline - monotonic_ms();
    struct pollfd p = {keep, POLLIN, 0};
    int ready = poll(&p, 1, left <= 0 ? -1 : int(left > 1000 ? 1000 : left));
    if (ready < 0 && errno != EINTR) _exit(0);
    if (ready <= 0) continue;
    char byte;
    ssize_t r = read(keep, &byte, 1);
    if (r > 0 || (r < 0 && errno != EINTR)) _exit(0);
    if (r == 0) break;
  }
  close(keep);
  while (kill(-group, 0) == 0 || errno == EPERM) {
    int64_t left = deadline - monotonic_ms();
    if (left <= 0) {
      kill(-group, SIGKILL);
      break;
    }
    sleep_ms(left < kWatchPauseMs ? left : kWatchPauseMs);
  }
  _exit(0);
}

// Tells the watcher that the exec failed; a watcher already gone costs no
// SIGPIPE.
void tell_exec_failed(int pipe) {
  sigset_t broken, mask;
  sigemptyset(&broken);
  sigaddset(&broken, SIGPIPE);
  sigprocmask(SIG_BLOCK, &broken, &mask);
  ssize_t told;
  do told = write(pipe, "x", 1);
  while (told < 0 && errno == EINTR);
  if (told < 0 && errno == EPIPE && !sigismember(&mask, SIGPIPE)) {
    struct timespec now = {0, 0};
    sigtimedwait(&broken, nullptr, &now);
  }
  sigprocmask(SIG_SETMASK, &mask, nullptr);
}

// Leaves a watcher of the process group `group` that ends it at the
// deadline. The watcher is no child of this process (the program that
// replaces it must not find an unknown child) and lives in a session of its
// own. Returns the pipe to tell it the exec failed (closed on exec), or -1.
int start_watcher(pid_t group, int64_t deadline) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return -1;
  pid_t middle = fork();
  if (middle < 0) {
    close(fds[0]);
    close(fds[1]);
    return -1;
  }
  if (middle == 0) {
    setsid();
    if (fork() == 0) watch_group(group, fds[0], deadline);
    _exit(0);
  }
  close(fds[0]);
  int status;
  while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
  }
  return fds[1];
}

}  // namespace

ChildResult run_program(const std::string& program, const std::vector<std::string>& argv,
                        const SpawnOptions& options) {
  if (program.find('\0') != std::string::npos) {
    ChildResult result;
    result.error = kInvalidName;
    return result;
  }
  return run_program(program.c_str(), make_argv(argv).data(), options);
}

ChildResult run_program(const char* program, const char* const* argv, const SpawnOptions& options) {
  ChildResult result;
  std::string resolved;
  if (!program || !*program || (!options.on_disk && !resolve_name(program, resolved))) {
    result.error = kInvalidName;
    return result;
  }
  const char* path = options.on_disk ? program : resolved.c_str();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  int prepared = posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (prepared == 0 && (options.discard_output || options.discard_stdout))
    prepared = posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  if (prepared == 0 && options.discard_output) prepared = posix_spawn_file_actions_adddup2(&actions, 1, 2);
  // Our own descriptors close on exec, but what the web server handed us
  // without that flag would reach every child: it starts with 0-2 alone.
  if (prepared == 0) prepared = posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  if (prepared != 0) {
    posix_spawn_file_actions_destroy(&actions);
    result.error = error_from_errno(prepared, path);
    return result;
  }
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  if (options.own_process_group) {
    flags |= POSIX_SPAWN_SETPGROUP;
    posix_spawnattr_setpgroup(&attr, 0);
  }
  // The child starts with default signal handling, whatever the parent ignores.
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, flags);

  pid_t pid;
  StartBeside beside;
  int rc = posix_spawn(&pid, path, &actions, &attr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) {
    result.error = error_from_errno(rc, path);
    return result;
  }
  beside.Started(pid);
  result.started = true;
  int status = 0;
  if (!wait_child(pid, options.timeout_ms, status)) {
    kill(options.own_process_group ? -pid : pid, SIGKILL);
    wait_child(pid, -1, status);
    result.timed_out = true;
  }
  if (WIFSIGNALED(status)) {
    result.signalled = true;
    result.exit_code = WTERMSIG(status);
  } else {
    result.exit_code = WEXITSTATUS(status);
  }
  return result;
}

uint32_t exec_program(const std::string& program, const std::vector<std::string>& argv, int64_t limit_ms) {
  std::string path;
  if (program.empty() || !resolve_name(program, path)) return kInvalidName;
  std::vector<const char*> args = make_argv(argv);

  // The program in a process group of its own, so that its children can be
  // ended with it. A session leader already leads its own group.
  pid_t self = getpid();
  pid_t group = getpgrp();
  int watcher = -1;
  if (limit_ms >= 0 && (group == self || setpgid(0, 0) == 0))
    watcher = start_watcher(self, monotonic_ms() + limit_ms);

  // An ignored signal stays ignored across execv, and a blocked one blocked:
  // every ignored signal (whether we or our parent ignored it) goes back to
  // its default, as for a spawned child.
  struct sigaction defaults = {}, saved[NSIG];
  bool reset[NSIG] = {};
  defaults.sa_handler = SIG_DFL;
  sigemptyset(&defaults.sa_mask);
  for (int sig = 1; sig < NSIG; ++sig) {
    if (sigaction(sig, nullptr, &saved[sig]) != 0 || saved[sig].sa_handler != SIG_IGN) continue;
    reset[sig] = sigaction(sig, &defaults, nullptr) == 0;
  }
  sigset_t none, mask;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, &mask);
  int input = fcntl(0, F_DUPFD_CLOEXEC, 3);
  int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (null > 0) {
    dup2(null, 0);  // the copy does not close on exec
    close(null);
  } else if (null == 0) {
    fcntl(0, F_SETFD, 0);
  }

  execv(path.c_str(), const_cast<char* const*>(args.data()));
  uint32_t error = error_from_errno(errno, path.c_str());

  if (input >= 0) {
    dup2(input, 0);
    close(input);
  } else if (null >= 0) {
    close(0);
  }
  sigprocmask(SIG_SETMASK, &mask, nullptr);
  for (int sig = 1; sig < NSIG; ++sig)
    if (reset[sig]) sigaction(sig, &saved[sig], nullptr);

  // The process goes on: its watcher leaves, and the process rejoins its group.
  if (watcher >= 0) {
    tell_exec_failed(watcher);
    close(watcher);
  }
  if (getpgrp() != group) setpgid(0, group);
  return error;
}

bool is_executable(std::string_view name) {
  std::string path;
  struct stat st;
  return resolve_name(name, path) && look(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         access(path.c_str(), X_OK) == 0;
}

}  // namespace os
