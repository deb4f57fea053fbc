// Environment, program path, signals and the raw standard streams.
#include "base/os_env.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/os_error.h"
#include "base/os_file.h"
#include "base/os_path.h"
#include "base/os_time.h"

namespace os {

// Wraps the C library and kernel calls for process-wide state: environment, executable path,
// signal actions and descriptors 0 and 1. The stream functions bypass stdio, so their output is
// not ordered with text still in a stdio buffer. reopen_stdout puts the new file on descriptor 1
// itself, so write_stdout follows it without being told.
const char* get_env(const char* name) { return std::getenv(name); }

std::string program_path(const char* argv0) {
  if (argv0 && argv0[0] == '/') return argv0;
  // A path from the directory the program started in stays right after the
  // program changes its directory.
  if (argv0 && std::strchr(argv0, '/')) {
    std::string here = current_directory();
    if (!here.empty()) return here + (here.back() == '/' ? "" : "/") + argv0;
    return argv0;
  }
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf);
  // readlink adds no terminator and cuts silently, so a completely filled buffer counts as a
  // possibly cut path and falls through to argv0.
  if (n > 0 && size_t(n) < sizeof buf) return std::string(buf, size_t(n));
  return argv0 ? argv0 : "";
}

bool is_running_program(std::string_view name) { return !name.empty() && same_file(name, "/proc/self/exe"); }

namespace {

// The signal's handler, with no signal blocked while it runs but those the
// flags ask for; a zeroed set is the empty one.
void set_handler(int sig, void (*handler)(int), int flags) {
  struct sigaction sa = {};
  sa.sa_handler = handler;
  sa.sa_flags = flags;
  sigaction(sig, &sa, nullptr);
}

}  // namespace

void ignore_broken_pipe() { set_handler(SIGPIPE, SIG_IGN, 0); }

void on_crash(void (*handler)(int)) {
  // SA_RESETHAND restores the default action as the handler starts, so a second fault of the same
  // kind inside it ends the process instead of re-entering.
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) set_handler(sig, handler, SA_NODEFER | SA_RESETHAND);
}

void ignore_file_size_signal() { set_handler(SIGXFSZ, SIG_IGN, 0); }

void set_alarm(int64_t seconds, void (*handler)(int)) {
  set_handler(SIGALRM, handler ? handler : SIG_DFL, 0);
  alarm(unsigned(seconds > 0 ? seconds : 0));
}

bool reopen_stdout(std::string_view name, uint32_t* err) {
  std::string path;
  if (name.empty() || !resolve_name(name, path)) {
    if (err) *err = kInvalidName;
    return false;
  }
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (err) *err = error_from_errno(errno, path.c_str());
    return false;
  }
  // With descriptor 1 closed beforehand, open may return 1 itself. Closing it as below would lose
  // the new output, so only its close-on-exec flag is cleared; dup2 leaves that flag off on its
  // copy.
  if (fd == 1) {
    ::fcntl(fd, F_SETFD, 0);
  } else {
    int rc = ::dup2(fd, 1);
    // Saved first because close may change errno.
    int e = errno;
    ::close(fd);
    if (rc < 0) {
      if (err) *err = error_from_errno(e);
      return false;
    }
  }
  if (err) *err = 0;
  return true;
}

int64_t write_stdout(const void* buf, int64_t n) {
  int64_t done = 0;
  while (done < n) {
    ssize_t w = ::write(1, static_cast<const char*>(buf) + done, size_t(n - done));
    if (w < 0) {
      if (errno == EINTR) continue;
      break;
    }
    done += w;
  }
  return done;
}

int64_t read_stdin(void* buf, int64_t n) {
  for (;;) {
    ssize_t r = ::read(0, buf, size_t(n));
    if (r >= 0) return r;
    if (errno != EINTR) return -1;
  }
}

int64_t discard_stdin(int64_t n, int64_t timeout_ms) {
  char buf[65536];
  int64_t done = 0;
  int64_t deadline = monotonic_ms() + (timeout_ms > 0 ? timeout_ms : 0);
  while (done < n) {
    int64_t left = deadline - monotonic_ms();
    if (left <= 0) break;
    struct pollfd p = {0, POLLIN, 0};
    // Waits at most a second per round, then checks the deadline again: 2500 ms left gives waits
    // of about 1000, 1000 and 500.
    int ready = poll(&p, 1, int(left > 1000 ? 1000 : left));
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    // Never asks for more than is still to be dropped, so bytes after the first n stay unread.
    int64_t want = n - done < int64_t(sizeof buf) ? n - done : int64_t(sizeof buf);
    ssize_t r = ::read(0, buf, size_t(want));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    done += r;
  }
  return done;
}

void exit_process(int status) { std::exit(status); }

void exit_now(int status) { _exit(status); }

}  // namespace os
