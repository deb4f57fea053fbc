// Keeping an area's orders in step with its records: the keys of a record before and after a change, the UNIQUE check, and the entries removed and inserted.
//
// Every key and FOR condition, old and new, is computed before any page
// changes, so a key expression that fails leaves every order as it was, and
// a UNIQUE refusal is found before anything is written. A change of the
// table runs with every order inside one bracket (orders_begin and
// orders_end): an order it changed is marked "being updated" before the
// table's record is written, and its pages and clean header follow the
// record, so a writer killed anywhere leaves orders that agree with the
// table, or marked ones that answer 84 until they are rebuilt. An exclusive
// area writes its records later, when its window moves or the table is
// flushed or closed: until then the orders it changed stay marked.
#include <cstring>

#include "data/areas/area_locks.h"
#include "data/dbf/dbf_orders.h"
#include "data/dbf/dbf_table.h"
#include "data/index/index_file.h"
#include "data/index/index_search.h"
#include "data/index/index_update.h"

namespace {

bool same_key(const DbfOrder& order, const IndexKey& a, const IndexKey& b) {
  return std::memcmp(a.bytes, b.bytes, order.header.keyLength) == 0;
}

// The controlling order positioned at the current record, when the record
// has an entry there; otherwise the next step finds its place.
void position_controlling(WorkArea* a, const RecordKeys& keys) {
  int slot = a->controllingOrder - 1;
  DbfOrder* order = dbf_controlling(a);
  if (order != nullptr && keys.held[slot]) idx_search_record(*order, keys.key[slot], uint32_t(a->recordNumber));
}

}  // namespace

void keys_save(WorkArea* a, RecordKeys& keys) {
  for (int s = 0; s < kOrdersPerArea; ++s) {
    DbfOrder* order = dbf_order(a, s);
    keys.held[s] = order != nullptr && idx_eval_for(a, *order);
    if (keys.held[s]) idx_eval_key(a, *order, keys.key[s]);
  }
}

void keys_of_blank(WorkArea* a, int64_t record, RecordKeys& keys) {
  char* current = a->record;
  int64_t number = a->recordNumber;
  uint8_t eof = a->eof, bof = a->bof;
  record_at(a, a->blankRecord);
  a->recordNumber = record;
  a->eof = 0;
  keys_save(a, keys);
  record_at(a, current);
  a->recordNumber = number;
  a->eof = eof;
  a->bof = bof;
}

int keys_unique_hit(WorkArea* a, const RecordKeys& keys, const RecordKeys* before, uint32_t* holder) {
  for (int s = 0; s < kOrdersPerArea; ++s) {
    DbfOrder* order = dbf_order(a, s);
    if (order == nullptr || order->header.unique == 0 || !keys.held[s]) continue;
    // A key the record held before is its own.
    if (before != nullptr && before->held[s] && same_key(*order, before->key[s], keys.key[s])) continue;
    uint32_t found = idx_find_key(*order, keys.key[s]);
    if (found != 0) {
      *holder = found;
      return s + 1;
    }
  }
  return 0;
}

void keys_insert(WorkArea* a, const RecordKeys& keys) {
  uint32_t record = uint32_t(a->recordNumber);
  for (int s = 0; s < kOrdersPerArea; ++s) {
    DbfOrder* order = dbf_order(a, s);
    if (order == nullptr || !keys.held[s]) continue;
    idx_insert(*order, keys.key[s], record);
    idx_mark_updating(*order);
  }
  position_controlling(a, keys);
}

void orders_begin(WorkArea* a) {
  for (int s = 0; s < kOrdersPerArea; ++s)
    if (DbfOrder* order = dbf_order(a, s)) idx_begin(*order, false);
}

void orders_end(WorkArea* a) {
  bool later = !area_shared(a);
  for (int s = kOrdersPerArea - 1; s >= 0; --s) {
    DbfOrder* order = dbf_order(a, s);
    if (order == nullptr) continue;
    if (later && order->updateMarked) order->keepMark = true;
    idx_end(*order);
  }
}

void orders_table_written(WorkArea* a, bool now) {
  for (int s = 0; s < kOrdersPerArea; ++s) {
    DbfOrder* order = dbf_order(a, s);
    if (order == nullptr || !order->keepMark) continue;
    if (now)
      idx_release_mark(*order);
    else
      order->keepMark = false;
  }
}

int keys_update(WorkArea* a, const RecordKeys& before) {
  RecordKeys after;
  keys_save(a, after);
  // Every key is known: from here on the orders follow the record, and the
  // change is no longer taken back.
  a->changeUnderway = 0;
  uint32_t holder = 0;
  if (int hit = keys_unique_hit(a, after, &before, &holder)) return hit;
  uint32_t record = uint32_t(a->recordNumber);
  for (int s = 0; s < kOrdersPerArea; ++s) {
    DbfOrder* order = dbf_order(a, s);
    if (order == nullptr) continue;
    if (before.held[s] == after.held[s] && (!after.held[s] || same_key(*order, before.key[s], after.key[s])))
      continue;
    // The entry of the old key must be there: an order that lacks it no
    // longer fits its table.
    if (before.held[s] && !idx_remove_entry(*order, before.key[s], record)) order_raise(*order, kIdxErrIncompatible);
    if (after.held[s]) idx_insert(*order, after.key[s], record);
    idx_mark_updating(*order);
  }
  position_controlling(a, after);
  return 0;
}
