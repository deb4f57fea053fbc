// Orders made anew: built from every record for INDEX ON, an index file opened with a key it does not hold yet and REINDEX, and emptied by ZAP.
//
// A build reads the table in record-number order, deleted records and
// those a filter hides included, and evaluates the key and FOR condition
// of each record as the order will keep them. The file it writes takes the
// index's name only once complete (index_build.h), so a build that fails
// or is stopped leaves the old file, or no file, as it was. While the
// records are read the area steps through its share of the read-ahead
// buffer, taken with the smaller probe a build allows.
#include <string_view>

#include "data/areas/area_methods.h"
#include "data/areas/area_table.h"
#include "data/dbf/dbf_orders.h"
#include "data/dbf/dbf_table.h"
#include "data/dbf/read_ahead.h"
#include "data/index/index_build.h"
#include "data/index/index_file.h"
#include "vm/code_blocks.h"
#include "vm/run_error.h"
#include "vm/set_settings.h"

namespace {

constexpr int kErrBlockRegistry = 90;
constexpr int kErrNotExclusive = 79;

// Record `record` made current for the build: a step inside the window, or
// the window read from that record on.
void go_record(void* context, uint32_t record) {
  WorkArea* a = static_cast<WorkArea*>(context);
  int64_t n = record;
  a->bof = 0;
  a->eof = 0;
  if (a->windowBytes > 0 && n >= a->windowFirst && n <= a->windowLast && !area_shared(a)) {
    a->recordNumber = n;
    record_at(a, a->windowStart + (n - a->windowFirst) * a->header.recordLength);
    return;
  }
  window_write(a);
  window_read(a, n);
}

void release_memory(void*) { readahead_off_all(); }

// The records of the area as a build reads them, and the read-ahead share
// it reads them through for as long as it lives.
class BuildScan {
 public:
  explicit BuildScan(WorkArea* a) {
    if (area_shared(a)) dbf_refresh_header(a);
    readahead_for_build(true);
    readahead_join(a);
    source_.context = a;
    source_.recordCount = a->header.recordCount;
    source_.go_record = go_record;
    source_.release_memory = release_memory;
  }
  ~BuildScan() { readahead_for_build(false); }
  BuildScan(const BuildScan&) = delete;
  BuildScan& operator=(const BuildScan&) = delete;

  const IndexBuildSource& source() const { return source_; }

 private:
  IndexBuildSource source_;
};

int32_t register_clause(DbfOrder& order, const uint8_t* object) {
  int32_t block = cob_register(object);
  if (block == kNoBlock) order_raise(order, kErrBlockRegistry);
  return block;
}

}  // namespace

void order_build(WorkArea* a, DbfOrder& order, const uint8_t* key, const uint8_t* condition, bool unique) {
  order.keyBlock = register_clause(order, key);
  if (condition != nullptr) order.forBlock = register_clause(order, condition);
  order.keyText = cob_source(order.keyBlock);
  order.forText = order.forBlock == kNoBlock ? "" : cob_source(order.forBlock);
  // The file keeps the key as text: a key without one could not be read back.
  if (order.keyText.empty()) order_raise(order, kIdxErrCorruptHeader);
  // The current record's key tells the kind and length of every key.
  uint32_t length = 0;
  IndexKeyKind kind = idx_probe_key(order, &length);
  if (length < uint32_t(kOtxMinKeyLength) || length > uint32_t(kOtxMaxKeyLength))
    order_raise(order, kIdxErrKeyLength);
  order.header = OtxHeader();
  order.header.signature = idx_signature_for(kind);
  order.header.keyLength = uint8_t(length);
  order.keyKind = kind;
  {
    BuildScan scan(a);
    ixb_build(order, unique || set_settings().IsOn(kSetUnique), scan.source());
  }
  // The order runs on the texts of its file from now on, like every order
  // opened from an existing file.
  cob_free(order.keyBlock);
  cob_free(order.forBlock);
  order.keyBlock = kNoBlock;
  order.forBlock = kNoBlock;
}

void idx_rebuild_all(WorkArea* a) {
  {
    BuildScan scan(a);
    for (int s = 0; s < kOrdersPerArea; ++s) {
      DbfOrder* order = dbf_order(a, s);
      if (order == nullptr) continue;
      ixb_build(*order, order->header.unique != 0, scan.source());
      // A file marked to be rebuilt is whole again.
      order->changing = false;
    }
  }
  dbf_gotorec(1, a->area);
  if (DbfOrder* controlling = dbf_controlling(a)) idx_sync(a, *controlling);
}

void idx_zap_all(WorkArea* a) {
  for (int s = 0; s < kOrdersPerArea; ++s)
    if (DbfOrder* order = dbf_order(a, s)) idx_zap(*order);
}

int dbf_create_index(uint8_t index, const char* file, const char* name, const uint8_t* key,
                     const uint8_t* condition, char option) {
  WorkArea* a = area_table(index);
  // INDEX ON with a TAG alone makes the tag's file in the table's directory.
  std::string_view target = file != nullptr && *file ? file : (name != nullptr ? name : "");
  if (target.empty()) rt_error(kErrParamType);
  return idx_create(a, target, key, condition, option == 'U');
}

void dbf_zap_orders(uint8_t index) {
  if (WorkArea* a = area_at(index)) idx_zap_all(a);
}

void dbf_reindex(uint8_t index) {
  WorkArea* a = area_table(index);
  // A file another process may hold open is never replaced under it.
  if (a->shareMode != 'E') area_error(kErrNotExclusive, index);
  idx_rebuild_all(a);
}
