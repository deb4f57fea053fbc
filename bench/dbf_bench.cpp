// The DBF engine beside sqlite3 on the same rows: a scan in natural order through SkipNext (with the read-ahead buffer and record by record), appends through AppendBlank and Replace, and appends and changes in shared use under their locks, each against the same work stepped through the sqlite3 C library.
//
// usage: dbf_bench DIR   (DIR holds rows.dbf, empty.dbf and rows.db from
// dbf_rows.py; the appends write appended.dbf and appended.db there;
// BENCH_DBF_ROWS the rows, BENCH_DBF_APPENDS the appends, the rows by default;
// BENCH_DBF_SHARED the records appended and changed in shared use, 10000)
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/table_bench.h"
#include "data/areas/area_methods.h"
#include "data/commands/lock_commands.h"
#include "data/dbf/dbf_engine.h"
#include "vm/set_settings.h"
#include "vm/value.h"
#include "vm/value_register.h"

namespace {

using tablebench::best;
using tablebench::kBestOf;
using tablebench::open_db;
using tablebench::seconds_since;

void open_table(const std::string& name, uint8_t share) {
  const AreaMethods& m = dbf_methods();
  if (m.Open("", &m, 0, name.c_str(), uint32_t(name.size()), "", "", 0, 0, share) != 1) {
    std::fprintf(stderr, "cannot open %s\n", name.c_str());
    std::exit(1);
  }
}

// One scan of every record in natural order.
double scan_dbf(const std::string& table, uint8_t share, double* check) {
  open_table(table, share);
  return tablebench::scan_area(check);
}

void exec(sqlite3* db, const char* sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(db));
    std::exit(1);
  }
}

// The ID and NAME of one row as the ValueItems REPLACE assigns.
struct Row {
  uint8_t id[9];
  uint8_t name[22];
};

void assign_row(void* context) {
  const Row* row = static_cast<const Row*>(context);
  const AreaMethods& m = dbf_methods();
  m.FieldPut(0, "ID", row->id);
  m.FieldPut(0, "NAME", row->name);
}

void make_row(Row& row, int64_t id) {
  double number = double(id);
  row.id[0] = kTagDouble;
  std::memcpy(row.id + 1, &number, 8);
  // "name " and the ID in 15 digits, then the closing zero.
  row.name[0] = kTagText;
  std::memcpy(row.name + 1, "name ", 5);
  for (int i = 20; i > 5; --i, id /= 10) row.name[i] = uint8_t('0' + id % 10);
  row.name[21] = 0;
}

double append_dbf(const std::string& dir, int64_t rows) {
  std::string table = dir + "/appended.dbf";
  std::string command = "cp '" + dir + "/empty.dbf' '" + table + "'";
  if (std::system(command.c_str()) != 0) std::exit(1);
  const AreaMethods& m = dbf_methods();
  open_table(table, 1);
  Row row;
  auto start = std::chrono::steady_clock::now();
  for (int64_t id = 1; id <= rows; ++id) {
    make_row(row, id);
    m.AppendBlank(0);
    m.Replace(0, assign_row, &row);
  }
  m.Close(0);
  double took = seconds_since(start);
  // The table holds every row, the last one last.
  open_table(table, 1);
  m.GoBottom(0);
  m.FieldGet(0, "ID");
  if (m.RecCount(0) != rows || value_reg().number != double(rows)) {
    std::fprintf(stderr, "the appended table lacks rows\n");
    std::exit(1);
  }
  m.Close(0);
  return took;
}

