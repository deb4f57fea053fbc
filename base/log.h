// The shared log file: one line per event, appended under a one-byte lock.
//
// Many processes (one per request) append to one file. Each line is written
// whole under a byte-range lock on the byte at 16,777,215, far beyond any real
// log size, so lines of different processes never interleave. No failure of
// the log reaches the caller: trouble goes into the response instead.
#pragma once
#include <cstddef>

// The log file's path; while it is empty, lines go to the response as trouble.
void log_set_path(const char* path);
const char* log_path();

// Where trouble with the log is written; by default standard output. The web
// host sends it through the response so the header always comes first.
void log_set_panic_writer(void (*writer)(const char* text, size_t length));

// Appends "[dd.mm.yyyy hh:mm:ss.mmm] : text" and CR LF.
void log_write(const char* text);
// Writes "### ZEP INTERNAL ERROR: " and the text to the response.
void log_panic(const char* text);
