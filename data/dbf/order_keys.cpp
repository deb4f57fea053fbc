// The index engine's hooks into a DBF area: errors, the index-file lock's wait, the current record, its key and FOR condition, and the order brought to the current record.
#include <cstring>

#include "base/file_table.h"
#include "data/areas/area_locks.h"
#include "data/areas/area_methods.h"
#include "data/areas/area_table.h"
#include "data/dbf/dbf_orders.h"
#include "data/dbf/dbf_table.h"
#include "data/dbf/table_locks.h"
#include "data/index/index_file.h"
#include "data/index/index_search.h"
#include "vm/code_blocks.h"
#include "vm/date_time_text.h"
#include "vm/operand_access.h"
#include "vm/run_error.h"
#include "vm/set_settings.h"
#include "vm/value.h"
#include "vm/value_register.h"
#include "vm/value_stack.h"

namespace {

DbfOrder& order_of(void* context) { return *static_cast<DbfOrder*>(context); }

// Runs a block of the order with its area current and fields before memory
// variables, as the order's keys were made.
class OrderScope {
 public:
  explicit OrderScope(const DbfOrder& order)
      : savedArea_(areas().currentArea), savedPrecedence_(set_settings().flags[kSetPrecedence]) {
    areas().currentArea = order.owner->area;
    set_settings().flags[kSetPrecedence] = 0;
  }
  ~OrderScope() {
    areas().currentArea = savedArea_;
    set_settings().flags[kSetPrecedence] = savedPrecedence_;
  }

 private:
  uint8_t savedArea_;
  uint8_t savedPrecedence_;
};

// The key of another kind's bytes sized to the order's key length.
void size_key(IndexKey& key, uint32_t keyLength) {
  if (keyLength > kOtxMaxKeyLength) keyLength = kOtxMaxKeyLength;
  if (key.length < keyLength) std::memset(key.bytes + key.length, ' ', keyLength - key.length);
  key.length = keyLength;
}

[[noreturn]] void hook_raise(void* context, int code, const char*) { order_raise(order_of(context), code); }

void hook_lock_wait(void*, IndexOrder&, int attempt) { lock_pause(attempt); }

uint32_t hook_record_number(void* context) { return uint32_t(order_of(context).owner->recordNumber); }

bool hook_eval_for(void* context, IndexOrder&) {
  DbfOrder& order = order_of(context);
  return idx_eval_for(order.owner, order);
}

void hook_eval_key(void* context, IndexOrder&, IndexKey& key) {
  DbfOrder& order = order_of(context);
  idx_eval_key(order.owner, order, key);
}

void hook_sync(void* context, IndexOrder&) {
  DbfOrder& order = order_of(context);
  idx_sync(order.owner, order);
}

}  // namespace

const IndexHooks kDbfOrderHooks = {hook_raise,    hook_lock_wait, hook_record_number,
                                   hook_eval_for, hook_eval_key,  hook_sync};

void idx_eval_key(WorkArea*, DbfOrder& order, IndexKey& key) {
  uint32_t keyLength = order.header.keyLength;
  // A field the block leaves as a reference is read in the order's area.
  OrderScope scope(order);
  cob_run(order.keyBlock);
  rpn_load(rpn_top());
  const ValueRegister& r = value_reg();
  switch (r.type) {
    case kTagText:
      idx_key_text(key, reinterpret_cast<const uint8_t*>(r.data), r.length < 0 ? 0 : uint32_t(r.length), keyLength);
      break;
    case kTagDate:
      idx_key_date(key, reinterpret_cast<const uint8_t*>(date_key_form(r.data)));
      size_key(key, keyLength);
      break;
    case kTagByte:
    case kTagWord:
    case kTagDouble:
      idx_key_number(key, r.number);
      size_key(key, keyLength);
      break;
    default: order_raise(order, kErrKeyType);
  }
  rpn_pop();
}

IndexKeyKind idx_probe_key(DbfOrder& order, uint32_t* length) {
  OrderScope scope(order);
  cob_run(order.keyBlock);
  rpn_load(rpn_top());
  const ValueRegister& r = value_reg();
  IndexKeyKind kind = IndexKeyKind::kText;
  switch (r.type) {
    case kTagText: *length = r.length < 0 ? 0 : uint32_t(r.length); break;
    case kTagDate:
      kind = IndexKeyKind::kDate;
      *length = kIndexDateKeyLength;
      break;
    case kTagByte:
    case kTagWord:
    case kTagDouble:
      kind = IndexKeyKind::kNumber;
      *length = kIndexNumberKeyLength;
      break;
    default: order_raise(order, kErrKeyType);
  }
  rpn_pop();
  return kind;
}

bool idx_eval_for(WorkArea*, DbfOrder& order) {
  if (order.forBlock == kNoBlock) return true;
  OrderScope scope(order);
  return cob_test(order.forBlock);
}

namespace {

// A shared order that lacks the current record's key may be meeting
// another process's change halfway: the record is read again and searched
// again this many times, this far apart, before the order counts as not
// fitting its table.
constexpr int kSyncRetries = 5;
constexpr int64_t kSyncRetryPauseMs = 500;

// The search for the current record's entry, under the index-consistency
// lock: true when the order is positioned on it.
bool find_current(WorkArea* a, DbfOrder& order, uint32_t record) {
  IndexLock consistent(a);
  // A position kept from an earlier operation holds only where no other
  // process may have changed the file since, or inside a bracket held all
  // along.
  bool kept = !order.sharedLocking || order.lockCount > 0;
  idx_begin(order, false);
  if (kept && idx_position_holds(order, record)) {
    idx_end(order);
    return true;
  }
  IndexKey key;
  idx_eval_key(a, order, key);
  bool found = idx_search_record(order, key, record);
  idx_end(order);
  return found;
}

}  // namespace

void idx_sync(WorkArea* a, DbfOrder& order) {
  if (a->eof) return;
  uint32_t record = uint32_t(a->recordNumber);
  if (find_current(a, order, record)) return;
  // A record outside the FOR condition has no key in the order.
  if (order.forBlock != kNoBlock) {
    a->methods->GoPhantom(a->area);
    return;
  }
  for (int retry = 0; area_shared(a) && retry < kSyncRetries; ++retry) {
    session_pause(kSyncRetryPauseMs);
    dbf_gotorec(record, a->area);
    if (a->eof) return;
    if (find_current(a, order, record)) return;
  }
  order_raise(order, kIdxErrIncompatible);
}

uint32_t order_skip(WorkArea* a, DbfOrder& order, int direction) {
  if (direction == 1 ? a->eof != 0 : a->bof != 0) order_raise(order, kErrSkipAtEnd);
  return idx_skip(order, direction);
}

void dbf_sync_order(uint8_t index, int slot) {
  WorkArea* a = area_at(index);
  if (DbfOrder* order = dbf_order(a, slot)) idx_sync(a, *order);
}
