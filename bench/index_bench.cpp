// Index orders beside sqlite3 on the same rows: random seeks in the name order (exclusive and shared) against prepared point lookups on an indexed column, and a walk through the whole order against a scan ORDER BY that column.
//
// usage: index_bench DIR   (DIR holds rows.dbf with its name order
// byname.otx, and rows.db whose table rows has an index on name)
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/table_bench.h"
#include "data/areas/area_methods.h"
#include "data/areas/area_table.h"
#include "data/dbf/dbf_engine.h"
#include "vm/set_settings.h"
#include "vm/timeout.h"
#include "vm/value_register.h"

namespace {

using tablebench::best;
using tablebench::kBestOf;
using tablebench::open_db;
using tablebench::seconds_since;

constexpr int kSeeks = 100000;

// The name of row n, as dbf_rows.py writes it.
std::string row_name(int64_t n) {
  char text[32];
  std::snprintf(text, sizeof text, "name %015lld", static_cast<long long>(n));
  return text;
}

// The rows sought: the same pseudo-random sequence every run.
std::vector<int64_t> sought_rows(int64_t rows) {
  std::vector<int64_t> out;
  uint64_t x = 88172645463325252ull;
  for (int i = 0; i < kSeeks; ++i) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    out.push_back(int64_t(x % uint64_t(rows)) + 1);
  }
  return out;
}

// The table open in area 0 with its name order controlling.
void open_ordered(const std::string& dir, uint8_t share) {
  const AreaMethods& m = dbf_methods();
  std::string table = dir + "/rows.dbf";
  if (m.Open("", &m, 0, table.c_str(), uint32_t(table.size()), "", "", 0, 0, share) != 1) {
    std::fprintf(stderr, "cannot open %s\n", table.c_str());
    std::exit(1);
  }
  std::string order = dir + "/byname.otx";
  uint8_t unique = 0;
  int slot = m.OpenIndex(0, order.c_str(), uint32_t(order.size()), nullptr, nullptr, &unique);
  m.SetOrderNumber(0, slot + 1);
  m.GoTop(0);
}

// Every sought name found, its ID read: the seconds; the sum of the IDs as
// the check.
double seek_dbf(const std::string& dir, uint8_t share, const std::vector<int64_t>& rows, double* check) {
  const AreaMethods& m = dbf_methods();
  open_ordered(dir, share);
  WorkArea* a = area_at(0);
  std::vector<std::string> keys;
  for (int64_t n : rows) keys.push_back(row_name(n));
  auto start = std::chrono::steady_clock::now();
  double sum = 0;
  for (const std::string& key : keys) {
    m.Seek(0, key.data(), uint32_t(key.size()));
    if (!m.Found(a)) std::exit(3);
    m.FieldGet(0, "ID");
    sum += value_reg().number;
  }
  double took = seconds_since(start);
  m.Close(0);
  *check = sum;
  return took;
}

double seek_sqlite(const std::string& dir, const std::vector<int64_t>& rows, double* check) {
  sqlite3* db = open_db(dir + "/rows.db");
  sqlite3_stmt* select = nullptr;
  sqlite3_prepare_v2(db, "SELECT id FROM rows WHERE name = ?", -1, &select, nullptr);
  std::vector<std::string> keys;
  for (int64_t n : rows) keys.push_back(row_name(n));
  auto start = std::chrono::steady_clock::now();
  double sum = 0;
  for (const std::string& key : keys) {
    sqlite3_bind_text(select, 1, key.data(), int(key.size()), SQLITE_STATIC);
    if (sqlite3_step(select) != SQLITE_ROW) std::exit(3);
    sum += double(sqlite3_column_int64(select, 0));
    sqlite3_reset(select);
  }
  double took = seconds_since(start);
  sqlite3_finalize(select);
  sqlite3_close(db);
  *check = sum;
  return took;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: index_bench DIR\n");
    return 2;
  }
  std::string dir = argv[1];
  int64_t rows = std::atoll(std::getenv("BENCH_DBF_ROWS") ? std::getenv("BENCH_DBF_ROWS") : "1000000");
  std::vector<int64_t> sought = sought_rows(rows);
  tablebench::start_run();
  // A session long enough for every lock the shared seeks take.
  tmo_start(3600);
  double exclusive = 0, shared = 0, lite = 0;
  double exclusive_time = best([&] { return seek_dbf(dir, 1, sought, &exclusive); });
  set_settings().network = 1;
  double shared_time = best([&] { return seek_dbf(dir, 2, sought, &shared); });
  set_settings().network = 0;
  double lite_time = best([&] { return seek_sqlite(dir, sought, &lite); });
  if (exclusive != lite || shared != lite) {
    std::fprintf(stderr, "the seeks disagree: %.0f %.0f %.0f\n", exclusive, shared, lite);
    return 1;
  }
  double walked = 0, scanned = 0;
  double walk_time = best([&] {
    open_ordered(dir, 1);
    return tablebench::scan_area(&walked);
  });
  double scan_time = best(
      [&] { return tablebench::scan_sqlite(dir + "/rows.db", "SELECT id, name FROM rows ORDER BY name", &scanned); });
  if (walked != scanned) {
    std::fprintf(stderr, "the walks disagree: %.0f %.0f\n", walked, scanned);
    return 1;
  }
  std::printf("%d random seeks in the name order of %lld records, best of %d: exclusive %.3f s, shared %.3f s, "
              "sqlite3 prepared point lookups %.3f s\n",
              kSeeks, static_cast<long long>(rows), kBestOf, exclusive_time, shared_time, lite_time);
  std::printf("  ratio to sqlite3: exclusive %.2f, shared %.2f\n", exclusive_time / lite_time, shared_time / lite_time);
  std::printf("walk through the whole order: SKIP %.3f s, sqlite3 ORDER BY name on its index %.3f s\n", walk_time,
              scan_time);
  std::printf("  ratio to sqlite3: %.2f\n", walk_time / scan_time);
  return 0;
}
