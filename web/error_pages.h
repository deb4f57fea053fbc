// The web host's own error pages: the fatal errors before a page runs and the
// request error page.
//
// Each page is an HTML fragment under the heading "ZEP Error" and is the whole
// response after the header. Texts from the request and file names reach the
// pages only made safe for HTML: the callers of cgi_fatal escape the parts of
// the operand, the request error page escapes its text itself.
#pragma once
#include "web/response.h"

// The text of a fatal error code; "(Unknown)" for a code without one.
const char* fatal_text(unsigned code);

// Traces "FATAL Error: " with the code's text and the operand, writes the page
// "FATAL ERROR F%03u : %s %s" under the HTTP status `httpStatus`, traces
// "Session Aborted." and ends the process with status -1 (255). `operand` is
// HTML already.
[[noreturn]] void cgi_fatal(unsigned code, const char* operand, int httpStatus = kHttpServerError);

// The request error page "Error R0101 : %s" (slot 8 of the host table), the
// text traced first, under the HTTP status 400. Returns the write's result.
int cgi_error_page(const char* text);

// Writes the request error page; returns -1, the request's exit status.
int request_failed(const char* text);
