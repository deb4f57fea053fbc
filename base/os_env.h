// The process's environment, its own path, its signals and its standard streams.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace os {

// The variable's value, or null when it is not set.
const char* get_env(const char* name);

// The running program's path: argv[0] when it holds "/" (a relative one
// taken from the current directory), else /proc/self/exe.
std::string program_path(const char* argv0);
// The named file is the running program's own executable.
bool is_running_program(std::string_view name);

// A client that goes away must not end the process.
void ignore_broken_pipe();
// Calls `handler` (which must not return) on SIGSEGV, SIGBUS, SIGFPE and SIGILL.
void on_crash(void (*handler)(int signal));
// A write past the file-size limit fails with a short count instead of
// ending the process, so a writer can report it.
void ignore_file_size_signal();
// Calls `handler` once after `seconds`; 0 cancels.
void set_alarm(int64_t seconds, void (*handler)(int signal));

// Standard output goes to the named file from now on, created or truncated.
bool reopen_stdout(std::string_view name, uint32_t* err);
// Raw standard streams: whole writes, reads of up to n bytes (0 at the end).
int64_t write_stdout(const void* buf, int64_t n);
int64_t read_stdin(void* buf, int64_t n);
// Reads and drops up to n bytes of standard input, until it ends or
// `timeout_ms` have passed; the bytes dropped.
int64_t discard_stdin(int64_t n, int64_t timeout_ms);

[[noreturn]] void exit_process(int status);
// Ends the process at once: no exit handlers, no flushing of buffered streams.
[[noreturn]] void exit_now(int status);

}  // namespace os
