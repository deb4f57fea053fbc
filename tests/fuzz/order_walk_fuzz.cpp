// libFuzzer target: index files opened as the order of a small fixed table and walked through the work area.
//
// Each input is the whole index file. It is opened as the order of the
// table (40 records: NAME "R01".."R40" and ID 1-40), which goes to the
// top; the target walks from the top forward and from the bottom backward
// and seeks a few keys. Every step must end normally or in one of the
// run-time errors of a damaged index, never in a crash, an overrun or a
// hang. Only files whose expressions are the table's own are run: a key
// text is a program's code, and the fuzzer is not to write programs.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "data/areas/area_methods.h"
#include "data/areas/area_moves.h"
#include "data/areas/area_table.h"
#include "data/dbf/dbf_engine.h"
#include "data/dbf/dbf_orders.h"
#include "data/dbf/dbf_table.h"
#include "fuzz_areas.h"
#include "fuzz_vm.h"
#include "scratch_dir.h"

namespace {

constexpr int kRecords = 40;
constexpr size_t kTextsAt = 22;
constexpr size_t kBlock = 1024;

using fuzzvm::check;

const std::string& work_dir() {
  static const std::string dir = fuzzscratch::dir("tables");
  return dir;
}

using fuzzareas::close_run;
using fuzzareas::write_bytes;

// The fixed table: ID N(5) and NAME C(8).
void write_table() {
  std::string t(32, '\0');
  t[0] = 3;
  t[1] = 124;
  t[2] = 5;
  t[3] = 17;
  t[4] = char(kRecords);
  t[8] = char(32 + 2 * 32 + 1);
  t[10] = char(1 + 5 + 8);
  auto field = [&](const char* name, char type, int length) {
    std::string d(32, '\0');
    std::memcpy(d.data(), name, std::strlen(name));
    d[11] = type;
    d[16] = char(length);
    t += d;
  };
  field("ID", 'N', 5);
  field("NAME", 'C', 8);
  t += '\r';
  for (int n = 1; n <= kRecords; ++n) {
    char record[32];
    std::snprintf(record, sizeof record, " %5dR%02d     ", n, n);
    t.append(record, 14);
  }
  t += '\x1a';
  write_bytes(work_dir() + "/T.DBF", t.data(), t.size());
}

// Whether the file's texts, when they are whole, are ones this table has.
bool known_expressions(const uint8_t* data, size_t size) {
  if (size < kBlock) return true;
  const char* texts = reinterpret_cast<const char*>(data + kTextsAt);
  size_t room = kBlock - kTextsAt;
  const void* keyEnd = std::memchr(texts, 0, room);
  if (keyEnd == nullptr) return true;
  std::string key(texts, static_cast<const char*>(keyEnd) - texts);
  size_t forAt = key.size() + 1;
  const void* forEnd = std::memchr(texts + forAt, 0, room - forAt);
  if (forEnd == nullptr) return true;
  std::string condition(texts + forAt, static_cast<const char*>(forEnd) - (texts + forAt));
  return (key == "NAME" || key == "ID" || key.empty()) && (condition.empty() || condition == "ID > 20");
}

// A damaged index, a key the table's records do not fit, an index that no
// longer fits its table.
bool index_error() { return fuzzvm::page_error_in({"R0036", "R0059", "R0084", "R0040", "R0047"}); }

// At most as many steps as the file could hold entries, so a damaged tree
// that reaches pages twice still ends.
uint32_t step_bound(const IndexOrder& order) {
  return order.header.pageCount * (uint32_t(order.header.keysPerPage) + 1) + 2;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (write_table(), true);
  (void)ready;
  if (!known_expressions(data, size)) return 0;
  write_bytes(work_dir() + "/I.OTX", data, size);
  fuzzareas::open_run(work_dir());
  if (setjmp(fuzzvm::end_of_run()) == 0) {
    areas_init();
    const AreaMethods& m = dbf_methods();
    check(m.Open("", &m, 0, "t", 1, "", "", 0, 0, 1) == 1);
    WorkArea* a = area_at(0);
    uint8_t unique = 0;
    int slot = m.OpenIndex(0, "i", 1, nullptr, nullptr, &unique);
    check(slot == 0);
    m.SetOrderNumber(0, 1);
    uint32_t bound = step_bound(*dbf_order(a, 0));
    area_gotop(0);
    for (uint32_t steps = 0; !a->eof && steps < bound; ++steps)
      if (skip_next_visible(0) != 0) break;
    area_gobottom(0);
    for (uint32_t steps = 0; !a->eof && steps < bound; ++steps)
      if (m.SkipPrev(0) != 0 || m.SkipFiltered(0, -1) != 0) break;
    for (const char* key : {"R07", "R", "R40     x", "A"}) {
      m.Seek(0, key, uint32_t(std::strlen(key)));
      check(a->eof || (a->recordNumber >= 1 && a->recordNumber <= kRecords));
    }
  } else {
    check(index_error());
  }
  close_run();
  return 0;
}
