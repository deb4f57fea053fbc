// The CGI request: the page it names and the form fields it carries.
#pragma once
#include <cstdint>

#include "base/string.h"
#include "web/query_fields.h"

// A POST body may hold at most this many bytes.
inline constexpr int64_t kMaxPostBytes = int64_t(16) * 1024 * 1024;

// The process's one form-field store.
QueryFields& request_fields();

// The page source, as the web server sends it: SCRIPT_FILENAME when it ends
// in ".zep" (any case), whatever PATH_TRANSLATED holds; PATH_TRANSLATED only
// when SCRIPT_FILENAME is unset, empty or this program itself (a handler
// that the server runs for the page); else empty. The texts are the
// environment's own.
const char* cgi_path_translated();
// The name of the page in messages: PATH_INFO where the page comes from
// PATH_TRANSLATED, else SCRIPT_NAME.
const char* cgi_path_info();

// Reads the query (QUERY_STRING, or exactly CONTENT_LENGTH bytes of standard
// input for POST) into request_fields(). 1 on success; 0 with the error text.
int cgi_read_request(String& errorText);

// Reads and drops what is left of the request body, up to the length the
// client declared and within the session's time-out: a web server that is
// still sending the body of a request the page refused or never read
// (Apache) would otherwise drop the connection instead of delivering the
// response.
void cgi_discard_unread_body();
