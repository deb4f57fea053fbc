// The CGI request: page selection, the request read and the form fields->
#include "web/request.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

#include "base/lasting.h"
#include "base/memory_block.h"
#include "base/os_env.h"
#include "base/path.h"
#include "vm/timeout.h"
#include "web/server_config.h"

namespace {

Lasting<QueryFields> fields;
// Bytes of the request body read from standard input so far.
int64_t bodyRead = 0;

const char* env_text(const char* name) {
  const char* value = os::get_env(name);
  return value ? value : "";
}

// Which variable names the page. lighttpd runs the page itself as the CGI
// script: SCRIPT_FILENAME is the file it resolved and checked against its
// access rules, while PATH_TRANSLATED is only the document root plus the
// URL's extra path, which no rule has looked at. Apache's Action runs the
// handler program as the script and hands the page over in PATH_TRANSLATED.
enum class PageVariable { kScript, kTranslated, kNone };

PageVariable choose_page_variable() {
  const char* script = env_text("SCRIPT_FILENAME");
  if (Path(script).ExtIs("zep")) return PageVariable::kScript;
  if (!*script || os::is_running_program(script)) return PageVariable::kTranslated;
  return PageVariable::kNone;
}

// The web server's variables stay as they are for the request: the choice,
// with its look at this program's file, is made once.
PageVariable page_variable() {
  static const PageVariable chosen = choose_page_variable();
  return chosen;
}

// CONTENT_LENGTH when set and not empty must be all digits and within the
// limit; unset or empty means no body. -1 for anything else.
int64_t post_length(const char* text) {
  if (!text) return 0;
  int64_t n = 0;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return -1;
    n = n * 10 + (*p - '0');
    if (n > kMaxPostBytes) return -1;
  }
  return n;
}

// Reads exactly n bytes of standard input into `body`; 0 with the error text
// when the input ends or fails first.
int read_post_body(int64_t n, MemoryBlock& body, String& errorText) {
  body = MemoryBlock(size_t(n) + 1);
  int64_t got = 0;
  errno = 0;
  while (got < n) {
    int64_t r = os::read_stdin(body.Data() + got, n - got);
    if (r > 0) bodyRead += r;
    if (r <= 0) {
      char text[128];
      std::snprintf(text, sizeof text, "Failed to retrieve query string (POST: char %u of %u, err=%u)",
                    unsigned(got), unsigned(n), unsigned(r < 0 ? errno : 0));
      errorText = text;
      return 0;
    }
    got += r;
  }
  body.Data()[size_t(n)] = 0;
  return 1;
}

}  // namespace

QueryFields& request_fields() { return *fields; }

const char* cgi_path_translated() {
  switch (page_variable()) {
    case PageVariable::kScript: return env_text("SCRIPT_FILENAME");
    case PageVariable::kTranslated: return env_text("PATH_TRANSLATED");
    default: return "";
  }
}

const char* cgi_path_info() {
  return env_text(page_variable() == PageVariable::kTranslated ? "PATH_INFO" : "SCRIPT_NAME");
}

void cgi_discard_unread_body() {
  // The length the client declared, whatever the limit of a POST.
  const char* text = env_text("CONTENT_LENGTH");
  int64_t declared = 0;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return;
    declared = declared > (INT64_MAX - 9) / 10 ? INT64_MAX : declared * 10 + (*p - '0');
  }
  // Before the configuration gave the time-out, the clock has not started.
  int64_t wait = tmo_limit() > 0 ? tmo_remaining_ms() : kTimeoutDefaultSeconds * 1000;
  if (declared > bodyRead) bodyRead += os::discard_stdin(declared - bodyRead, wait);
}

int cgi_read_request(String& errorText) {
  const char* method = env_text("REQUEST_METHOD");
  MemoryBlock body;
  const char* query = env_text("QUERY_STRING");
  int64_t length = int64_t(std::strlen(query));
  if (std::string_view(method) == "POST") {
    length = post_length(os::get_env("CONTENT_LENGTH"));
    if (length < 0) {
      errorText = "Invalid Query String";
      return 0;
    }
    if (!read_post_body(length, body, errorText)) return 0;
  }
  int known = body.Data() ? fields->SetQuery(std::move(body), int(length), method)
                          : fields->SetQuery(query, int(length), method);
  if (!known || !fields->Parse()) {
    errorText = "Invalid Query String";
    return 0;
  }
  return 1;
}
