// A page run for tests: writes what the host handed over through the host table,
// and the page module's bytes as a loader would find them.
//
// The form field STANDIN chooses another ending: "silent" writes nothing,
// "unflushed" ends the process after one line without flushing, "throw"
// throws, "segv", "bus", "fpe" and "ill" crash after one line.
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <string>

#include "base/file.h"
#include "base/log.h"
#include "base/os_env.h"
#include "base/os_file.h"
#include "vm/host_context.h"
#include "vm/run.h"
#include "vm/timeout.h"

namespace {

void put(const std::string& text) { host_write(text.data(), int64_t(text.size())); }

void line(const char* key, const std::string& value) { put(std::string(key) + "=" + value + "\n"); }

// The whole module file, or "<missing>" when it cannot be opened.
std::string module_bytes(const char* path) {
  File module;
  if (!module.Open(path, 64)) return "<missing>";
  std::string bytes(size_t(module.Size()), '\0');
  bytes.resize(size_t(module.Read(bytes.data(), int64_t(bytes.size()))));
  return bytes;
}

const char* mode() {
  const HostTable* table = host_table();
  for (int i = 0; i < table->field_count(); ++i)
    if (std::strcmp(table->fields()[i].name, "STANDIN") == 0) return table->fields()[i].value;
  return "";
}

void crash(const std::string& how) {
  if (how != "segv" && how != "bus" && how != "fpe" && how != "ill" && how != "throw") return;
  put("before crash\n");
  if (how == "segv") {
    volatile int* nowhere = nullptr;
    *nowhere = 1;
  }
  if (how == "bus") std::raise(SIGBUS);
  if (how == "fpe") std::raise(SIGFPE);
  if (how == "ill") std::raise(SIGILL);
  if (how == "throw") throw std::runtime_error("stand-in");
}

}  // namespace

void orb_run(int count, const char* const* vector) {
  std::string how = mode();
  if (how == "unflushed") {
    put("last line\n");
    os::exit_process(0);
  }
  if (how != "silent") {
    crash(how);
    const HostTable* table = host_table();
    line("count", std::to_string(count));
    line("entry", host_entry());
    line("module", vector[1]);
    line("data", vector[2]);
    line("memory", std::to_string(host_memkb()));
    line("timeout", std::to_string(tmo_limit()));
    line("log", log_path());
    line("module_bytes", module_bytes(vector[1]));
    line("cwd", os::current_directory());
    line("fields", std::to_string(table->field_count()));
    for (int i = 0; i < table->field_count(); ++i) line(table->fields()[i].name, table->fields()[i].value);
  }
  host_flush();
  host_trace("End of Session.");
  os::exit_process(0);
}
