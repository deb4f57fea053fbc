// The area table and its searches.
#include "data/areas/area_table.h"

#include <cstring>

#include "base/text.h"
#include "data/dbf/dbf_engine.h"
#include "data/drivers/driver_adapter.h"
#include "data/areas/area_methods.h"
#include "vm/run_error.h"

namespace {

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
  size_t n = length < size_t(kAliasMax) ? length : size_t(kAliasMax);
  std::memcpy(alias, text, n);
  alias[n] = 0;
  mem_upper(alias, n);
  for (int i = 0; i < kWorkAreas; ++i) {
    const WorkArea* a = table.areaTable[i];
    if (a != nullptr && std::strlen(a->alias) == n && std::memcmp(a->alias, alias, n) == 0) return uint8_t(i);
  }
  return kNoArea;
}

void area_error(int code, uint8_t area) {
  const WorkArea* a = area_at(area);
  rt_error_text(code, a != nullptr ? a->alias : "");
}
