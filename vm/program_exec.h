// EXECUTE: the process replaced by another program, after the page's output so far.
//
// The command line is split at blanks into at most 19 words; the first names
// the program (as given: it is not looked for along PATH), and all of them
// are its argument vector. The response is flushed first, so the program's
// output follows what the page wrote. Only when the program cannot be
// started does the command return, and the page goes on.
#pragma once
#include <string>
#include <vector>

#include "vm/call_convention.h"

inline constexpr size_t kExecMaxWords = 19;

// The words of a command line: runs of blanks separate them.
std::vector<std::string> exec_words(const char* line, size_t length);

// (command line)
VmWord cmd_exec(const VmWord* words);
