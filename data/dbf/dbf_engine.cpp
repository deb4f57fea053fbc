// The DBF engine's table of operations and the slots that read or set one field of the area.
#include "data/dbf/dbf_engine.h"

#include "data/areas/area_methods.h"
#include "data/areas/area_table.h"
#include "data/dbf/dbf_orders.h"
#include "data/dbf/dbf_table.h"
#include "data/dbf/memo_file.h"
#include "data/dbf/read_ahead.h"
#include "data/dbf/table_locks.h"
#include "data/index/page_cache.h"
#include "vm/set_settings.h"

namespace {

// Lets dbf_init do its work once per run: the first call sets it, later calls return at once, and
// dbf_reset clears it.
bool initialised = false;

// The first use of the work areas in a run starts the index page cache's
// clock; the cache takes its buffers at the first page an order reads.
void dbf_init() {
  if (initialised) return;
  initialised = true;
  pc_reset_clock();
}

int current_order(WorkArea* a) { return a->controllingOrder; }

// Only stores the number, which must fit a byte. It neither checks that such an order is open nor
// positions that order at the current record.
void set_order_number(uint8_t index, int order) {
  if (WorkArea* a = area_at(index)) a->controllingOrder = uint8_t(order);
}

// The three readers dereference the area they are given, so the caller must pass a real one. The
// setters below take an area index instead and do nothing when that slot is empty.
int eof_flag(WorkArea* a) { return a->eof; }
int bof_flag(WorkArea* a) { return a->bof; }
int found_flag(WorkArea* a) { return a->found; }

// Any non-zero flag is stored as 1, so 5 reads back as 1. Neither the record pointer nor the other
// flags move with it.
void set_eof(uint8_t index, int flag) {
  if (WorkArea* a = area_at(index)) a->eof = flag ? 1 : 0;
}
void set_bof(uint8_t index, int flag) {
  if (WorkArea* a = area_at(index)) a->bof = flag ? 1 : 0;
}
void set_found(uint8_t index, int flag) {
  if (WorkArea* a = area_at(index)) a->found = flag ? 1 : 0;
}

// An empty slot answers 0, the same as an area with no violation.
int unique_violation(uint8_t index) {
  WorkArea* a = area_at(index);
  return a != nullptr ? a->uniqueViolation : 0;
}

// Another process may have appended to a shared table.
int64_t record_count(uint8_t index) {
  WorkArea* a = area_at(index);
  if (a == nullptr) return 0;
  // The refresh has to come before the count is read; an exclusive area answers from the header in
  // memory without asking the file.
  if (area_shared(a)) dbf_refresh_header(a);
  return a->header.recordCount;
}

int64_t record_number(WorkArea* a) { return a->recordNumber; }
// The deletion byte is counted too: fields of 10 and 8 bytes give 19.
uint32_t record_size(WorkArea* a) { return a->header.recordLength; }

// Starts from a copy of the stop-gap table, so a slot not assigned here keeps its stop-gap entry
// instead of being null.
constexpr AreaMethods make_dbf_methods() {
  AreaMethods m = kStopGapMethods;
  m.Init = dbf_init;
  m.Open = dbf_open;
  m.CreateFromArrays = dbf_create_arrays;
  m.Flush = dbf_flush;
  m.Close = dbf_close;
  m.Pack = dbf_pack;
  m.Zap = dbf_zap;
  m.GoPhantom = dbf_gophantom;
  m.CurrentOrder = current_order;
  m.SetOrder = dbf_set_order;
  m.SetOrderNumber = set_order_number;
  m.FieldGet = dbf_fieldget;
  m.FieldPut = dbf_fieldput;
  m.GoTop = dbf_gotop;
  m.GoBottom = dbf_gobottom;
  m.GotoRec = dbf_gotorec;
  m.SkipNext = dbf_skipnext;
  m.SkipPrev = dbf_skipprev;
  m.AppendBlank = dbf_append_blank;
  m.Delete = dbf_delete;
  m.Recall = dbf_recall;
  m.Deleted = dbf_deleted;
  m.SkipFiltered = dbf_skipfiltered;
  m.LockFile = dbf_lock_file;
  m.LockRecord = dbf_lock_record;
  m.Unlock = dbf_unlock;
  m.Seek = dbf_seek;
  m.Replace = dbf_replace;
  m.OpenIndex = dbf_open_index;
  m.CreateIndex = dbf_create_index;
  m.OrderTag = dbf_order_tag;
  m.OrderCount = dbf_order_count;
  m.SyncOrder = dbf_sync_order;
  m.CloseOrders = dbf_close_orders;
  m.ZapOrders = dbf_zap_orders;
  m.Reindex = dbf_reindex;
  m.OrderKey = dbf_order_key;
  m.OrderFor = dbf_order_for;
  m.OrderName = dbf_order_name;
  m.OrderFile = dbf_order_file;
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
  m.CopyStructure = dbf_copy_structure;
  m.CopyStructureExtended = dbf_copy_structure_extended;
  m.CreateStructure = dbf_create_structure;
  m.CreateFrom = dbf_create_from;
  return m;
}

// Built at compile time, so the table is complete before any static initialiser could ask for it.
constexpr AreaMethods kDbfMethods = make_dbf_methods();

}  // namespace

// The reference stays valid for the whole program, so an open area can keep a pointer to the
// table.
const AreaMethods& dbf_methods() { return kDbfMethods; }

void dbf_reset() {
  readahead_reset();
  memo_forget();
  pc_reset();
  table_locks_reset();
  // Without this the next run's dbf_init would return early and leave the page cache's clock as it
  // was.
  initialised = false;
}
