// The log file writer.
#include "base/lasting.h"
#include "base/log.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/code_page.h"
#include "base/file.h"
#include "base/os_env.h"
#include "base/os_time.h"

namespace {

constexpr uint32_t kLockOffset = 16777215;
constexpr int kLockTries = 50;
constexpr int kLockWaitMs = 100;
constexpr size_t kTextLimit = 99;
constexpr unsigned kLogMode = 0x3042;  // read and write, shared, open or create

Lasting<std::string> log_file_path;

// The log stays open from the first line a process writes to its end (or
// until the path changes): a request opens it once, and locks it per line.
File& log_file() {
  static File file;
  return file;
}
Lasting<std::string> open_path;

// The log file, opened when it is not open yet: null when it cannot be.
File* open_log() {
  File& file = log_file();
  if (file.IsOpen() && *open_path == *log_file_path) return &file;
  file.Close();
  open_path->clear();
  if (!file.Open(log_file_path->c_str(), kLogMode)) return nullptr;
  *open_path = *log_file_path;
  return &file;
}

void stdout_writer(const char* text, size_t length) { os::write_stdout(text, int64_t(length)); }

void (*panic_writer)(const char*, size_t) = stdout_writer;

}  // namespace

void log_set_path(const char* path) {
  *log_file_path = path ? path : "";
  if (*open_path != *log_file_path) {
    log_file().Close();
    open_path->clear();
  }
}

const char* log_path() { return log_file_path->c_str(); }

void log_set_panic_writer(void (*writer)(const char*, size_t)) {
  panic_writer = writer ? writer : stdout_writer;
}

void log_panic(const char* text) {
  std::string line = "### ZEP INTERNAL ERROR: ";
  line += text ? text : "";
  panic_writer(line.data(), line.size());
}

void log_write(const char* text) {
  if (!text) text = "";
  if (log_file_path->empty()) {
    log_panic(text);
    return;
  }
  File* open = open_log();
  if (open == nullptr) {
    log_panic("Could not open LogFile");
    return;
  }
  File& file = *open;
  int tries = 0;
  while (!file.Lock(kLockOffset, 1)) {
    if (++tries == kLockTries) {
      log_panic("Could not lock LogFile");
      return;
    }
    os::sleep_ms(kLockWaitMs);
  }
  file.SeekEnd();
  // The log is read as UTF-8: the system's cp860 texts are converted, while
  // a text that is UTF-8 already (a file name as Linux gives it) stays. The
  // text is cut to its limit (never inside a UTF-8 character), and control
  // bytes cannot start a line of their own.
  size_t length = std::strlen(text);
  bool utf8 = utf8_valid(text, length);
  size_t cut = std::min(length, kTextLimit);
  while (utf8 && cut < length && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  std::string body(text, cut);
  for (char& c : body)
    if (static_cast<unsigned char>(c) < 32) c = '?';
  os::LocalTime t = os::local_time();
  char head[64];
  std::snprintf(head, sizeof head, "[%02u.%02u.%04u %02u:%02u:%02u.%03u] : ", unsigned(t.day), unsigned(t.month),
                unsigned(t.year), unsigned(t.hour), unsigned(t.minute), unsigned(t.second),
                unsigned(t.millisecond));
  std::string line = head;
  if (utf8)
    line += body;
  else
    cp860_to_utf8(body.data(), body.size(), line);
  line += "\r\n";
  if (file.Write(line.data(), int64_t(line.size())) != int64_t(line.size())) log_panic("Error writing to LogFile");
  if (!file.Unlock(kLockOffset, 1)) {
    uint32_t code = file.LastError();
    log_panic("UnlockFile LogFile failed");
    char msg[40];
    std::snprintf(msg, sizeof msg, "GetLastError = %u", unsigned(code));
    log_panic(msg);
  }
}
