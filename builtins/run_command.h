// RUN: a command line run by the system's shell while the page waits.
//
// The command runs as "/bin/sh -c" with the text, its standard input,
// output and error on /dev/null (nothing it writes reaches the page), in a
// process group of its own and with no descriptor of ours but 0-2. The page
// waits for it at most kRunWaitMs and never past the session's time: then
// the whole group is killed, and when it was the session's time that ran
// out, RUN raises error 95 "Session Timed Out". A command text longer than
// kRunCommandMax, or one holding a NUL byte, is not run at all; like a
// command that cannot be started, that reports nothing.
#pragma once
#include <cstdint>

#include "vm/call_convention.h"

inline constexpr uint32_t kRunCommandMax = 519;
inline constexpr int64_t kRunWaitMs = 30000;

// RUN command (text). Pushes no result.
VmWord cmd_run(const VmWord* words);
