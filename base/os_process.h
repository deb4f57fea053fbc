// Child programs: started with an argument vector as it is (no quoting), their
// standard input on /dev/null and no descriptor above standard error,
// waited for and always reaped.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace os {

struct ChildResult {
  bool started = false;      // false: the program could not be run
  uint32_t error = 0;        // with started false: why
  bool signalled = false;    // ended by a signal (or killed at the time-out)
  bool timed_out = false;
  int exit_code = 0;         // the exit status, or the signal number
};

struct SpawnOptions {
  int64_t timeout_ms = -1;          // -1: wait as long as it takes
  bool discard_output = false;      // standard output and error to /dev/null
  bool discard_stdout = false;      // standard output alone to /dev/null
  bool own_process_group = false;   // so a time-out can end the whole group
  bool on_disk = false;             // the program's name is its name on disk already
};

// Runs `program` with `argv` (argv[0] is the program's own name) and waits.
ChildResult run_program(const std::string& program, const std::vector<std::string>& argv,
                        const SpawnOptions& options = {});
// The same with `argv` ending at a null pointer.
ChildResult run_program(const char* program, const char* const* argv, const SpawnOptions& options = {});

// Replaces the process with `program` (the name as given: no PATH search),
// its standard input on /dev/null and the signals this process ignores or
// blocks back to their defaults; its standard output and error are ours.
// With `limit_ms` not -1 the program runs in a process group of its own,
// and a watcher left behind ends that whole group `limit_ms` from now, so
// neither the program's children nor a program that ignores signals outlive
// the bound. Returns, with everything as it was, only on failure: why.
uint32_t exec_program(const std::string& program, const std::vector<std::string>& argv, int64_t limit_ms = -1);

bool is_executable(std::string_view name);

}  // namespace os
