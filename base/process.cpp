// Process: runs the program through the platform layer and keeps its result.
#include "base/process.h"

#include "base/os_error.h"
#include "base/os_process.h"

Process::Process() = default;

Process::Process(const char* program) : program_(program) {}

Process::~Process() { Kill(); }

int Process::Run(const char* const* argv) {
  signalled_ = timedOut_ = false;
  startError_ = 0;
  if (program_.IsEmpty()) {
    startError_ = os::kInvalidName;
    return 0;
  }
  Kill();
  const char* const none[] = {nullptr};
  os::SpawnOptions options;
  options.timeout_ms = timeoutMs_;
  options.own_process_group = timeoutMs_ >= 0;
  options.discard_stdout = quiet_;
  options.on_disk = onDisk_;
  os::ChildResult r = os::run_program(program_.Text(), argv ? argv : none, options);
  if (!r.started) {
    startError_ = r.error;
    return 0;
  }
  exitCode_ = r.exit_code;
  signalled_ = r.signalled;
  timedOut_ = r.timed_out;
  return 1;
}

// Run waits for its child (killing it at the time-out), so none is ever left
// running for Kill to end.
void Process::Kill() {}
