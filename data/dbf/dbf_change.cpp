// Changing a DBF table: field values written into the current record, blank records appended, deletion marks set and cleared, and the change operation around them.
//
// Changes go into the record window and reach the file when the window
// moves, at a flush or at close; an exclusive area appending in natural
// order fills its share of the read-ahead buffer before it writes. The
// phantom record is the blank record every area reads at its end: nothing
// is ever written into it.
#include <cstring>

#include "data/areas/area_table.h"
#include "data/areas/field_hooks.h"
#include "data/dbf/dbf_table.h"
#include "data/dbf/memo_file.h"
#include "data/dbf/number_field.h"
#include "data/dbf/read_ahead.h"
#include "data/dbf/table_locks.h"
#include "vm/operand_access.h"
#include "vm/run_error.h"
#include "vm/value.h"
#include "vm/value_register.h"

namespace {

constexpr uint8_t kDateLength = 8;

bool at_phantom(const WorkArea* a) { return a->record == a->blankRecord; }

void put_text(const AreaField& f, const char* text, int32_t length) {
  size_t n = length < 0 ? 0 : size_t(length) < f.length ? size_t(length) : f.length;
  std::memcpy(f.data, text, n);
  std::memset(f.data + n, ' ', f.length - n);
}

// The stored form of a date: the empty date as 8 blanks.
void put_date(const AreaField& f, const char* date) {
  bool empty = std::memcmp(date, "00000000", kDateLength) == 0 || std::memcmp(date, "        ", kDateLength) == 0;
  std::memcpy(f.data, empty ? "        " : date, kDateLength);
}

// The number of a value register holding a byte, a 16-bit value or a
// double: nonzero when it does not fit the field.
int put_number(const AreaField& f, const ValueRegister& r) {
  if (r.type == kTagDouble) return num_to_field(f.length, f.decimals, f.data, r.number);
  return num_to_field_integer(f.length, f.decimals, f.data, r.type == kTagByte ? r.byte : r.word);
}

bool is_number(uint8_t type) { return type == kTagByte || type == kTagWord || type == kTagDouble; }

// The orders of a table are not yet kept in step with its records: a change
// while any is open is refused before it begins, so no index file is left
// holding keys its table no longer has.
void refuse_change_under_orders(const WorkArea* a) {
  if (a->ordersOpen != 0) rt_error_text(kErrInternal, "index update");
}

}  // namespace

void dbf_fieldput(uint8_t index, const char* name, const uint8_t* value) {
  if (!fld_fetch(name, index)) rt_error_text(kErrFieldNotFound, name);
  WorkArea* a = area_at(index);
  AreaField* f = area_field(a, name);
  if (at_phantom(a)) area_error(kErrFieldUnavailable, index);
  prm_load(value);
  const ValueRegister& r = value_reg();
  switch (f->type) {
    case 'N':
      if (!is_number(r.type)) rt_error(kErrTypeConflict, value);
      if (put_number(*f, r) != 0) rt_error(kErrTruncated, value);
      break;
    case 'C':
      if (r.type != kTagText) rt_error(kErrTypeConflict, value);
      put_text(*f, r.data, r.length);
      break;
    case 'L':
      if (r.type != kTagLogical) rt_error(kErrTypeConflict, value);
      f->data[0] = r.data[0] != 0 ? 'T' : 'F';
      break;
    case 'D':
      if (r.type != kTagDate) rt_error(kErrTypeConflict, value);
      put_date(*f, r.data);
      break;
    case 'M': {
      if (r.type != kTagText) rt_error(kErrTypeConflict, value);
      const char* text = r.data;
      uint32_t length = r.length < 0 ? 0 : uint32_t(r.length);
      // The field is fetched again, so the memo written is its own even when
      // the value itself came from another memo field.
      fld_fetch(name, index);
      memo_write(text, length);
      break;
    }
    default: rt_error_text(kErrFieldType, name);
  }
  a->recordChanged = 1;
}

int dbf_append_blank(uint8_t index) {
  WorkArea* a = area_table(index);
  refuse_change_under_orders(a);
  if (a->memoLoaded) memo_release(a);
  // The index-consistency lock before the update lock, as every path that
  // takes both: two processes never wait on each other.
  IndexLock orders(a);
  UpdateLock update(a);
  bool shared = area_shared(a);
  if (shared) dbf_refresh_header(a);
  set_settings().netError = 0;
  a->uniqueViolation = 0;
  int64_t last = a->header.recordCount;
  if (last >= int64_t(UINT32_MAX)) rt_error(kErrWrite);
  int64_t n = last + 1;
  // The new record is locked before anything is written: refused, nothing
  // is appended. Under the file lock it is locked already.
  if (shared && a->lockKind != 'F' && dbf_lock_range(a, n, 1) != 0) {
    set_settings().netError = 1;
    return 1;
  }
  if (natural_order(a)) readahead_join(a);
  uint32_t length = a->header.recordLength;
  // The new record joins the window when the window ends with the last
  // record and has room; otherwise the window is written and starts anew.
  bool joins = a->windowBytes > 0 && a->windowLast == last && a->windowBytes / int32_t(length) < a->windowCapacity;
  if (joins) {
    a->windowLast = n;
    a->windowBytes += int32_t(length);
  } else {
    window_write(a);
    a->windowFirst = a->windowLast = n;
    a->windowOffset = dbf_record_offset(a->header, n);
    a->windowBytes = int32_t(length);
  }
  a->bof = 0;
  a->eof = 0;
  a->appended = 1;
  a->headerState = kHeaderCountChanged;
  a->header.recordCount = uint32_t(n);
  a->recordNumber = n;
  char* bytes = a->windowStart + (n - a->windowFirst) * length;
  std::memset(bytes, ' ', length);
  a->recordChanged = 1;
  record_at(a, bytes);
  if (shared) dbf_flush(index);
  return 0;
}

void dbf_delete(uint8_t index) {
  WorkArea* a = area_table(index);
  if (at_phantom(a)) return;
  // SET DELMARK changes only what is shown: files always carry "*".
  a->record[0] = kDeletedMark;
  a->recordChanged = 1;
}

void dbf_recall(uint8_t index) {
  WorkArea* a = area_table(index);
  if (at_phantom(a)) return;
  a->record[0] = ' ';
  a->recordChanged = 1;
}

int dbf_deleted(uint8_t index) {
  WorkArea* a = area_at(index);
  // Other tools mark deleted records with other bytes; only a blank is live.
  return a != nullptr && a->record[0] != ' ' ? 1 : 0;
}

void dbf_replace(uint8_t index, void (*assign)(void* context), void* context) {
  WorkArea* a = area_table(index);
  if (a->eof) area_error(kErrFieldUnavailable, index);
  if (lock_needed(a)) area_error(kErrLockRequired, index);
  if (a->header.recordLength > kRecordChangeMax) area_error(kErrRecordTooBig, index);
  refuse_change_under_orders(a);
  a->recordChanged = 1;
  assign(context);
  // A shared table gets the change at once.
  if (area_shared(a)) dbf_flush(index);
}
