// The names of the AreaMethods slots and their stop-gaps.
#include "data/areas/area_methods.h"

#include "vm/run_error.h"

namespace {

// Names the slots of a work area's method table and tells which still hold stop-gaps. Everything
// expands from one slot list, whose numbers must run in list order because the names are indexed
// by position.
constexpr const char* kSlotNames[] = {
#define ZEP_AREA_SLOT_NAME(number, name, result, parameters) "AreaMethods::" #name,
    ZEP_AREA_METHOD_SLOTS(ZEP_AREA_SLOT_NAME)
#undef ZEP_AREA_SLOT_NAME
};
static_assert(sizeof kSlotNames / sizeof kSlotNames[0] == kAreaSlots, "a name for every slot");

}  // namespace

const char* area_slot_name(int slot) { return slot >= 0 && slot < kAreaSlots ? kSlotNames[slot] : ""; }

void area_slot_stopgap(int slot) { rt_error_text(kErrInternal, area_slot_name(slot)); }

bool area_slot_is_stopgap(const AreaMethods& methods, int slot) {
  switch (slot) {
// Each case compares the slot's function pointer with the one in the all-stop-gap table.
#define ZEP_AREA_SLOT_CASE(number, name, result, parameters) \
  case number: return methods.name == kStopGapMethods.name;
    ZEP_AREA_METHOD_SLOTS(ZEP_AREA_SLOT_CASE)
#undef ZEP_AREA_SLOT_CASE
    default: return false;
  }
}
