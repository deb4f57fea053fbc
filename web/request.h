// The CGI request: the page it names and the form fields it carries.
#pragma once
#include <cstdint>

#include "base/string.h"
#include "web/query_fields.h"

// A POST body may hold at most this many bytes.
inline constexpr int64_t kMaxPostBytes = int64_t(16) * 1024 * 1024;

// The process's one form-field store.
QueryFields& request_fields();

// The page source: PATH_TRANSLATED as the web server sends it. When that is
// empty or unset (lighttpd sets it only for URLs with extra path), the page
// is SCRIPT_FILENAME when it ends in ".zep" (any case), else empty.
String cgi_path_translated();
// The name of the page in messages: PATH_INFO, or SCRIPT_NAME when
// PATH_TRANSLATED is empty or unset.
String cgi_path_info();

// Reads the query (QUERY_STRING, or exactly CONTENT_LENGTH bytes of standard
// input for POST) into request_fields(). 1 on success; 0 with the error text.
int cgi_read_request(String& errorText);
