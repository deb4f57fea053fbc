// Opening an area's orders from existing index files, the search for a file open elsewhere, and closing them.
#include <cstdio>
#include <new>
#include <string>

#include "base/arena.h"
#include "base/file_name_rules.h"
#include "base/file_table.h"
#include "base/os_error.h"
#include "base/os_time.h"
#include "data/areas/area_methods.h"
#include "data/areas/deferred_error.h"
#include "data/areas/area_table.h"
#include "data/dbf/dbf_orders.h"
#include "data/dbf/dbf_table.h"
#include "data/dbf/read_ahead.h"
#include "data/dbf/table_locks.h"
#include "data/index/index_build.h"
#include "data/index/index_file.h"
#include "vm/code_blocks.h"
#include "vm/run_error.h"
#include "vm/set_settings.h"
#include "vm/timeout.h"

namespace {

constexpr int kErrBlockRegistry = 90;
constexpr int kErrCannotDelete = 64;
// An order needs at least this much of the arena's largest free block.
constexpr uint32_t kOrderParagraphs = 18;

// Everything of an order that never entered its slot, or left it.
void release(DbfOrder* order) {
  ixb_abandon_for(*order);
  cob_free(order->keyBlock);
  cob_free(order->forBlock);
  if (order->keyCode.object != nullptr) mac_release(order->keyCode);
  if (order->forCode.object != nullptr) mac_release(order->forCode);
  void* block = order->block;
  order->~DbfOrder();
  arena_free(block);
}

// A text of the file compiled into a registered block; the object stays
// with the order for as long as its block lives.
int32_t register_text(DbfOrder& order, const std::string& text, MacroObject& code) {
  code = mac_compile(text.data(), uint32_t(text.size()));
  if (code.object == nullptr) {
    fh_close(order.handle);
    release(&order);
    mac_error(kErrMacro);
  }
  int32_t block = cob_register(code.object);
  if (block == kNoBlock) order_raise(order, kErrBlockRegistry);
  return block;
}

int free_slot(const WorkArea* a) {
  for (int i = 0; i < kOrdersPerArea; ++i)
    if (a->orders[i] == nullptr) return i;
  return -1;
}

// A file that another holder keeps for itself is tried again this many
// times, this far apart, before it counts as not available (130).
constexpr int kOpenRetries = 20;
constexpr int64_t kOpenRetryPauseMs = 1000;
constexpr int kSessionOver = -2;

// fh_open_plain, waiting while another holder keeps the file to itself;
// kSessionOver when the session ends first.
int open_waiting(const std::string& file, const char* mode) {
  for (int retry = 0;; ++retry) {
    int handle = fh_open_plain(file.c_str(), mode);
    if (handle >= 0 || fh_error() != os::kSharingViolation || retry == kOpenRetries) return handle;
    if (tmo_remaining_ms() <= kOpenRetryPauseMs) return kSessionOver;
    os::sleep_ms(kOpenRetryPauseMs);
  }
}

// The order of the named file for slot *slot, its file open; or, when it
// is to be built, its handle the old file held for this process alone
// while the new one is made (-1 when there is none) and *build set. Null
// with the error deferred, every text of the name gone before it is raised.
DbfOrder* new_order(WorkArea* a, std::string_view name, const uint8_t* key, bool replace, int* slot, bool* build) {
  std::string file, base;
  if (!fname_defext(name, "otx", file, &base))
    return error_defer(replace ? kIdxErrCannotCreate : kErrIndexNotFound, name), nullptr;
  file = fpath_samedir(a->fileName.Text(), file);
  if (idx_find_open(file) >= 0) return error_defer(kErrIndexInUse, base), nullptr;
  *slot = free_slot(a);
  if (*slot < 0) return error_defer(kErrTooManyOrders, base), nullptr;
  if (arena_bigpara() < kOrderParagraphs) return error_defer(kErrNoMemory, ""), nullptr;

  const char* mode = set_settings().network != 0 ? "rws" : "rw";
  int handle = kNoFile;
  *build = replace;
  if (replace) {
    // A file another holder has open is never replaced under it.
    handle = fh_open_plain(file.c_str(), "rw");
    if (handle < 0) return error_defer(kErrCannotDelete, base), nullptr;
    if (handle == 0) handle = kNoFile;
  } else {
    handle = open_waiting(file, mode);
    if (handle == kSessionOver) return error_defer(kErrInterrupted, "Session Timed Out"), nullptr;
    if (handle == 0 && key != nullptr) {
      *build = true;
      handle = kNoFile;
    } else if (handle == 0) {
      return error_defer(kErrIndexNotFound, base), nullptr;
    } else if (handle < 0) {
      return error_defer(kErrIndexUnavailable, base), nullptr;
    }
  }

  void* block = nullptr;
  void* memory = arena_alloc_aligned(sizeof(DbfOrder), &block);
  if (memory == nullptr) {
    fh_close(handle);
    return error_defer(kErrNoMemory, ""), nullptr;
  }
  DbfOrder* order = new (memory) DbfOrder();
  order->block = block;
  order->fileName = std::move(file);
  order->orderName = std::move(base);
  order->handle = handle;
  order->openMode = mode;
  return order;
}

}  // namespace

