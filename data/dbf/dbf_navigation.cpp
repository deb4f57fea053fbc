// Moving through a DBF table: the top, the bottom, a record number, one record on or back, past the records SET DELETED or a filter hides, and the seek.
//
// With a controlling order the sequence is the order's: its first and last
// keys, the key after or before the current one, each the record it names.
// In natural order the sequence is the record numbers. A step inside the
// window moves the record pointer by one record; a step out of it refills
// the window, so a scan in natural order reads the file a share of the
// read-ahead buffer at a time. The record after the last is the phantom
// record (EOF, all fields blank); below the first there is nothing to read
// either, and a move there also goes to the phantom record. Related areas
// follow every move through the filtered step (rel_sync).
#include <cstring>

#include "data/areas/area_table.h"
#include "data/areas/relations.h"
#include "data/dbf/dbf_orders.h"
#include "data/dbf/dbf_table.h"
#include "data/dbf/read_ahead.h"
#include "data/index/index_file.h"
#include "data/index/index_search.h"
#include "vm/code_blocks.h"
#include "vm/run_error.h"
#include "vm/text_ops.h"

namespace {

// Whether the current record shows under SET DELETED and the filter; the
// filter's block runs with the area current.
bool visible(WorkArea* a) {
  if (set_settings().IsOn(kSetDeleted) && a->record[0] != ' ') return false;
  return area_filter_holds(a);
}

// The last record known: a shared area asks the file, where another
// process may have appended.
void refresh_at_end(WorkArea* a) {
  if (area_shared(a) && a->recordNumber >= int64_t(a->header.recordCount)) dbf_refresh_header(a);
}

}  // namespace

void dbf_gophantom(uint8_t index) {
  WorkArea* a = area_at(index);
  if (a == nullptr) return;
  phantom_bare(a);
  rel_phantom(index);
}

void dbf_gotorec(int64_t n, uint8_t index) {
  WorkArea* a = area_at(index);
  if (a == nullptr) return;
  if (n > int64_t(a->header.recordCount) && area_shared(a)) dbf_refresh_header(a);
  // Below the first record lies nothing to read: the phantom record, as
  // past the last.
  if (n < 1 || n > int64_t(a->header.recordCount)) {
    dbf_gophantom(index);
    return;
  }
  a->bof = 0;
  a->eof = 0;
  if (!natural_order(a)) {
    // An order decides the sequence: the window holds record n alone.
    window_write(a);
    window_read(a, n);
    return;
  }
  dbf_goto_record(a, n);
}

namespace {

// The first or last record of the order, then the filtered step from it;
// an empty order leaves the area at its phantom record with BOF set.
void order_end(WorkArea* a, DbfOrder& order, int direction) {
  uint32_t record = direction == 1 ? idx_top(order) : idx_bottom(order);
  if (record == 0) {
    dbf_gophantom(a->area);
    a->bof = 1;
    return;
  }
  dbf_gotorec(record, a->area);
  if (dbf_skipfiltered(a->area, direction) != 0) dbf_gophantom(a->area);
}

}  // namespace

void dbf_gotop(uint8_t index) {
  WorkArea* a = area_at(index);
  if (a == nullptr) return;
  if (DbfOrder* order = dbf_controlling(a)) {
    order_end(a, *order, 1);
    return;
  }
  dbf_gotorec(1, index);
  if (dbf_skipfiltered(index, 1) != 0) dbf_gophantom(index);
  // An empty table is at its beginning and its end at once.
  if (a->header.recordCount == 0) a->bof = 1;
}

void dbf_gobottom(uint8_t index) {
  WorkArea* a = area_at(index);
  if (a == nullptr) return;
  if (DbfOrder* order = dbf_controlling(a)) {
    order_end(a, *order, -1);
    return;
  }
  dbf_gotorec(int64_t(a->header.recordCount), index);
  if (dbf_skipfiltered(index, -1) != 0) dbf_gophantom(index);
  if (a->header.recordCount == 0) a->bof = 1;
}

int dbf_skipnext(uint8_t index) {
  WorkArea* a = area_at(index);
  if (a == nullptr) return 1;
  a->bof = 0;
  if (DbfOrder* order = dbf_controlling(a)) {
    uint32_t record = order_skip(a, *order, 1);
    if (record == 0) {
      dbf_gophantom(index);
      return 1;
    }
    dbf_gotorec(record, index);
    return 0;
  }
  refresh_at_end(a);
  readahead_join(a);
  uint32_t length = a->header.recordLength;
  int64_t n = a->recordNumber;
  if (n >= a->windowFirst && n < a->windowLast && !a->eof) {
    a->recordNumber = n + 1;
    record_at(a, a->record + length);
    return 0;
  }
  if (n >= int64_t(a->header.recordCount)) {
    dbf_gophantom(index);
    return 1;
  }
  window_write(a);
  window_read(a, n + 1);
  return 0;
}

