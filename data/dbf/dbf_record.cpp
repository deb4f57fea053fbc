// The record window of a DBF area, moves by record number and the reading of fields.
//
// An area holds a window of consecutive records in memory; the current
// record lies inside it, or is the blank record at the phantom record that
// follows the last. Record n starts at header length + (n - 1) x record
// length, in 64 bits, so tables past 4 GiB read like any other.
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

constexpr int kErrInvalidDbf = 12;
constexpr int kErrFieldUnavailable = 18;
constexpr int kErrFieldType = 28;

// The values a field loads that are not bytes of the record.
uint8_t loadedLogical = 0;
double loadedNumber = 0;

bool shared_reads(const WorkArea* a) { return a->shareMode == 'S' && set_settings().network != 0; }

void load(uint8_t type, char* data, int32_t length, double number) {
  ValueRegister& r = value_reg();
  r.type = type;
  r.data = data;
  r.length = length;
  r.currentCell = nullptr;
  reg_numbers(number);
}

bool logical_true(char c) { return c == 'T' || c == 'Y' || c == 'S' || c == 1; }

}  // namespace

void desc_to_field(const DbfFieldDesc& d, AreaField& f) {
  std::memset(&f, 0, sizeof f);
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

void fields_bind(WorkArea* a) {
  char* at = a->record + 1;
  for (int32_t i = 0; i < a->fieldCount; ++i) {
    a->fields[i].data = at;
    at += a->fields[i].length;
  }
}

bool window_fill(WorkArea* a, int64_t n) {
  const DbfHeader& h = a->header;
  if (h.recordCount == 0) {
    a->windowFirst = a->windowLast = 0;
    a->bof = 1;
    dbf_gophantom(a->area);
    return true;
  }
  int64_t records = int64_t(h.recordCount) - n + 1;
  if (records > a->windowCapacity) records = a->windowCapacity;
  if (records < 1) records = 1;
  uint32_t bytes = uint32_t(records) * h.recordLength;
  int64_t offset = dbf_record_offset(h, n);
  if (fh_seek(a->handle, 0, offset) != offset || fh_read(a->handle, bytes, a->windowStart) != bytes) return false;
  a->windowFirst = n;
  a->windowLast = n + records - 1;
  a->windowOffset = offset;
  a->windowBytes = int32_t(bytes);
  a->recordNumber = n;
  a->record = a->windowStart;
  a->recordChanged = 0;
  fields_bind(a);
  return true;
}

void window_read(WorkArea* a, int64_t n) {
  if (!window_fill(a, n)) area_error(kErrInvalidDbf, a->area);
}

void dbf_refresh_header(WorkArea* a) {
  if (a->shareMode != 'S') return;
  uint8_t bytes[kDbfHeaderSize];
  if (fh_seek(a->handle, 0, 0) != 0 || fh_read(a->handle, kDbfHeaderSize, bytes) != kDbfHeaderSize) return;
  DbfHeader file;
  dbf_header_read(bytes, file);
  // Only the count may grow under an open area: the layout stays the area's.
  if (file.recordCount > a->header.recordCount && file.headerLength == a->header.headerLength &&
      file.recordLength == a->header.recordLength)
    a->header = file;
}

void dbf_gophantom(uint8_t index) {
  WorkArea* a = area_at(index);
  if (a == nullptr) return;
  a->eof = 1;
  a->recordNumber = int64_t(a->header.recordCount) + 1;
  a->record = a->blankRecord;
  fields_bind(a);
}

void dbf_gotorec(int64_t n, uint8_t index) {
  WorkArea* a = area_at(index);
  if (a == nullptr) return;
  if (n > int64_t(a->header.recordCount) && shared_reads(a)) dbf_refresh_header(a);
  // Below the first record lies nothing to read: the phantom record, as
  // past the last.
  if (n < 1 || n > int64_t(a->header.recordCount)) {
    dbf_gophantom(index);
    return;
  }
  a->bof = 0;
  a->eof = 0;
  if (n < a->windowFirst || n > a->windowLast) {
    int64_t start = n;
    if (a->windowCapacity >= 2 && n - a->windowCapacity / 2 > 0) start = n - a->windowCapacity / 2;
    window_read(a, start);
  } else if (shared_reads(a)) {
    // Another process may have changed the record: it is read again.
    int64_t offset = dbf_record_offset(a->header, n);
    char* at = a->windowStart + (n - a->windowFirst) * a->header.recordLength;
    if (fh_seek(a->handle, 0, offset) != offset || fh_read(a->handle, a->header.recordLength, at) != a->header.recordLength)
      area_error(kErrInvalidDbf, index);
  }
  a->recordNumber = n;
  a->record = a->windowStart + (n - a->windowFirst) * a->header.recordLength;
  fields_bind(a);
}

int dbf_fieldget(uint8_t index, const char* name) {
  WorkArea* a = area_at(index);
  if (a == nullptr) return 0;
  AreaField* f = nullptr;
  for (int32_t i = 0; i < a->fieldCount && f == nullptr; ++i)
    if (std::strcmp(a->fields[i].name, name) == 0) f = &a->fields[i];
  if (f == nullptr) return 0;
  if (a->recordNumber == 0) rt_error_text(kErrFieldUnavailable, name);
  switch (f->type) {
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
    case 'M': memo_read(a, *f); break;
    default: rt_error_text(kErrFieldType, name);
  }
  return 1;
}
