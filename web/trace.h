// The request's trace lines in the log.
//
// Each line is "<tag> : text", the tag being the request's remote address.
// Lines are written only once the host table has been handed to the virtual
// machine and only while the configuration's Log key is on, so the fatal
// errors of the command line and the configuration are never logged.
#pragma once

// REMOTE_ADDR, or "127.0.0.1" when it is unset. The text must stay in place
// while the process runs (the environment does).
void trace_set_tag(const char* remoteAddress);
void trace_set_log_on(bool on);
// From now on the trace writes (while the Log key is on).
void trace_session_started();

void log_trace(const char* text);
// log_trace of first + " : " + second.
void log_trace2(const char* first, const char* second);
// The virtual machine's end of session logs through this.
void log_note(const char* text);
