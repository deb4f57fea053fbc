// The request's trace lines in the log.
#include "web/trace.h"

#include "base/log.h"
#include "base/string.h"

namespace {

// The text is kept where the caller has it, not copied: it is the
// request's environment, which stays in place for the whole process.
const char* tag = "127.0.0.1";
bool logOn = false;
bool sessionStarted = false;

}  // namespace

void trace_set_tag(const char* remoteAddress) { tag = remoteAddress ? remoteAddress : "127.0.0.1"; }

void trace_set_log_on(bool on) { logOn = on; }

void trace_session_started() { sessionStarted = true; }

void log_trace(const char* text) {
  if (!sessionStarted || !logOn) return;
  String line("<");
  line.Append(tag);
  line.Append("> : ");
  line.Append(text ? text : "");
  log_write(line.Text());
}

void log_trace2(const char* first, const char* second) {
  if (!sessionStarted || !logOn) return;
  String text(first);
  text.Append(" : ");
  text.Append(second ? second : "");
  log_trace(text.Text());
}

void log_note(const char* text) { log_trace(text); }
