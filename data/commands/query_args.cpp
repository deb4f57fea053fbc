// The area and number arguments of the query functions.
#include "data/commands/query_args.h"

#include "data/areas/area_table.h"
#include "data/areas/designators.h"
#include "vm/argument_load.h"
#include "vm/operand_access.h"
#include "vm/value_register.h"

// Both helpers compare the 1-based index with the CallFlags count before they read the argument,
// so one not passed falls back to the current area or the caller's default.
WorkArea* query_area(const VmWord* words, uint32_t i) {
  uint8_t room[kImmediateItemSize];
  const uint8_t* item = callflags_count(words[0]) >= i ? arg_item(words, i, room) : nullptr;
  if (item != nullptr) prm_load(item);
  if (item == nullptr || value_reg().type == kTagNil) return area_current();
  return area_at(area_getareax(item));
}

// With two arguments passed, i = 3 returns absent and words[3] is not read.
int64_t query_number(const VmWord* words, uint32_t i, int64_t absent) {
  if (callflags_count(words[0]) < i) return absent;
  return arg_int(words, i, absent);
}
