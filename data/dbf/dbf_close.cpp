// Writing a DBF table back: the flush, the close and ZAP in place.
//
// The order of the writes keeps the file sound at every moment a process
// may be killed: the records first, then the end-of-file mark behind the
// last counted record, then the header that counts them, so the header
// never counts a record the file does not hold whole. A table that was
// only read is never written, so its date and every byte stay.
#include <cstring>

#include "base/arena.h"
#include "base/file_table.h"
#include "data/areas/area_table.h"
#include "data/areas/deferred_error.h"
#include "data/dbf/dbf_orders.h"
#include "data/dbf/dbf_table.h"
#include "data/dbf/memo_file.h"
#include "data/dbf/read_ahead.h"
#include "data/dbf/table_locks.h"
#include "vm/code_blocks.h"
#include "vm/date_time_text.h"
#include "vm/run_error.h"

namespace {

bool write_at(int handle, int64_t offset, const void* bytes, uint32_t n) {
  return fh_seek(handle, 0, offset) == offset && fh_write(handle, n, bytes) == n;
}

bool write_header_bytes(WorkArea* a) {
  uint8_t bytes[kDbfHeaderSize];
  dbf_header_write(a->header, bytes);
  return write_at(a->handle, 0, bytes, kDbfHeaderSize);
}

// The file's own header, as another process may have written it.
bool read_file_header(WorkArea* a, DbfHeader& file) {
  uint8_t bytes[kDbfHeaderSize];
  if (fh_seek(a->handle, 0, 0) != 0 || fh_read(a->handle, kDbfHeaderSize, bytes) != kDbfHeaderSize) return false;
  dbf_header_read(bytes, file);
  return true;
}

bool same_layout(const DbfHeader& a, const DbfHeader& b) {
  return a.headerLength == b.headerLength && a.recordLength == b.recordLength;
}

// The flush's writes: the window, then, when the count changed, the end
// mark and the header. False at the first short write. A shared area
// holds the update lock around the count's writes.
bool flush_quiet(WorkArea* a) {
  if (!window_write_quiet(a)) return false;
  if (a->headerState != kHeaderCountChanged) return true;
  if (!dbf_write_end_mark_quiet(a) || !dbf_write_header_quiet(a)) return false;
  a->headerState = kHeaderChanged;
  return true;
}

// Everything the close writes. After a short write nothing more is
// written, so the header never counts records the file did not take. In
// shared use the count is the file's, read again under the update lock:
// other processes may have appended since this area last knew it, and a
// mark written at a stale count would fall on their first record.
bool write_back(WorkArea* a) {
  bool done = window_write_quiet(a);
  bool countChanged = a->appended || a->headerState == kHeaderCountChanged;
  if (done && (countChanged || a->headerState != kHeaderUnchanged)) {
    bool shared = area_shared(a);
    // A lock the session's end or the system refuses leaves the header as
    // the file has it; its error is deferred.
    if (shared && !update_lock_begin_quiet(a)) return false;
    DbfHeader file;
    if (shared) {
      done = read_file_header(a, file);
      if (done && same_layout(file, a->header)) a->header.recordCount = file.recordCount;
    }
    if (done && countChanged) done = dbf_write_end_mark_quiet(a);
    if (done && a->headerState != kHeaderUnchanged) {
      dbf_stamp_today(a->header);
      done = write_header_bytes(a);
    }
    if (shared) update_lock_end(a);
  }
  if (!done) error_defer(kErrWrite, "");
  return done;
}

}  // namespace

void dbf_stamp_today(DbfHeader& h) {
  uint8_t today[3];
  date_today_ymd(today);
  h.year = today[0];
  h.month = today[1];
  h.day = today[2];
}

bool dbf_write_header_quiet(WorkArea* a) {
  if (area_shared(a)) {
    // Another process may have appended since: its count stands.
    DbfHeader file;
    if (!read_file_header(a, file)) return false;
    if (same_layout(file, a->header) && file.recordCount > a->header.recordCount) {
      a->header = file;
      return true;
    }
  }
  return write_header_bytes(a);
}

bool dbf_write_end_mark_quiet(WorkArea* a) {
  const uint8_t mark = kDbfFileEnd;
  return write_at(a->handle, dbf_record_offset(a->header, int64_t(a->header.recordCount) + 1), &mark, 1);
}

void dbf_flush(uint8_t index) {
  WorkArea* a = area_at(index);
  if (a == nullptr) return;
  bool locked = a->headerState == kHeaderCountChanged && update_lock_begin(a);
  bool done = flush_quiet(a);
  if (locked) update_lock_end(a);
  if (!done) rt_error(kErrWrite);
  orders_table_written(a, true);
}

void dbf_close(uint8_t index) {
  WorkArea* a = area_at(index);
  if (a == nullptr) return;
  // The slot is empty before anything can fail, so a failure here is never
  // met again by the end of the run, which closes the other areas.
  areas().areaTable[index] = nullptr;
  if (a->memoLoaded) memo_release(a);
  // Orders whose changes the table now holds close clean; after a failed
  // write they stay marked.
  if (write_back(a)) orders_table_written(a, false);
  readahead_close(a);
  fh_close(a->handle);
  fh_close(a->memoHandle);
  area_free_blocks(a);
  // The orders go last: the table is written back whatever they meet.
  idx_close_all(a);
  a->~WorkArea();
  arena_free(a);
  error_raise_deferred();
}

void dbf_zap(uint8_t index) {
  WorkArea* a = area_at(index);
  if (a == nullptr) rt_error(kErrNoTable);
  if (a->memoLoaded) memo_release(a);
  if (!flush_quiet(a)) rt_error(kErrWrite);
  // The files are emptied through their own handles, so the area keeps
  // them, with their share mode and locks.
  a->header.recordCount = 0;
  dbf_stamp_today(a->header);
  bool done = fh_truncate(a->handle, a->header.headerLength) == 0 && write_header_bytes(a) &&
              dbf_write_end_mark_quiet(a);
  if (done && a->memoHandle != kNoFile) {
    uint8_t memo[kMemoEmptyFileSize];
    dbt_empty_file(memo);
    done = fh_truncate(a->memoHandle, kMemoEmptyFileSize) == 0 && write_at(a->memoHandle, 0, memo, kMemoEmptyFileSize);
  }
  a->appended = 0;
  a->headerState = kHeaderChanged;
  a->recordChanged = 0;
  a->windowFirst = a->windowLast = 0;
  a->windowBytes = 0;
  if (!done) rt_error(kErrWrite);
  window_read(a, 1);
}
