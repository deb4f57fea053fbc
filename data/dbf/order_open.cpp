// Opening an area's orders from existing index files, the search for a file open elsewhere, and closing them.
#include <new>
#include <string>

#include "base/arena.h"
#include "base/file_name_rules.h"
#include "base/file_table.h"
#include "base/os_error.h"
#include "data/areas/area_table.h"
#include "data/dbf/dbf_orders.h"
#include "data/dbf/dbf_table.h"
#include "data/dbf/read_ahead.h"
#include "data/index/index_file.h"
#include "vm/code_blocks.h"
#include "vm/run_error.h"
#include "vm/set_settings.h"

namespace {

constexpr int kErrBlockRegistry = 90;
// An order needs at least this much of the arena's largest free block.
constexpr uint32_t kOrderParagraphs = 18;

[[noreturn]] void order_error(int code, const std::string& name) { rt_error_text(code, name.c_str()); }

// A text of the file compiled into a registered block; the object stays
// with the order for as long as its block lives.
int32_t register_text(DbfOrder& order, const std::string& text, MacroObject& code) {
  code = mac_compile(text.data(), uint32_t(text.size()));
  if (code.object == nullptr) {
    fh_close(order.handle);
    order.handle = kNoFile;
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

void release(DbfOrder* order) {
  cob_free(order->keyBlock);
  cob_free(order->forBlock);
  if (order->keyCode.object != nullptr) mac_release(order->keyCode);
  if (order->forCode.object != nullptr) mac_release(order->forCode);
  order->~DbfOrder();
  arena_free(order);
}

}  // namespace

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

int idx_open(WorkArea* a, std::string_view name, const uint8_t* key, const uint8_t*, bool unique) {
  std::string file, base;
  if (!fname_defext(name, "otx", file, &base)) order_error(kErrIndexNotFound, std::string(name));
  file = fpath_samedir(a->fileName.Text(), file);
  if (idx_find_open(file) >= 0) order_error(kErrIndexInUse, base);
  int slot = free_slot(a);
  if (slot < 0) order_error(kErrTooManyOrders, base);
  if (arena_bigpara() < kOrderParagraphs) rt_error(kErrNoMemory);

  SetSettings& settings = set_settings();
  int handle = fh_open_plain(file.c_str(), settings.network != 0 ? "rws" : "rw");
  if (handle == 0) {
    // Building the missing file from its KEY clause is the index build's.
    if (key != nullptr) rt_error_text(kErrInternal, "index build");
    order_error(kErrIndexNotFound, base);
  }
  if (handle < 0) order_error(kErrIndexUnavailable, base);

  void* memory = arena_alloc(sizeof(DbfOrder));
  if (memory == nullptr) {
    fh_close(handle);
    rt_error(kErrNoMemory);
  }
  DbfOrder* order = new (memory) DbfOrder();
  order->fileName = file;
  order->orderName = base;
  order->handle = handle;
  order->openMode = settings.network != 0 ? "rws" : "rw";
  order->area = a->area;
  order->slot = uint8_t(slot);
  order->sharedLocking = dbf_shared(a);
  order->hooks = &kDbfOrderHooks;
  order->context = order;
  order->owner = a;
  fh_file_id(handle, &order->fileId);
  idx_read_header(*order);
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
  return slot;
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
  if (WorkArea* a = area_at(index)) idx_close_all(a);
}
