// Process: a child program started with an argument vector and waited for.
//
// Arguments reach the child as they are: nothing is quoted, since no command
// line is built. The child's standard input is /dev/null.
#pragma once
#include <cstdint>

#include "base/path.h"

class Process {
 public:
  Process();
  explicit Process(const char* program);
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  // argv: null-terminated; argv[0] is the program's own name. 1 when the child
  // ran to its end (its status in ExitCode), 0 when it could not be started.
  int Run(const char* const* argv);
  void Kill();

  // Bounds the next runs: a child still running after `ms` is killed (-1: no bound).
  void SetTimeout(int64_t ms) { timeoutMs_ = ms; }
  // The next runs' standard output goes to /dev/null, so nothing a child
  // prints can reach ours (a response, say); its standard error stays.
  void SetQuiet(bool quiet) { quiet_ = quiet; }
  // The program's name is the name it has on disk, just found there: it is
  // not looked up again.
  void SetOnDisk(bool onDisk) { onDisk_ = onDisk; }

  int ExitCode() const { return exitCode_; }
  // The last child ended by a signal, or was killed at the time-out.
  bool Signalled() const { return signalled_; }
  bool TimedOut() const { return timedOut_; }
  // Why the last Run could not start the program (an error code), else 0.
  uint32_t StartError() const { return startError_; }
  const Path& Program() const { return program_; }

 private:
  int exitCode_ = 0;
  Path program_;
  int64_t timeoutMs_ = -1;
  bool quiet_ = false;
  bool onDisk_ = false;
  bool signalled_ = false;
  bool timedOut_ = false;
  uint32_t startError_ = 0;
};
