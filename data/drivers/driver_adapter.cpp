// The driver adapter's table of operations, the slots that only forward to the driver, and the locks.
#include "data/drivers/driver_adapter.h"

#include "data/areas/area_methods.h"
#include "data/areas/area_table.h"
#include "data/areas/designators.h"
#include "data/drivers/driver_area.h"
#include "data/drivers/weld_driver.h"

namespace {

bool initialised = false;

// Nothing to set up for driver areas; the flag keeps Init to once.
void adapter_init() {
  if (initialised) return;
  initialised = true;
}

// The driver operation for an open area; nothing (or `none`) without one.
template <typename R, typename... Args>
R ask(uint8_t index, R none, R (WeldDriver::*op)(int, Args...) noexcept, Args... args) {
  // area_at gives null for an area with no table, and then `none` is the answer and no driver is
  // called. The same index goes on to the driver as its first argument, so the area table and the
  // drivers share one numbering.
  WorkArea* a = area_at(index);
  return a != nullptr ? (a->driver->*op)(index, args...) : none;
}
// The counterpart of ask for operations without an answer. On an area with no table the call is
// dropped silently, so a Zap or Delete there raises nothing, while pack, reindex and the locks get
// their area from area_table and use it without a null test.
template <typename... Args>
void tell(uint8_t index, void (WeldDriver::*op)(int, Args...) noexcept, Args... args) {
  if (WorkArea* a = area_at(index)) (a->driver->*op)(index, args...);
}
// A text of the driver for an open area; the empty text otherwise.
const char* text_of(uint8_t index, const char* (WeldDriver::*op)(int, int) noexcept, int order) {
  // Two cases end in the empty text: no table in the area, where ask hands back its `none`, and a
  // driver that answers null. Callers therefore never see a null pointer. The driver's text is
  // passed on as a pointer, not copied.
  const char* text = ask<const char*, int>(index, "", op, order);
  return text != nullptr ? text : "";
}

void flush(uint8_t index) { tell(index, &WeldDriver::Flush); }
void zap(uint8_t index) { tell(index, &WeldDriver::Zap); }
void delete_record(uint8_t index) { tell(index, &WeldDriver::Delete); }
void recall(uint8_t index) { tell(index, &WeldDriver::Recall); }
int deleted(uint8_t index) { return ask(index, 0, &WeldDriver::Deleted); }
void sync_order(uint8_t index, int order) { tell(index, &WeldDriver::SyncOrder, order); }
void close_orders(uint8_t index) { tell(index, &WeldDriver::CloseOrders); }
void zap_orders(uint8_t index) { tell(index, &WeldDriver::ZapOrders); }
int order_count(uint8_t index) { return ask(index, 0, &WeldDriver::OrderCount); }
const char* order_key(uint8_t index, int order) { return text_of(index, &WeldDriver::OrderKey, order); }
const char* order_for(uint8_t index, int order) { return text_of(index, &WeldDriver::OrderFor, order); }
const char* order_name(uint8_t index, int order) { return text_of(index, &WeldDriver::OrderName, order); }
const char* order_file(uint8_t index, int order) { return text_of(index, &WeldDriver::OrderFile, order); }
void set_eof(uint8_t index, int flag) { tell(index, &WeldDriver::SetEof, flag); }
void set_bof(uint8_t index, int flag) { tell(index, &WeldDriver::SetBof, flag); }
int unique_violation(uint8_t index) { return ask(index, 0, &WeldDriver::UniqueViolation); }
// The driver's count is an int32_t, widened here to the slot's int64_t.
int64_t record_count(uint8_t index) { return ask<int32_t>(index, 0, &WeldDriver::RecCount); }

// The operations that take the WorkArea itself.
int eof_flag(WorkArea* a) { return a->driver->Eof(a->area); }
// These slots receive the WorkArea, so a->area supplies the index the driver expects. None of them
// tests for null: the caller must hold an open area.
int bof_flag(WorkArea* a) { return a->driver->Bof(a->area); }
// FOUND is kept in the WorkArea by adp_seek and set_found, so the driver is not asked.
int found_flag(WorkArea* a) { return a->found; }
int64_t record_number(WorkArea* a) { return a->driver->RecNo(a->area); }
// A negative size becomes 0 instead of wrapping: -1 converted directly would read as 4294967295
// bytes.
uint32_t record_size(WorkArea* a) {
  int size = a->driver->RecSize(a->area);
  return size > 0 ? uint32_t(size) : 0;
}

void set_found(uint8_t index, int flag) {
  if (WorkArea* a = area_at(index)) a->found = flag ? 1 : 0;
}

// PACK and REINDEX replace what other processes may hold open: only an
// area opened for itself may.
WorkArea* exclusive_table(uint8_t index) {
  WorkArea* a = area_table(index);
  // adp_open sets this to 'S' or 'E', and to 'E' whenever the network setting is 0. area_error
  // does not return, so a pointer that leaves this function belongs to an exclusive table.
  if (a->shareMode != 'E') area_error(kErrNotExclusive, index);
  return a;
}

// The area arrives as a designator and must be resolved to an index first. The exclusive check
// runs before the driver's Pack, so a refused PACK leaves the table as it was.
void pack(const uint8_t* designator, const uint8_t*, char) {
  uint8_t index = area_resolve(designator);
  exclusive_table(index)->driver->Pack(index);
}

void reindex(uint8_t index) { exclusive_table(index)->driver->Reindex(index); }

// The area's program lock: one at a time, so the old one goes first.
int lock_with(uint8_t index, char kind, int64_t record) {
  // The answer is the reverse of the driver's: the driver gives 0 for a refused lock, while this
  // function returns 1 for refused and 0 for granted.
  WorkArea* a = area_table(index);
  WeldDriver* driver = a->driver;
  // The record of the old lock is cleared before the new one is requested, so a refusal leaves the
  // area marked as unlocked. An area holding record 5 that is refused record 9 ends with lockKind
  // 'N' and lockedRecord 0, and record 5 is no longer held.
  if (a->lockKind != 'N') {
    driver->Unlock(index);
    a->lockKind = 'N';
    a->lockedRecord = 0;
  }
  int locked = kind == 'F' ? driver->LockFile(index) : driver->LockRecord(index, int32_t(record));
  if (locked == 0) return 1;
  // Written only once the driver has granted the lock. A file lock names no record, so
  // lockedRecord is 0 for kind 'F'.
  a->lockKind = kind;
  a->lockedRecord = kind == 'R' ? record : 0;
  a->lockOffset = 0;
  a->lockLength = 0;
  return 0;
}

int lock_file(uint8_t index) { return lock_with(index, 'F', 0); }
int lock_record(uint8_t index, int64_t record) { return lock_with(index, 'R', record); }
void unlock(uint8_t index) { area_table(index)->driver->Unlock(index); }

constexpr AreaMethods make_adapter_methods() {
  // Starting from a complete table means a slot not assigned below keeps its kStopGapMethods entry
  // instead of being left unset.
  AreaMethods m = kStopGapMethods;
  m.Init = adapter_init;
  m.Open = adp_open_slot;
  m.CreateFromArrays = adp_create_arrays;
  m.Flush = flush;
  m.Close = adp_close;
  m.Pack = pack;
  m.Zap = zap;
  m.GoPhantom = adp_gophantom;
  m.CurrentOrder = adp_current_order;
  m.SetOrder = adp_set_order;
  m.SetOrderNumber = adp_set_order_number;
  m.FieldGet = adp_fieldget;
  m.FieldPut = adp_fieldput;
  m.GoTop = adp_gotop;
  m.GoBottom = adp_gobottom;
  m.GotoRec = adp_gotorec;
  m.SkipNext = adp_skipnext;
  m.SkipPrev = adp_skipprev;
  m.AppendBlank = adp_append_blank;
  m.Delete = delete_record;
  m.Recall = recall;
  m.Deleted = deleted;
  m.SkipFiltered = adp_skipfiltered;
  m.LockFile = lock_file;
  m.LockRecord = lock_record;
  m.Unlock = unlock;
  m.Seek = adp_seek;
  m.Replace = adp_replace;
  m.OpenIndex = adp_open_index;
  m.CreateIndex = adp_create_index;
  // OrderTag and OrderName share one function, so both give the driver's OrderName.
  m.OrderTag = order_name;
  m.OrderCount = order_count;
  m.SyncOrder = sync_order;
  m.CloseOrders = close_orders;
  m.ZapOrders = zap_orders;
  m.Reindex = reindex;
  m.OrderKey = order_key;
  m.OrderFor = order_for;
  m.OrderName = order_name;
  m.OrderFile = order_file;
  m.Eof = eof_flag;
  m.Bof = bof_flag;
  m.Found = found_flag;
  m.SetEof = set_eof;
  m.SetBof = set_bof;
  m.SetFound = set_found;
  m.UniqueViolation = unique_violation;
  m.RecCount = record_count;
  m.RecNo = record_number;
  m.RecSize = record_size;
  m.CopyStructure = adp_copy_structure;
  m.CopyStructureExtended = adp_copy_structure_extended;
  m.CreateStructure = adp_create_structure;
  m.CreateFrom = adp_create_from;
  return m;
}

// Built at compile time, so the table is ready before any static initialiser runs, and the
// reference adapter_methods returns stays valid for the whole run.
constexpr AreaMethods kAdapterMethods = make_adapter_methods();

}  // namespace

const AreaMethods& adapter_methods() { return kAdapterMethods; }
