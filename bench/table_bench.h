// What the table benchmarks share: a run of the virtual machine with the work areas, whose page goes to standard error, the clock, sqlite3 opened, the scans on both sides, and the best of a few runs.
#pragma once
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/arena.h"
#include "data/areas/area_methods.h"
#include "data/areas/area_table.h"
#include "data/areas/dbtype_table.h"
#include "data/areas/field_hooks.h"
#include "vm/arg_stack.h"
#include "vm/code_blocks.h"
#include "vm/host_context.h"
#include "vm/routine_table.h"
#include "vm/run_error.h"
#include "vm/run_wiring.h"
#include "vm/set_settings.h"
#include "vm/value_register.h"
#include "vm/value_stack.h"
#include "vm/variable_store.h"

namespace tablebench {

inline constexpr int kBestOf = 3;

// The run's page goes to standard error: only an error block shows there.
inline int page_write(const char* bytes, int64_t n) { return std::fwrite(bytes, 1, size_t(n), stderr) == size_t(n); }
inline void host_none() {}
inline const QueryField* host_fields() { return nullptr; }
inline int host_count() { return 0; }
inline const char* host_text() { return ""; }
inline int host_page(const char*) { return 1; }
inline const HostTable kHost = {host_none, host_none, page_write, host_fields, host_count,
                                host_text, host_text, host_none, host_page};

// A run as a page starts it, its work areas ready; the macro compiler too,
// for the expressions of index files.
inline void start_run() {
  arena_open(4000);
  host_init(&kHost, 4000, "");
  var_init(kVariables);
  rpn_open();
  vstk_open();
  rt_install();
  run_wire_services();
  cob_open();
  SetSettings& s = set_settings();
  set_settings_reset(s);
  session_defaults(s);
  national_defaults(s);
  set_settings_install_search();
  areas_reset();
  dbtypes_reset();
  areas_install_hooks();
  areas_init();
}

inline double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline sqlite3* open_db(const std::string& name) {
  sqlite3* db = nullptr;
  if (sqlite3_open(name.c_str(), &db) != SQLITE_OK) {
    std::fprintf(stderr, "cannot open %s\n", name.c_str());
    std::exit(1);
  }
  return db;
}

// Every row the statement selects, its id and name read: the seconds, and
// the sum of the ids and the name lengths as the check that all were read.
inline double scan_sqlite(const std::string& name, const char* sql, double* check) {
  sqlite3* db = open_db(name);
  sqlite3_stmt* select = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &select, nullptr);
  auto start = std::chrono::steady_clock::now();
  double sum = 0;
  while (sqlite3_step(select) == SQLITE_ROW) {
    sum += double(sqlite3_column_int64(select, 0));
    sqlite3_column_text(select, 1);
    sum += sqlite3_column_bytes(select, 1);
  }
  double took = seconds_since(start);
  sqlite3_finalize(select);
  sqlite3_close(db);
  *check = sum;
  return took;
}

// The same through area 0 from its top to its end, in whatever order
// controls it; the area is closed afterwards.
inline double scan_area(double* check) {
  const AreaMethods& m = *area_at(0)->methods;
  auto start = std::chrono::steady_clock::now();
  double sum = 0;
  m.GoTop(0);
  do {
    m.FieldGet(0, "ID");
    sum += value_reg().number;
    m.FieldGet(0, "NAME");
    sum += value_reg().length;
  } while (m.SkipNext(0) == 0);
  double took = seconds_since(start);
  m.Close(0);
  *check = sum;
  return took;
}

// The least of kBestOf runs.
template <typename Run>
double best(Run run) {
  double least = run();
  for (int i = 1; i < kBestOf; ++i) {
    double t = run();
    if (t < least) least = t;
  }
  return least;
}

}  // namespace tablebench
