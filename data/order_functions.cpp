// INDEXKEY, INDEXFOR, INDEXALIAS and INDEXORD: the orders of an area as texts and numbers.
#include "data/order_functions.h"

#include <cstring>

#include "compiler/core/le_bytes.h"
#include "data/areas/area_methods.h"
#include "data/areas/area_table.h"
#include "data/areas/designators.h"
#include "vm/argument_load.h"
#include "vm/operand_access.h"
#include "vm/stack_results.h"
#include "vm/value.h"

namespace {

// The area that argument i names (absent: the current one), or 255 when
// it holds no table.
uint8_t area_argument(const VmWord* words, uint32_t i) {
  areas_init();
  if (callflags_count(words[0]) < i || word_item(words[i]) == nullptr) {
    uint8_t current = areas().currentArea;
    return area_at(current) != nullptr ? current : kNoArea;
  }
  if (!callflags_immediate(words[0], i - 1)) return area_getareax(word_item(words[i]));
  // An immediate number, as the item the resolver reads.
  uint8_t item[9] = {kTagDouble};
  double n = double(int32_t(words[i]));
  std::memcpy(item + 1, &n, sizeof n);
  return area_getareax(item);
}

// Order argument 1 (1-based, `absent` when not given) as a 0-based slot.
int order_argument(const VmWord* words, int64_t absent) {
  int64_t n = callflags_count(words[0]) >= 1 ? arg_int(words, 1, absent) : absent;
  return n < 1 || n > kOrdersPerArea ? -1 : int(n - 1);
}

// The text an order slot gives for order argument 1 in the area of argument
// `areaArg`; the empty text for no table or no such order.
template <typename Slot>
VmWord push_order_text(const VmWord* words, uint32_t areaArg, int64_t defaultOrder, Slot slot) {
  uint8_t index = area_argument(words, areaArg);
  WorkArea* a = area_at(index);
  if (a == nullptr) {
    stk_pushstr("");
    return 0;
  }
  int order = order_argument(words, defaultOrder < 0 ? a->methods->CurrentOrder(a) : defaultOrder);
  stk_pushstr(order < 0 ? "" : (a->methods->*slot)(index, order));
  return 0;
}

}  // namespace

VmWord indexkey_fn(const VmWord* words) { return push_order_text(words, 2, -1, &AreaMethods::OrderKey); }

VmWord indexfor_fn(const VmWord* words) { return push_order_text(words, 2, 1, &AreaMethods::OrderFor); }

VmWord indexalias_fn(const VmWord* words) {
  bool file = false;
  if (callflags_count(words[0]) >= 3) {
    uint8_t flag = 0;
    prm_getlog(word_item(words[3]), &flag);
    file = flag != 0;
  }
  return push_order_text(words, 2, 1, file ? &AreaMethods::OrderFile : &AreaMethods::OrderName);
}

VmWord indexord_fn(const VmWord* words) {
  WorkArea* a = area_at(area_argument(words, 1));
  stk_pushnum(a != nullptr ? a->methods->CurrentOrder(a) : 0);
  return 0;
}
