// The response on standard output: the HTTP header exactly once, then the body.
//
// Every byte of the response passes through response_write, which sends the
// header first, so the header precedes the first byte of the body whoever
// writes it: the page, the error pages, or the log's own trouble reports.
// The body is collected in a buffer and written out when it fills, at a
// flush and when the process ends.
//
// The system's text is code page 860 and browsers read UTF-8: the body goes
// out converted to UTF-8 (markup and entities are ASCII and pass unchanged)
// under the header "Content-Type: text/html; charset=UTF-8".
#pragma once
#include <cstdint>

// The HTTP status a run that went wrong answers with.
enum HttpStatus : int {
  kHttpOk = 200,
  kHttpBadRequest = 400,
  kHttpNotFound = 404,
  kHttpServerError = 500,
};

// The status the header carries, sent as a CGI "Status:" line before the
// Content-Type when it is not 200. Once the header has gone out, the status
// has gone with it and this does nothing.
void response_set_status(int status);
int response_status();

// Sends the header the first time it is called, nothing afterwards.
void response_header();
bool response_header_sent();
// The header, then the n bytes. 1 when all of them went out (or wait in the
// buffer), 0 once standard output refuses bytes.
int response_write(const char* bytes, int64_t n);
// The header when it has not gone out, then everything buffered.
void response_flush();
