// The fields of a DBF record: descriptors as field entries and back, and the reading of a field's value.
#include <cstring>

#include "base/file_table.h"
#include "base/text.h"
#include "data/areas/area_table.h"
#include "data/dbf/dbf_table.h"
#include "data/dbf/memo_file.h"
#include "vm/number_read.h"
#include "vm/run_error.h"
#include "vm/set_settings.h"
#include "vm/value.h"
#include "vm/value_register.h"

namespace {

// The values a field loads that are not bytes of the record.
uint8_t loadedLogical = 0;
// The value register is given a pointer to this variable, not a copy, so the next numeric field
// loaded replaces the number an earlier load left there.
double loadedNumber = 0;

void load(uint8_t type, char* data, int32_t length, double number) {
  ValueRegister& r = value_reg();
  r.type = type;
  r.data = data;
  r.length = length;
  r.currentCell = nullptr;
  reg_numbers(number);
}

// Small letters, a blank and '?' all read as false.
bool logical_true(char c) { return c == 'T' || c == 'Y' || c == 'S' || c == 1; }

}  // namespace

void desc_to_field(const DbfFieldDesc& d, AreaField& f) {
  std::memset(&f, 0, sizeof f);
  // The length is bounded because a name may fill its bytes with no closing zero.
  size_t n = strnlen(d.name, kDbfNameLength);
  std::memcpy(f.name, d.name, n);
  mem_upper(f.name, n);
  f.type = char_upper(d.type);
  f.length = d.length;
  f.decimals = d.decimals;
  std::memcpy(f.reserved, d.reserved, sizeof f.reserved);
}

void field_to_desc(const AreaField& f, DbfFieldDesc& d) {
  std::memset(&d, 0, sizeof d);
  std::memcpy(d.name, f.name, strnlen(f.name, kDbfNameLength));
  d.type = f.type;
  d.length = f.length;
  d.decimals = f.decimals;
  std::memcpy(d.reserved, f.reserved, sizeof d.reserved);
}

int dbf_fieldget(uint8_t index, const char* name) {
  WorkArea* a = area_at(index);
  if (a == nullptr) return 0;
  AreaField* f = area_field(a, name);
  if (f == nullptr) return 0;
  // The phantom record passes this test: its number is the record count plus 1, so 1 in an empty
  // table, and its fields read from the blank record.
  if (a->recordNumber == 0) rt_error_text(kErrFieldUnavailable, name);
  switch (f->type) {
    // Text and dates are not copied: the register points into the current record's bytes, which a
    // later window refill overwrites.
    case 'C': load(kTagText, f->data, f->length, 0); break;
    case 'D': load(kTagDate, f->data, 8, 0); break;
    case 'L':
      loadedLogical = logical_true(f->data[0]) ? 1 : 0;
      load(kTagLogical, reinterpret_cast<char*>(&loadedLogical), 1, 0);
      break;
    case 'N':
      // The file's number text always has "." for its point.
      loadedNumber = number_read(f->data, f->length, '.');
      load(kTagDouble, reinterpret_cast<char*>(&loadedNumber), 8, loadedNumber);
      break;
    // The first read leaves f->data pointing at the loaded memo, so a repeated read takes it from
    // memory until memo_release restores the pointer.
    case 'M': memo_read(a, *f); break;
    default: rt_error_text(kErrFieldType, name);
  }
  return 1;
}
