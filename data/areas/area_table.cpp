// The area table and its searches.
#include "data/areas/area_table.h"

#include <cstring>

#include "base/file_table.h"
#include "base/text.h"
#include "data/dbf/dbf_engine.h"
#include "data/drivers/driver_adapter.h"
#include "data/areas/area_methods.h"
#include "vm/code_blocks.h"
#include "vm/run_error.h"

namespace {

// The area lookups read one static table of pointers, in which a null slot is an empty area. Setup
// runs once per run, until a reset clears the flag. The filter test borrows the current area while
// its block runs and then puts it back. Starting an area's links and freeing its blocks work on
// the area passed in and leave its slot alone.
constexpr int kErrNoFreeArea = 22;

AreaTable table = {};

}  // namespace

AreaTable& areas() { return table; }

void areas_init() {
  if (table.initialised) return;
  table.currentArea = 0;
  for (WorkArea*& slot : table.areaTable) slot = nullptr;
  table.tmpSelectCount = 0;
  dbf_methods().Init();
  adapter_methods().Init();
  // The flag is set last, so a setup that does not get through both Init calls is done again from
  // the start.
  table.initialised = true;
}

bool areas_initialised() { return table.initialised; }

void areas_reset() {
  table = AreaTable{};
  dbf_reset();
}

WorkArea* area_at(uint8_t index) { return index < kWorkAreas ? table.areaTable[index] : nullptr; }

WorkArea* area_current() { return area_at(table.currentArea); }

uint8_t area_first_free() {
  for (int i = 0; i < kWorkAreas; ++i) {
    if (table.areaTable[i] == nullptr) {
      table.lastFreeArea = uint8_t(i);
      return uint8_t(i);
    }
  }
  rt_error(kErrNoFreeArea);
}

WorkArea* area_table(uint8_t index) {
  WorkArea* a = area_at(index);
  if (a == nullptr) rt_error(kErrNoTable);
  return a;
}

uint8_t alias_find(const char* text, size_t length) {
  char alias[kAliasMax + 1];
  // Longer text is cut, not refused: "CUSTOMERS_OLD" is sought as "CUSTOMERS_".
  size_t n = length < size_t(kAliasMax) ? length : size_t(kAliasMax);
  std::memcpy(alias, text, n);
  alias[n] = 0;
  mem_upper(alias, n);
  for (int i = 0; i < kWorkAreas; ++i) {
    const WorkArea* a = table.areaTable[i];
    // The lengths must agree first, or "CUST" would match an area named "CUSTOMER".
    if (a != nullptr && std::strlen(a->alias) == n && std::memcmp(a->alias, alias, n) == 0) return uint8_t(i);
  }
  return kNoArea;
}

AreaField* area_field(WorkArea* a, const char* name) {
  for (int32_t i = 0; i < a->fieldCount; ++i)
    if (std::strcmp(a->fields[i].name, name) == 0) return &a->fields[i];
  return nullptr;
}

bool area_filter_holds(WorkArea* a) {
  if (a->filter == kNoBlock) return true;
  uint8_t saved = table.currentArea;
  table.currentArea = a->area;
  bool holds = cob_test(a->filter);
  table.currentArea = saved;
  return holds;
}

void area_start_state(WorkArea* a) {
  a->handle = kNoFile;
  a->memoHandle = kNoFile;
  a->filter = kNoBlock;
  // Zero cannot mark an unused link, because 0 is the index of the first area.
  for (uint8_t& child : a->relationChildren) child = kNoArea;
  for (int32_t& key : a->relationKeys) key = kNoBlock;
  a->locateFor = kNoBlock;
  a->locateWhile = kNoBlock;
  a->lockKind = 'N';
}

void area_free_blocks(WorkArea* a) {
  // The fields keep their old handles afterwards, so the area must not use or free these blocks
  // again.
  cob_free(a->filter);
  cob_free(a->locateFor);
  cob_free(a->locateWhile);
  for (int32_t key : a->relationKeys) cob_free(key);
}

void area_error(int code, uint8_t area) {
  // area_at is used here because area_table would replace the caller's error with error 42 when
  // the slot is empty.
  const WorkArea* a = area_at(area);
  rt_error_text(code, a != nullptr ? a->alias : "");
}
