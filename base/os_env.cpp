// Environment, program path, signals and the raw standard streams.
#include "base/os_env.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace os {

const char* get_env(const char* name) { return std::getenv(name); }

std::string program_path(const char* argv0) {
  if (argv0 && std::strchr(argv0, '/')) return argv0;
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf);
  if (n > 0 && size_t(n) < sizeof buf) return std::string(buf, size_t(n));
  return argv0 ? argv0 : "";
}

void ignore_broken_pipe() { signal(SIGPIPE, SIG_IGN); }

void on_crash(void (*handler)(int)) {
  struct sigaction sa = {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_NODEFER | SA_RESETHAND;
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) sigaction(sig, &sa, nullptr);
}

void set_alarm(int64_t seconds, void (*handler)(int)) {
  struct sigaction sa = {};
  sa.sa_handler = handler ? handler : SIG_DFL;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGALRM, &sa, nullptr);
  alarm(unsigned(seconds > 0 ? seconds : 0));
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

void exit_process(int status) { std::exit(status); }

void exit_now(int status) { _exit(status); }

}  // namespace os
