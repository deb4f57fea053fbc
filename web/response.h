// The response on standard output: the HTTP header exactly once, then the body.
//
// Every byte of the response passes through response_write, which sends the
// header first, so the header precedes the first byte of the body whoever
// writes it: the page, the error pages, or the log's own trouble reports.
// The body is collected in a buffer and written out when it fills, at a
// flush and when the process ends.
#pragma once
#include <cstdint>

// Sends the header the first time it is called, nothing afterwards.
void response_header();
bool response_header_sent();
// The header, then the n bytes. 1 when all of them went out (or wait in the
// buffer), 0 once standard output refuses bytes.
int response_write(const char* bytes, int64_t n);
// The header when it has not gone out, then everything buffered.
void response_flush();
