// The web host's fatal error page and request error page.
#include "web/error_pages.h"

#include <cstdio>

#include "base/os_env.h"
#include "base/string.h"
#include "web/html_escape.h"
#include "web/response.h"
#include "web/trace.h"

namespace {

struct FatalRow {
  unsigned code;
  const char* text;
};

constexpr FatalRow kFatalTexts[] = {
    {4, "Invalid Command Line"},
    {5, "Processing Page"},
    {6, "Loading CFG File"},
    {7, "Invalid or Unaccessible Pathname"},
    {8, "[Internal] Unhandled Exception"},
};

constexpr int kFailedStatus = -1;

// The fragment every error page of the host shares, around its one line.
int write_error_fragment(const String& line) {
  String page("<FONT FACE=\"Verdana,Arial,Helvetica,sans-serif\" SIZE=2><h2>ZEP Error</h2>");
  page.Append(line);
  page.Append("<br></FONT>");
  return response_write(page.Text(), page.Length());
}

}  // namespace

// Codes are searched for rather than used as an index, since the table starts at 4.
const char* fatal_text(unsigned code) {
  for (const FatalRow& row : kFatalTexts)
    if (row.code == code) return row.text;
  return "(Unknown)";
}

void cgi_fatal(unsigned code, const char* operand, int httpStatus) {
  // A null operand counts as empty, so the line then ends with the space after the code's text.
  if (!operand) operand = "";
  // The status is set before any of the body is written.
  response_set_status(httpStatus);
  String text(fatal_text(code));
  text.Append(" ");
  text.Append(operand);
  log_trace(("FATAL Error: " + text).Text());
  char head[32];
  // Code 5 gives "FATAL ERROR F005 : ". Even a ten-digit code needs only 27 bytes with its
  // terminator.
  std::snprintf(head, sizeof head, "FATAL ERROR F%03u : ", code);
  write_error_fragment(head + text);
  log_trace("Session Aborted.");
  // The process ends on the next line, so the page has to be flushed here.
  response_flush();
  os::exit_process(kFailedStatus);
}

int cgi_error_page(const char* text) {
  log_trace(text);
  response_set_status(kHttpBadRequest);
  // Only the page gets the escaped text; the trace above receives it unchanged.
  return write_error_fragment("Error R0101 : " + html_escape_markup(text));
}

int request_failed(const char* text) {
  // The write's result is dropped, so the caller gets -1 even when the page was written.
  cgi_error_page(text);
  return kFailedStatus;
}
