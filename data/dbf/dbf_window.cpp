// The record window of a DBF area: records read into it and written back, and the current record inside it.
//
// An area holds a window of consecutive records in memory: its own
// one-record buffer, or its share of the read-ahead buffer. The current
// record lies inside the window, or is the blank record at the phantom
// record that follows the last. Record n starts at header length + (n - 1)
// x record length, in 64 bits, so tables past 4 GiB read like any other.
// A window holding changed bytes is written back before it is refilled.
#include <cstring>

#include "base/file_table.h"
#include "data/areas/area_table.h"
#include "data/dbf/dbf_table.h"
#include "data/dbf/memo_file.h"
#include "data/dbf/table_locks.h"
#include "vm/run_error.h"

void fields_bind(WorkArea* a) {
  char* at = a->record + 1;
  for (int32_t i = 0; i < a->fieldCount; ++i) {
    a->fields[i].data = at;
    at += a->fields[i].length;
  }
}

void record_at(WorkArea* a, char* bytes) {
  // A loaded memo is found by its field pointing outside the record, so it
  // goes back before the record moves.
  if (a->memoLoaded) memo_release(a);
  a->record = bytes;
  fields_bind(a);
}

void phantom_bare(WorkArea* a) {
  a->eof = 1;
  a->recordNumber = int64_t(a->header.recordCount) + 1;
  record_at(a, a->blankRecord);
}

bool window_fill(WorkArea* a, int64_t n) {
  const DbfHeader& h = a->header;
  if (h.recordCount == 0) {
    a->windowFirst = a->windowLast = 0;
    a->windowOffset = h.headerLength;
    a->windowBytes = 0;
    a->recordChanged = 0;
    a->bof = 1;
    phantom_bare(a);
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
  a->recordChanged = 0;
  record_at(a, a->windowStart);
  return true;
}

void window_read(WorkArea* a, int64_t n) {
  if (!window_fill(a, n)) area_error(kErrInvalidDbf, a->area);
}

bool window_write_quiet(WorkArea* a) {
  if (!a->recordChanged) return true;
  if (a->headerState == kHeaderUnchanged) a->headerState = kHeaderChanged;
  uint32_t bytes = uint32_t(a->windowBytes);
  if (fh_seek(a->handle, 0, a->windowOffset) != a->windowOffset || fh_write(a->handle, bytes, a->windowStart) != bytes)
    return false;
  a->recordChanged = 0;
  return true;
}

void window_write(WorkArea* a) {
  if (!window_write_quiet(a)) rt_error(kErrWrite);
}

void dbf_refresh_header(WorkArea* a) {
  if (!area_shared(a)) return;
  UpdateLock update(a);
  uint8_t bytes[kDbfHeaderSize];
  if (fh_seek(a->handle, 0, 0) != 0 || fh_read(a->handle, kDbfHeaderSize, bytes) != kDbfHeaderSize) return;
  DbfHeader file;
  dbf_header_read(bytes, file);
  // Only the count may grow under an open area: the layout stays the area's.
  if (file.recordCount > a->header.recordCount && file.headerLength == a->header.headerLength &&
      file.recordLength == a->header.recordLength)
    a->header = file;
}

void dbf_goto_record(WorkArea* a, int64_t n) {
  uint32_t length = a->header.recordLength;
  if (n < a->windowFirst || n > a->windowLast) {
    window_write(a);
    // A random move centres the window on the record.
    int64_t start = n;
    if (a->windowCapacity >= 2 && n - a->windowCapacity / 2 > 0) start = n - a->windowCapacity / 2;
    window_read(a, start);
  } else if (area_shared(a)) {
    // Another process may have changed the record: it is read again, after
    // this area's own change went to the file.
    window_write(a);
    int64_t offset = dbf_record_offset(a->header, n);
    char* at = a->windowStart + (n - a->windowFirst) * length;
    if (fh_seek(a->handle, 0, offset) != offset || fh_read(a->handle, length, at) != length)
      area_error(kErrInvalidDbf, a->area);
  }
  a->recordNumber = n;
  record_at(a, a->windowStart + (n - a->windowFirst) * length);
}
