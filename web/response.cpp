// The response on standard output.
#include "web/response.h"

#include <cstring>

#include "base/os_env.h"

namespace {

constexpr char kHeader[] = "Content-Type: text/html\r\n\r\n";
constexpr int64_t kBufferSize = 8192;

char buffer[kBufferSize];
int64_t buffered = 0;
bool headerSent = false;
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

bool put(const char* bytes, int64_t n) {
  if (refused) return false;
  if (n <= kBufferSize - buffered) {
    std::memcpy(buffer + buffered, bytes, size_t(n));
    buffered += n;
    return true;
  }
  if (!drain()) return false;
  if (n >= kBufferSize) return send(bytes, n);
  std::memcpy(buffer, bytes, size_t(n));
  buffered = n;
  return true;
}

}  // namespace

void response_header() {
  // Standard output carries bytes as they are: there is no text mode to leave.
  if (headerSent) return;
  headerSent = true;
  put(kHeader, int64_t(sizeof kHeader - 1));
}

bool response_header_sent() { return headerSent; }

int response_write(const char* bytes, int64_t n) {
  response_header();
  if (n <= 0) return !refused;
  return put(bytes, n) ? 1 : 0;
}

void response_flush() {
  response_header();
  drain();
}
