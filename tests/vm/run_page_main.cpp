// run_page: runs a page module as the web host would, without a web server.
//
//   run_page <program path> <page module> <data directory> [<log file>]
//
// The page goes to standard output unchanged (no HTTP header); the session's
// trace lines follow it as "[trace] <text>" lines. The library module is the
// one beside the program path, as for zepserver.
#include <cstdio>
#include <cstring>
#include <string>

#include "vm/host_context.h"
#include "vm/run.h"

namespace {

int write_out(const char* bytes, int64_t n) { return std::fwrite(bytes, 1, size_t(n), stdout) == size_t(n); }
void none() {}
void flush() { std::fflush(stdout); }
const QueryField* no_fields() { return nullptr; }
int no_count() { return 0; }
const char* empty_text() { return ""; }
int error_page(const char* text) { return write_out(text, int64_t(std::strlen(text))); }

const HostTable kTable = {none, none, write_out, no_fields, no_count, empty_text, empty_text, flush, error_page};

void trace(const char* text) {
  std::fflush(stdout);
  std::printf("[trace] %s\n", text);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 99;
  host_init(&kTable, 2000, argc > 4 ? argv[4] : "");
  host_set_trace(trace);
  const char* vector[] = {argv[1], argv[2], argv[3], nullptr};
  host_setmodule(2, vector);
  orb_run(3, vector);
}
