// The CGI request: page selection, the request read and the form fields.
#include "web/request.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "base/os_env.h"
#include "base/path.h"

namespace {

QueryFields fields;

const char* env_text(const char* name) {
  const char* value = os::get_env(name);
  return value ? value : "";
}

bool path_translated_given() { return *env_text("PATH_TRANSLATED") != 0; }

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
int read_post_body(int64_t n, std::unique_ptr<char[]>& body, String& errorText) {
  body.reset(new char[size_t(n) + 1]);
  int64_t got = 0;
  errno = 0;
  while (got < n) {
    int64_t r = os::read_stdin(body.get() + got, n - got);
    if (r <= 0) {
      char text[128];
      std::snprintf(text, sizeof text, "Failed to retrieve query string (POST: char %u of %u, err=%u)",
                    unsigned(got), unsigned(n), unsigned(r < 0 ? errno : 0));
      errorText = text;
      return 0;
    }
    got += r;
  }
  body[size_t(n)] = 0;
  return 1;
}

}  // namespace

QueryFields& request_fields() { return fields; }

String cgi_path_translated() {
  if (path_translated_given()) return String(env_text("PATH_TRANSLATED"));
  Path script(env_text("SCRIPT_FILENAME"));
  return String(script.ExtIs("zep") ? script.Text() : "");
}

String cgi_path_info() {
  return String(env_text(path_translated_given() ? "PATH_INFO" : "SCRIPT_NAME"));
}

int cgi_read_request(String& errorText) {
  const char* method = env_text("REQUEST_METHOD");
  std::unique_ptr<char[]> body;
  const char* query = env_text("QUERY_STRING");
  int64_t length = int64_t(std::strlen(query));
  if (std::strcmp(method, "POST") == 0) {
    length = post_length(os::get_env("CONTENT_LENGTH"));
    if (length < 0) {
      errorText = "Invalid Query String";
      return 0;
    }
    if (!read_post_body(length, body, errorText)) return 0;
    query = body.get();
  }
  if (!fields.SetQuery(query, int(length), method) || !fields.Parse()) {
    errorText = "Invalid Query String";
    return 0;
  }
  return 1;
}
