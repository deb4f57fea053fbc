// The host record of the virtual machine.
#include "vm/host_context.h"

#include <algorithm>
#include <string_view>

#include "base/lasting.h"
#include "base/log.h"
#include "base/path.h"
#include "base/string.h"
#include "base/text.h"

namespace {

struct HostContext {
  String modulePath;
  String entryName;
  int32_t memoryKB = 0;
};

Lasting<HostContext> context;
// These four stand outside the record, so host_init can reset `*context` without touching the
// hooks.
const HostTable* table = nullptr;
void (*traceWriter)(const char*) = nullptr;
void (*damagedModule)(const char*) = nullptr;
void (*failureHandler)() = nullptr;

}  // namespace

void host_init(const HostTable* hostTable, int32_t memoryKB, const char* logPath) {
  table = hostTable;
  *context = HostContext();
  // The reset just above leaves the module path and entry name empty, so host_setmodule has to
  // come after host_init, not before it.
  context->memoryKB = memoryKB;
  log_set_path(logPath);
}

int host_setmodule(int count, const char* const* vector) {
  // vector[1] is read only after this check; on a failure the record keeps its earlier path and
  // entry name.
  if (count != 2) {
    log_write("invalid command line");
    return 0;
  }
  context->modulePath = vector[1];
  // The same rule names a page's main procedure when it is compiled, so the
  // name found here is the one the module defines: a.b.zep runs as A.
  std::string_view file = path_filename(vector[1]);
  // Without a dot, find gives npos and min falls back to the whole name: "index" gives 5 and runs
  // as INDEX. A leading dot gives 0, an empty entry name.
  int n = int(std::min(file.find('.'), file.size()));
  char* name = context->entryName.SetLength(n);
  for (int i = 0; i < n; ++i) name[i] = char_upper(file[i]);
  return 1;
}

const char* host_entry() { return context->entryName.Text(); }

int32_t host_memkb() { return context->memoryKB; }

const HostTable* host_table() { return table; }

// The calls through the table make no null check, unlike the hooks below, so host_init must have
// stored a table first.
int host_write(const char* bytes, int64_t n) { return table->write(bytes, n); }

void host_flush() { table->flush(); }

void host_header() { table->header(); }

void host_call1() { table->nop(); }

void host_set_failure(void (*failed)()) { failureHandler = failed; }

void host_failed() {
  if (failureHandler != nullptr) failureHandler();
}

void host_set_trace(void (*trace)(const char*)) { traceWriter = trace; }

void host_trace(const char* text) {
  if (traceWriter != nullptr) traceWriter(text);
}

void host_set_damaged_module(void (*damaged)(const char*)) { damagedModule = damaged; }

void host_damaged_module(const char* modulePath) {
  if (damagedModule != nullptr) damagedModule(modulePath);
}
