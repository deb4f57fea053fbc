// libFuzzer target: opening damaged DBF tables and reading every record.
//
// The first byte of the input sizes the memo file: 0 writes none, n writes
// the next 16 x n bytes as T.DBT. The rest is the table file T.DBF. The
// table is opened in a work area with its memo file and each of its records
// (the first 256) is read, every field but the memo fields; the input must
// end read or in one of the run-time errors of a table that cannot be used,
// never in a crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data/areas/area_methods.h"
#include "data/areas/area_table.h"
#include "data/dbf/dbf_engine.h"
#include "data/dbf/dbf_table.h"
#include "fuzz_areas.h"
#include "fuzz_vm.h"
#include "scratch_dir.h"

namespace {

constexpr int64_t kRecordsRead = 256;
constexpr size_t kMemoUnit = 16;

using fuzzvm::check;

const std::string& work_dir() {
  static const std::string dir = fuzzscratch::dir("tables");
  return dir;
}

using fuzzareas::close_run;
using fuzzareas::write_bytes;

// The codes a table that cannot be used ends in: unreadable or damaged, its
// memo file missing or its header damaged, no memory for its area, a field
// of a type no engine reads.
bool table_error() {
  return fuzzvm::page_error_in({"R0011", "R0012", "R0074", "R0075", "R0078", "R0097", "R0028"});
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
  fuzzareas::open_run(work_dir());
  if (setjmp(fuzzvm::end_of_run()) == 0) {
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
    check(table_error());
  }
  close_run();
  return 0;
}
