// The response on standard output.
#include "web/response.h"

#include <cstdio>
#include <cstring>

#include "base/code_page.h"
#include "base/os_env.h"

namespace {

constexpr char kContentType[] = "Content-Type: text/html; charset=UTF-8\r\n\r\n";
constexpr int64_t kBufferSize = 8192;
// Body bytes converted at a time: their UTF-8 form fits the buffer.
constexpr int64_t kChunk = kBufferSize / int64_t(kUtf8PerCp860);

char buffer[kBufferSize];
int64_t buffered = 0;
bool headerSent = false;
int status = kHttpOk;
// Standard output refused bytes (the client went away): later bytes are dropped.
bool refused = false;

bool send(const char* bytes, int64_t n) {
  if (refused) return false;
  if (os::write_stdout(bytes, n) != n) refused = true;
  return !refused;
}

bool drain() {
  int64_t n = buffered;
  buffered = 0;
  return n == 0 || send(buffer, n);
}

// Bytes that go out as they are.
bool put(const char* bytes, int64_t n) {
  if (refused) return false;
  if (n > kBufferSize - buffered && !drain()) return false;
  std::memcpy(buffer + buffered, bytes, size_t(n));
  buffered += n;
  return true;
}

// Body bytes, in code page 860, go out as UTF-8.
bool put_text(const char* bytes, int64_t n) {
  while (n > 0 && !refused) {
    int64_t part = n < kChunk ? n : kChunk;
    if (part * int64_t(kUtf8PerCp860) > kBufferSize - buffered && !drain()) return false;
    buffered += int64_t(cp860_to_utf8(bytes, size_t(part), buffer + buffered));
    bytes += part;
    n -= part;
  }
  return !refused;
}

// response_write for the header's first write, long texts and a full buffer.
[[gnu::noinline]] int write_any(const char* bytes, int64_t n) {
  response_header();
  if (n <= 0) return !refused;
  return put_text(bytes, n) ? 1 : 0;
}

const char* reason(int code) {
  switch (code) {
    case kHttpBadRequest: return "Bad Request";
    case kHttpNotFound: return "Not Found";
    default: return "Internal Server Error";
  }
}

}  // namespace

void response_set_status(int code) {
  if (!headerSent) status = code;
}

int response_status() { return status; }

void response_header() {
  // Standard output carries bytes as they are: there is no text mode to leave.
  if (headerSent) return;
  headerSent = true;
  if (status != kHttpOk) {
    char line[64];
    int n = std::snprintf(line, sizeof line, "Status: %d %s\r\n", status, reason(status));
    put(line, n);
  }
  put(kContentType, int64_t(sizeof kContentType - 1));
}

bool response_header_sent() { return headerSent; }

int response_write(const char* bytes, int64_t n) {
  // The usual few bytes of a print: converted into the room left, one
  // conversion with no chunking.
  if (headerSent && n > 0 && n <= kChunk && n * int64_t(kUtf8PerCp860) <= kBufferSize - buffered && !refused) {
    buffered += int64_t(cp860_to_utf8(bytes, size_t(n), buffer + buffered));
    return 1;
  }
  return write_any(bytes, n);
}

void response_flush() {
  response_header();
  drain();
}
