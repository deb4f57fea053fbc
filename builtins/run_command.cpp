// RUN through the system's shell, bounded by its own wait and the session's time.
#include "builtins/run_command.h"

#include <string>
#include <vector>

#include "base/os_process.h"
#include "builtins/routine_args.h"
#include "vm/timeout.h"

namespace {

constexpr const char* kShell = "/bin/sh";

}  // namespace

VmWord cmd_run(const VmWord* words) {
  TextArg text = RoutineArgs::fixed(words, 1).text(1);
  std::string command(text.view());
  // A longer text is never run cut, nor one that a NUL byte would cut.
  if (command.size() > kRunCommandMax || command.find('\0') != std::string::npos) return 0;
  int64_t left = tmo_remaining_ms();
  bool sessionFirst = left < kRunWaitMs;
  if (sessionFirst && left == 0) tmo_expired();
  os::SpawnOptions options;
  options.timeout_ms = sessionFirst ? left : kRunWaitMs;
  options.discard_output = true;
  options.own_process_group = true;
  os::ChildResult result = os::run_program(kShell, {"sh", "-c", command}, options);
  if (result.timed_out && sessionFirst) tmo_expired();
  return 0;
}
