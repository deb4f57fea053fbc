// libFuzzer target: opening damaged DBF tables and reading every record.
//
// The first byte of the input sizes the memo file: 0 writes none, n writes
// the next 16 x n bytes as T.DBT. The rest is the table file T.DBF. The
// table is opened in a work area with its memo file and each of its records
// (the first 256) is read, every field but the memo fields; the input must
// end read or in one of the run-time errors of a table that cannot be used,
// never in a crash.
#include <unistd.h>

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/arena.h"
#include "data/areas/area_methods.h"
#include "data/areas/area_table.h"
#include "data/areas/dbtype_table.h"
#include "data/areas/field_hooks.h"
#include "data/dbf/dbf_engine.h"
#include "data/dbf/dbf_table.h"
#include "vm/arg_stack.h"
#include "vm/host_context.h"
#include "vm/line_info.h"
#include "vm/routine_table.h"
#include "vm/run_error.h"
#include "vm/run_state.h"
#include "vm/set_settings.h"
#include "vm/timeout.h"
#include "vm/value_stack.h"
#include "vm/variable_store.h"

namespace {

constexpr int64_t kRecordsRead = 256;
constexpr size_t kMemoUnit = 16;

std::string g_page;

int page_write(const char* bytes, int64_t n) {
  g_page.append(bytes, size_t(n));
  return 1;
}
void host_none() {}
const QueryField* host_fields() { return nullptr; }
int host_count() { return 0; }
const char* host_text() { return ""; }
int host_page(const char*) { return 1; }

const HostTable kPageHost = {host_none, host_none, page_write, host_fields, host_count,
                             host_text, host_text, host_none, host_page};

std::jmp_buf g_end;
[[noreturn]] void end_run() { std::longjmp(g_end, 1); }

const std::string& work_dir() {
  static const std::string dir = [] {
    char tmpl[] = "/tmp/zepdbffuzzXXXXXX";
    if (mkdtemp(tmpl) == nullptr) std::abort();
    return std::string(tmpl);
  }();
  return dir;
}

void write_bytes(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
}

void open_run() {
  arena_open(2000);
  host_init(&kPageHost, 2000, "");
  g_page.clear();
  var_init(kVariables);
  rpn_open();
  vstk_open();
  if (rtn_hashinit() != 0) std::abort();
  linfo_reset();
  tmo_reset();
  rt_install();
  rt_set_hooks({nullptr, nullptr, end_run, end_run});
  vm_set_running(false);
  set_settings_reset(set_settings());
  set_settings().defaultDir = work_dir().c_str();
  set_settings_install_search();
  areas_reset();
  dbtypes_reset();
  areas_install_hooks();
}

void close_run() {
  for (int i = 0; i < kWorkAreas; ++i)
    if (area_at(uint8_t(i)) != nullptr) dbf_close(uint8_t(i));
  areas_reset();
  rtn_hashfree();
  rpn_close();
  vstk_close();
  var_done();
  host_init(nullptr, 0, "");
  arena_close();
}

// The codes a table that cannot be used ends in: unreadable or damaged, its
// memo file missing, no memory for its area, a memo field's text.
bool table_error(const std::string& page) {
  static const char* const kCodes[] = {"R0011", "R0012", "R0074", "R0075", "R0097", "R0028"};
  size_t at = page.find("** ERROR ");
  if (at == std::string::npos) return false;
  for (const char* c : kCodes)
    if (page.compare(at + 9, 5, c) == 0) return true;
  return false;
}

void check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  size_t memo = size_t(data[0]) * kMemoUnit;
  if (memo > size - 1) memo = size - 1;
  const std::string table = work_dir() + "/T.DBF";
  const std::string memoFile = work_dir() + "/T.DBT";
  write_bytes(table, data + 1 + memo, size - 1 - memo);
  if (data[0] != 0)
    write_bytes(memoFile, data + 1, memo);
  else
    unlink(memoFile.c_str());
  open_run();
  if (setjmp(g_end) == 0) {
    areas_init();
    const AreaMethods& m = dbf_methods();
    if (m.Open("", &m, 0, "t", 1, "", "", 0, 0, 0) == 1) {
      WorkArea* a = area_at(0);
      check(a != nullptr && a->fieldCount >= 0);
      int64_t count = m.RecCount(0);
      for (int64_t n = 1; n <= count && n <= kRecordsRead; ++n) {
        m.GotoRec(n, 0);
        check(m.RecNo(a) == n);
        for (int32_t f = 0; f < a->fieldCount; ++f)
          if (a->fields[f].type != 'M') m.FieldGet(0, a->fields[f].name);
      }
      m.GotoRec(count + 1, 0);
      check(m.Eof(a) != 0);
    }
  } else {
    check(table_error(g_page));
  }
  close_run();
  return 0;
}
