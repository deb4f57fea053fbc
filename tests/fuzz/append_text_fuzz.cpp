// libFuzzer target: APPEND FROM of a text file, SDF or DELIMITED, into a small fixed table.
//
// The first byte of an input chooses the form (SDF, DELIMITED, DELIMITED
// WITH BLANK, DELIMITED WITH ";"), the rest is the text file. The table
// (NAME C 8, PRICE N 8 2, BORN D, PAID L, NOTES M) starts empty each time.
// Every import must end normally, or with error 30 for a number wider than
// its field, never in a crash, an overrun or a hang; the table then holds at
// most one record per line and reads back whole.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "data/areas/area_methods.h"
#include "data/areas/area_table.h"
#include "data/dbf/dbf_engine.h"
#include "data/transfers/append_from.h"
#include "fuzz_areas.h"
#include "fuzz_vm.h"
#include "scratch_dir.h"
#include "vm/value.h"

namespace {

using fuzzareas::close_run;
using fuzzareas::write_bytes;
using fuzzvm::check;

const std::string& work_dir() {
  static const std::string dir = fuzzscratch::dir("appends");
  return dir;
}

// The empty table and its memo file.
void write_table() {
  struct Field {
    const char* name;
    char type;
    int length;
    int decimals;
  } fields[] = {{"NAME", 'C', 8, 0}, {"PRICE", 'N', 8, 2}, {"BORN", 'D', 8, 0}, {"PAID", 'L', 1, 0},
                {"NOTES", 'M', 10, 0}};
  std::string t(32, '\0');
  t[0] = char(0x83);
  t[1] = 124;
  t[2] = 5;
  t[3] = 17;
  int headerLength = 32 + 5 * 32 + 1, recordLength = 1 + 8 + 8 + 8 + 1 + 10;
  t[8] = char(headerLength & 0xFF);
  t[9] = char(headerLength >> 8);
  t[10] = char(recordLength);
  for (const Field& f : fields) {
    std::string d(32, '\0');
    std::memcpy(d.data(), f.name, std::strlen(f.name));
    d[11] = f.type;
    d[16] = char(f.length);
    d[17] = char(f.decimals);
    t += d;
  }
  t += '\r';
  t += '\x1a';
  write_bytes(work_dir() + "/T.DBF", t.data(), t.size());
  std::string memo(513, '\0');
  memo[0] = 1;
  memo[512] = '\x1a';
  write_bytes(work_dir() + "/T.DBT", memo.data(), memo.size());
}

// A text item (tag 4) of the argument words.
struct TextItem {
  explicit TextItem(const char* text) {
    bytes[0] = kTagText;
    std::strncpy(reinterpret_cast<char*>(bytes + 1), text, sizeof bytes - 2);
  }
  VmWord word() const { return item_word(bytes); }
  uint8_t bytes[16] = {};
};

size_t lines_of(const uint8_t* data, size_t size) {
  size_t n = 1;
  for (size_t i = 0; i < size; ++i) n += data[i] == '\n' ? 1 : 0;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const char* kForms[][2] = {{"S", ""}, {"D", ""}, {"D", " "}, {"D", ";"}};
  const char* const* form = kForms[data[0] % 4];
  write_table();
  write_bytes(work_dir() + "/IN.TXT", data + 1, size - 1);
  fuzzareas::open_run(work_dir());
  if (setjmp(fuzzvm::end_of_run()) == 0) {
    areas_init();
    const AreaMethods& m = dbf_methods();
    check(m.Open("", &m, 0, "t", 1, "", "", 0, 0, 1) == 1);
    TextItem file("in.txt"), how(form[0]), delimiter(form[1]), all("A"), none(""), area("");
    VmWord words[9] = {8 | 0x1800, file.word(), how.word(), delimiter.word(), kAbsent, kAbsent,
                       all.word(), none.word(), area.word()};
    cmd_appndfrm(words);
    WorkArea* a = area_at(0);
    check(a->header.recordCount <= lines_of(data + 1, size - 1));
    // Every record reads back, its memo too.
    for (int64_t r = 1; r <= int64_t(a->header.recordCount); ++r) {
      m.GotoRec(r, 0);
      for (const char* field : {"NAME", "PRICE", "BORN", "PAID", "NOTES"}) check(m.FieldGet(0, field) == 1);
    }
  } else {
    check(fuzzvm::page_error_in({"R0030"}));
  }
  close_run();
  return 0;
}
