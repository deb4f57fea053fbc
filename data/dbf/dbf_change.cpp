// Changing a DBF table: field values written into the current record, blank records appended, deletion marks set and cleared, and the change operation around them.
//
// Changes go into the record window and reach the file when the window
// moves, at a flush or at close; an exclusive area appending in natural
// order fills its share of the read-ahead buffer before it writes. The
// phantom record is the blank record every area reads at its end: nothing
// is ever written into it.
#include <cstring>

#include "data/areas/area_methods.h"
#include "data/areas/area_moves.h"
#include "data/areas/area_table.h"
#include "data/areas/field_hooks.h"
#include "data/dbf/dbf_orders.h"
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

namespace {

// A UNIQUE order refused the blank record's key: the area goes to the
// record that holds it, which a shared area locks (or NETERR says it could
// not).
void to_key_holder(WorkArea* a, uint32_t holder) {
  a->methods->GotoRec(holder, a->area);
  area_sync(a->area);
  if (area_shared(a) && a->lockKind != 'F' && dbf_lock_range(a, holder, 1) != 0) set_settings().netError = 1;
}

// The new record numbered n made current as the last of the window: a
// window that does not end at the old last record, or is full, is written
// and starts anew there.
void append_record(WorkArea* a, int64_t n) {
  uint32_t length = a->header.recordLength;
  bool joins = a->windowBytes > 0 && a->windowLast == n - 1 && a->windowBytes / int32_t(length) < a->windowCapacity;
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
}

}  // namespace

int dbf_append_blank(uint8_t index) {
  WorkArea* a = area_table(index);
  if (a->memoLoaded) memo_release(a);
  // The index-consistency lock before the update lock, as every path that
  // takes both: two processes never wait on each other.
  IndexLock orders(a);
  uint32_t holder = 0;
  {
    UpdateLock update(a);
    bool shared = area_shared(a);
    if (shared) dbf_refresh_header(a);
    set_settings().netError = 0;
    a->uniqueViolation = 0;
    int64_t n = int64_t(a->header.recordCount) + 1;
    if (n > int64_t(UINT32_MAX)) rt_error(kErrWrite);
    // Every key of the blank record is known before anything changes.
    RecordKeys keys;
    if (a->ordersOpen > 0) {
      keys_of_blank(a, n, keys);
      a->uniqueViolation = uint8_t(keys_unique_hit(a, keys, nullptr, &holder));
    }
    if (a->uniqueViolation == 0) {
      // The new record is locked before a key or a byte of it is written:
      // refused, nothing is appended. Under the file lock it is locked
      // already.
      if (shared && a->lockKind != 'F' && dbf_lock_range(a, n, 1) != 0) {
        set_settings().netError = 1;
        return 1;
      }
      if (natural_order(a)) readahead_join(a);
      // The orders' files are written after the record, marked from
      // before it is.
      orders_begin(a);
      append_record(a, n);
      if (a->ordersOpen > 0) keys_insert(a, keys);
      if (shared) dbf_flush(index);
      orders_end(a);
      return 0;
    }
  }
  to_key_holder(a, holder);
  return 1;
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

void change_take_back(WorkArea* a) {
  if (!a->changeUnderway) return;
  a->changeUnderway = 0;
  if (a->record != a->blankRecord) std::memcpy(a->record, a->savedRecord, a->header.recordLength);
  a->recordChanged = a->savedChanged;
}

void dbf_replace(uint8_t index, void (*assign)(void* context), void* context) {
  WorkArea* a = area_table(index);
  if (a->eof) area_error(kErrFieldUnavailable, index);
  if (lock_needed(a)) area_error(kErrLockRequired, index);
  if (a->header.recordLength > kRecordChangeMax) area_error(kErrRecordTooBig, index);
  uint8_t wasChanged = a->recordChanged;
  a->recordChanged = 1;
  if (a->ordersOpen == 0) {
    assign(context);
    // A shared table gets the change at once.
    if (area_shared(a)) dbf_flush(index);
    return;
  }
  // The record as it was, and its keys, before the assignments run: a
  // run-time error from here to the key update takes the change back.
  std::memcpy(a->savedRecord, a->record, a->header.recordLength);
  a->savedChanged = wasChanged;
  RecordKeys before;
  keys_save(a, before);
  a->changeUnderway = 1;
  assign(context);
  IndexLock orders(a);
  orders_begin(a);
  int refused = keys_update(a, before);
  if (refused != 0) {
    std::memcpy(a->record, a->savedRecord, a->header.recordLength);
    a->recordChanged = wasChanged;
  }
  a->uniqueViolation = uint8_t(refused);
  if (area_shared(a)) dbf_flush(index);
  orders_end(a);
}