void order_raise(DbfOrder& order, int code) {
  if (order.entered) rt_error_text(code, order.orderName.c_str());
  // An order that fails while it is being opened leaves nothing behind.
  char name[kDefaultExtNameMax + 1];
  std::snprintf(name, sizeof name, "%s", order.orderName.c_str());
  if (order.handle != kNoFile) fh_close(order.handle);
  release(&order);
  rt_error_text(code, name);
}

DbfOrder* dbf_order(WorkArea* a, int slot) {
  if (a == nullptr || slot < 0 || slot >= kOrdersPerArea) return nullptr;
  return static_cast<DbfOrder*>(a->orders[slot]);
}

DbfOrder* dbf_controlling(WorkArea* a) {
  return a->controllingOrder == 0 ? nullptr : dbf_order(a, a->controllingOrder - 1);
}

int idx_find_open(std::string_view name) {
  os::FileId id;
  if (!os::name_id(name, &id)) return -1;
  for (int i = 0; i < kWorkAreas; ++i) {
    WorkArea* a = area_at(uint8_t(i));
    if (a == nullptr || a->engine != kEngineDbf) continue;
    for (int s = 0; s < kOrdersPerArea; ++s)
      if (DbfOrder* o = dbf_order(a, s); o != nullptr && o->fileId == id) return i;
  }
  return -1;
}

namespace {

int open_order(WorkArea* a, std::string_view name, const uint8_t* key, const uint8_t* condition, bool unique,
               bool replace) {
  int slot = -1;
  bool build = false;
  DbfOrder* order = new_order(a, name, key, replace, &slot, &build);
  if (order == nullptr) {
    error_raise_deferred();
    return -1;
  }
  order->area = a->area;
  order->slot = uint8_t(slot);
  order->sharedLocking = area_shared(a);
  order->hooks = &kDbfOrderHooks;
  order->context = order;
  order->owner = a;
  // A built order is read back from its new file like any other, its key
  // and FOR expressions compiled from the texts every later opening reads.
  // A shared table is read under its file lock, so no record changes under
  // the build; when the lock cannot be had there is no order, and NETERR.
  if (build && area_shared(a)) {
    bool locked = build_lock_begin(a);
    set_settings().netError = locked ? 0 : 1;
    if (!locked) {
      if (order->handle != kNoFile) fh_close(order->handle);
      release(order);
      return -1;
    }
    order_build(a, *order, key, condition, unique);
    build_lock_end(a);
  } else if (build) {
    order_build(a, *order, key, condition, unique);
  } else {
    idx_read_header(*order);
  }
  fh_file_id(order->handle, &order->fileId);
  order->keyBlock = register_text(*order, order->keyText, order->keyCode);
  if (!order->forText.empty()) order->forBlock = register_text(*order, order->forText, order->forCode);
  if (unique && order->header.unique == 0) order_raise(*order, kErrNotUnique);

  // The key of the current record tells what kind of keys the file must
  // hold; a key of another length than the file's is sized to it.
  IndexKey probe;
  idx_eval_key(a, *order, probe);
  if (!idx_signature_fits(order->header.signature, probe.kind)) order_raise(*order, kIdxErrOldFormat);
  order->keyKind = probe.kind;

  order->entered = true;
  a->orders[slot] = order;
  ++a->ordersOpen;
  readahead_off(a->area);
  if (build) a->methods->GoTop(a->area);
  return slot;
}

}  // namespace

int idx_open(WorkArea* a, std::string_view name, const uint8_t* key, const uint8_t* condition, bool unique) {
  return open_order(a, name, key, condition, unique, false);
}

int idx_create(WorkArea* a, std::string_view name, const uint8_t* key, const uint8_t* condition, bool unique) {
  return open_order(a, name, key, condition, unique, true);
}

void idx_close_all(WorkArea* a) {
  a->controllingOrder = 0;
  a->ordersOpen = 0;
  for (IndexOrder*& slot : a->orders) {
    DbfOrder* order = static_cast<DbfOrder*>(slot);
    if (order == nullptr) continue;
    // The slot is empty before the close can fail, so no order is closed
    // twice.
    slot = nullptr;
    idx_close(*order);
    release(order);
  }
}

int dbf_open_index(uint8_t index, const char* file, uint32_t fileLength, const uint8_t* key,
                   const uint8_t* condition, const uint8_t* unique) {
  WorkArea* a = area_table(index);
  return idx_open(a, std::string_view(file, fileLength), key, condition, unique != nullptr && *unique != 0);
}

void dbf_close_orders(uint8_t index) {
  WorkArea* a = area_at(index);
  if (a == nullptr) return;
  // The table gets the changes its orders describe first, so they close
  // clean.
  dbf_flush(index);
  idx_close_all(a);
}