int dbf_skipprev(uint8_t index) {
  WorkArea* a = area_at(index);
  if (a == nullptr) return 1;
  if (area_shared(a) && a->lockKind != 'F') dbf_refresh_header(a);
  if (a->eof) {
    dbf_gobottom(index);
    return a->bof;
  }
  if (DbfOrder* order = dbf_controlling(a)) {
    uint32_t record = order_skip(a, *order, -1);
    if (record == 0) {
      a->bof = 1;
      return 1;
    }
    dbf_gotorec(record, index);
    return 0;
  }
  readahead_join(a);
  uint32_t length = a->header.recordLength;
  int64_t n = a->recordNumber;
  if (n > a->windowFirst && n <= a->windowLast) {
    a->recordNumber = n - 1;
    record_at(a, a->record - length);
    return 0;
  }
  if (n <= 1) {
    a->bof = 1;
    return 1;
  }
  window_write(a);
  int64_t start = n - a->windowCapacity;
  window_read(a, start < 1 ? 1 : start);
  a->recordNumber = n - 1;
  record_at(a, a->windowStart + (n - 1 - a->windowFirst) * length);
  return 0;
}

int dbf_skipfiltered(uint8_t index, int direction) {
  WorkArea* a = area_at(index);
  if (a == nullptr) return 1;
  if (!set_settings().IsOn(kSetDeleted) && a->filter == kNoBlock) {
    rel_sync(index);
    return 0;
  }
  if (a->header.recordCount == 0) return 1;
  for (;;) {
    rel_sync(index);
    // The phantom record is no record to show.
    if (a->eof) return 1;
    if (visible(a)) return 0;
    if (direction >= 0) {
      if (dbf_skipnext(index) != 0) return 1;
    } else if (dbf_skipprev(index) != 0) {
      // Nothing shows before: the first record that shows, BOF set.
      dbf_skipfiltered(index, 1);
      a->bof = 1;
      return 1;
    }
  }
}

namespace {

// The sought value as key bytes of the order: a number (the eight bytes of
// its double, little-endian) in its order-preserving form; a text or date
// as it is, which the search pads or cuts.
uint32_t sought_bytes(const DbfOrder& order, const char* key, uint32_t length, IndexKey& out) {
  if (order.keyKind == IndexKeyKind::kNumber && length == sizeof(double)) {
    double value;
    std::memcpy(&value, key, sizeof value);
    idx_key_number(out, value);
  } else {
    out.length = length < kOtxMaxKeyLength ? length : kOtxMaxKeyLength;
    std::memcpy(out.bytes, key, out.length);
  }
  return out.length;
}

// Whether the visible record's key counts as the sought one: texts by the
// comparison of SET EXACT, the sought key first; numbers and dates whole.
bool key_matches(const DbfOrder& order, const IndexKey& sought, const uint8_t* key) {
  uint32_t kl = order.header.keyLength;
  if (order.keyKind != IndexKeyKind::kText) {
    IndexKey whole;
    idx_key_text(whole, sought.bytes, sought.length, kl);
    return std::memcmp(whole.bytes, key, kl) == 0;
  }
  return str_cmp_exact(reinterpret_cast<const char*>(sought.bytes), sought.length,
                       reinterpret_cast<const char*>(key), kl, set_settings().IsOn(kSetExact)) == 0;
}

}  // namespace

void dbf_seek(uint8_t index, const char* key, uint32_t keyLength) {
  WorkArea* a = area_at(index);
  if (a == nullptr) rt_error(kErrNoTable);
  // Only a controlling order can be searched by key.
  DbfOrder* order = dbf_controlling(a);
  if (order == nullptr) area_error(kErrNoIndex, index);
  a->bof = 0;
  a->eof = 0;
  IndexKey sought;
  uint32_t length = sought_bytes(*order, key, keyLength, sought);
  // The key at the position is taken inside the bracket: a shared order
  // gives its position up at the end of it.
  uint32_t kl = order->header.keyLength;
  IndexKey atFound;
  int result = kIndexEnd;
  idx_begin(*order, false);
  uint32_t record = idx_seek(*order, sought.bytes, length, &result);
  if (record != 0) std::memcpy(atFound.bytes, idx_current_key(*order), kl);
  idx_end(*order);
  a->found = result == kIndexFound ? 1 : 0;
  if (record == 0) {
    dbf_gophantom(index);
    return;
  }
  dbf_gotorec(record, index);
  if (dbf_skipfiltered(index, 1) != 0) {
    a->found = 0;
    return;
  }
  if (a->recordNumber != int64_t(record)) idx_eval_key(a, *order, atFound);
  a->found = key_matches(*order, sought, atFound.bytes) ? 1 : 0;
}