double append_sqlite(const std::string& dir, int64_t rows) {
  std::string name = dir + "/appended.db";
  std::remove(name.c_str());
  sqlite3* db = open_db(name);
  exec(db, "CREATE TABLE rows (id INTEGER, name TEXT)");
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO rows VALUES (?, ?)", -1, &insert, nullptr);
  Row row;
  auto start = std::chrono::steady_clock::now();
  exec(db, "BEGIN");
  for (int64_t id = 1; id <= rows; ++id) {
    make_row(row, id);
    sqlite3_bind_int64(insert, 1, id);
    sqlite3_bind_text(insert, 2, reinterpret_cast<const char*>(row.name + 1), 20, SQLITE_STATIC);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  exec(db, "COMMIT");
  double took = seconds_since(start);
  sqlite3_finalize(insert);
  sqlite3_close(db);
  return took;
}

// Shared use: every change reaches the file before the command ends, under
// the record lock, as requests that share the table need it. `rows`
// records appended with APPEND BLANK and REPLACE into a copy of the empty
// table, then each of them changed by GOTO, RLOCK() and REPLACE.
struct SharedTimes {
  double append, replace;
};

SharedTimes shared_dbf(const std::string& dir, int64_t rows) {
  std::string table = dir + "/shared.dbf";
  std::string command = "cp '" + dir + "/empty.dbf' '" + table + "'";
  if (std::system(command.c_str()) != 0) std::exit(1);
  set_settings().network = 1;
  const AreaMethods& m = dbf_methods();
  open_table(table, 2);
  Row row;
  SharedTimes t{};
  auto start = std::chrono::steady_clock::now();
  for (int64_t id = 1; id <= rows; ++id) {
    make_row(row, id);
    if (m.AppendBlank(0) != 0) std::exit(1);
    m.Replace(0, assign_row, &row);
  }
  t.append = seconds_since(start);
  start = std::chrono::steady_clock::now();
  for (int64_t id = 1; id <= rows; ++id) {
    make_row(row, rows + id);
    m.GotoRec(id, 0);
    if (record_lock_wait(0, 0) != 0) std::exit(1);
    m.Replace(0, assign_row, &row);
  }
  t.replace = seconds_since(start);
  m.Close(0);
  set_settings().network = 0;
  return t;
}

// The same rows through sqlite3, each statement its own transaction: with
// its default durable commit, or with synchronous off, where a commit only
// hands the change to the system, as the DBF engine's writes do.
SharedTimes statements_sqlite(const std::string& dir, int64_t rows, bool durable) {
  std::string name = dir + "/statements.db";
  std::remove(name.c_str());
  sqlite3* db = open_db(name);
  exec(db, "CREATE TABLE rows (id INTEGER PRIMARY KEY, name TEXT)");
  if (!durable) exec(db, "PRAGMA synchronous=OFF");
  sqlite3_stmt* insert = nullptr;
  sqlite3_stmt* update = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO rows VALUES (?, ?)", -1, &insert, nullptr);
  sqlite3_prepare_v2(db, "UPDATE rows SET name = ? WHERE id = ?", -1, &update, nullptr);
  Row row;
  SharedTimes t{};
  auto start = std::chrono::steady_clock::now();
  for (int64_t id = 1; id <= rows; ++id) {
    make_row(row, id);
    sqlite3_bind_int64(insert, 1, id);
    sqlite3_bind_text(insert, 2, reinterpret_cast<const char*>(row.name + 1), 20, SQLITE_STATIC);
    if (sqlite3_step(insert) != SQLITE_DONE) std::exit(1);
    sqlite3_reset(insert);
  }
  t.append = seconds_since(start);
  start = std::chrono::steady_clock::now();
  for (int64_t id = 1; id <= rows; ++id) {
    make_row(row, rows + id);
    sqlite3_bind_text(update, 1, reinterpret_cast<const char*>(row.name + 1), 20, SQLITE_STATIC);
    sqlite3_bind_int64(update, 2, id);
    if (sqlite3_step(update) != SQLITE_DONE) std::exit(1);
    sqlite3_reset(update);
  }
  t.replace = seconds_since(start);
  sqlite3_finalize(insert);
  sqlite3_finalize(update);
  sqlite3_close(db);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: dbf_bench DIR\n");
    return 2;
  }
  std::string dir = argv[1];
  tablebench::start_run();
  double ahead = 0, single = 0, lite = 0;
  double ahead_time = best([&] { return scan_dbf(dir + "/rows.dbf", 1, &ahead); });
  // A shared area never reads ahead: each record comes from the file.
  set_settings().network = 1;
  double single_time = best([&] { return scan_dbf(dir + "/rows.dbf", 2, &single); });
  set_settings().network = 0;
  double lite_time = best([&] { return tablebench::scan_sqlite(dir + "/rows.db", "SELECT id, name FROM rows", &lite); });
  if (ahead != lite || single != lite) {
    std::fprintf(stderr, "the scans disagree: %.0f %.0f %.0f\n", ahead, single, lite);
    return 1;
  }
  int64_t rows = std::atoll(std::getenv("BENCH_DBF_ROWS") ? std::getenv("BENCH_DBF_ROWS") : "1000000");
  const char* appendCount = std::getenv("BENCH_DBF_APPENDS");
  int64_t appends = appendCount != nullptr ? std::atoll(appendCount) : rows;
  double append_time = append_dbf(dir, appends);
  double insert_time = append_sqlite(dir, appends);
  std::printf("scan of %lld records, best of %d: read-ahead %.3f s, record by record %.3f s, sqlite3 %.3f s\n",
              static_cast<long long>(rows), kBestOf, ahead_time, single_time, lite_time);
  std::printf("  ratio to sqlite3: read-ahead %.2f, record by record %.2f\n", ahead_time / lite_time,
              single_time / lite_time);
  std::printf("append of %lld records: AppendBlank with Replace %.3f s, sqlite3 INSERTs in one transaction %.3f s\n",
              static_cast<long long>(appends), append_time, insert_time);
  std::printf("  ratio to sqlite3: %.2f\n", append_time / insert_time);
  std::printf("  shared scan, record by record, to the exclusive one with read-ahead: %.2f\n",
              single_time / ahead_time);
  const char* sharedCount = std::getenv("BENCH_DBF_SHARED");
  int64_t shared = sharedCount != nullptr ? std::atoll(sharedCount) : 10000;
  SharedTimes dbf = shared_dbf(dir, shared);
  SharedTimes quick = statements_sqlite(dir, shared, false);
  SharedTimes durable = statements_sqlite(dir, shared, true);
  std::printf("shared use, %lld records: APPEND BLANK with REPLACE %.3f s, REPLACE under RLOCK %.3f s\n",
              static_cast<long long>(shared), dbf.append, dbf.replace);
  std::printf("  sqlite3, a transaction per statement, synchronous off: INSERT %.3f s, UPDATE %.3f s;"
              " ratios %.2f and %.2f\n",
              quick.append, quick.replace, dbf.append / quick.append, dbf.replace / quick.replace);
  std::printf("  sqlite3, a transaction per statement, durable commits: INSERT %.3f s, UPDATE %.3f s;"
              " ratios %.2f and %.2f\n",
              durable.append, durable.replace, dbf.append / durable.append, dbf.replace / durable.replace);
  return 0;
}
