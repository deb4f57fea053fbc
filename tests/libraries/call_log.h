// The call log of a test library: one line per call, appended to a file in the current directory.
//
// A page's run leaves its data directory current, so the log of a library
// that a page used lies there for the test to read.
#pragma once
#include <cstdio>

inline void call_log(const char* file, const char* line) {
  if (FILE* f = std::fopen(file, "a")) {
    std::fputs(line, f);
    std::fputc('\n', f);
    std::fclose(f);
  }
}
