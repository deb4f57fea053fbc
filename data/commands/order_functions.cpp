// INDEXKEY, INDEXFOR, INDEXALIAS and INDEXORD: the orders of an area as texts and numbers.
#include "data/commands/order_functions.h"

#include "data/areas/area_methods.h"
#include "data/areas/work_area.h"
#include "data/commands/query_args.h"
#include "vm/operand_access.h"
#include "vm/stack_results.h"

namespace {

// The text an order slot gives for order argument 1 (`absent` when not
// given; 0 the controlling order) in the area of argument `areaArg`; the
// empty text for no table or no such order.
template <typename Slot>
VmWord push_order_text(const VmWord* words, uint32_t areaArg, int64_t absent, Slot slot) {
  WorkArea* a = query_area(words, areaArg);
  if (a == nullptr) {
    stk_pushstr("");
    return 0;
  }
  int64_t n = query_number(words, 1, absent != 0 ? absent : a->methods->CurrentOrder(a));
  stk_pushstr(n < 1 || n > kOrdersPerArea ? "" : (a->methods->*slot)(a->area, int(n - 1)));
  return 0;
}

}  // namespace

VmWord indexkey_fn(const VmWord* words) { return push_order_text(words, 2, 0, &AreaMethods::OrderKey); }

VmWord indexfor_fn(const VmWord* words) { return push_order_text(words, 2, 1, &AreaMethods::OrderFor); }

VmWord indexalias_fn(const VmWord* words) {
  // lFile may come as an immediate word, like every constant argument.
  bool file = false;
  if (callflags_count(words[0]) >= 3 && callflags_immediate(words[0], 2)) {
    file = words[3] != 0;
  } else if (callflags_count(words[0]) >= 3) {
    uint8_t flag = 0;
    prm_getlog(word_item(words[3]), &flag);
    file = flag != 0;
  }
  return push_order_text(words, 2, 1, file ? &AreaMethods::OrderFile : &AreaMethods::OrderName);
}

VmWord indexord_fn(const VmWord* words) {
  WorkArea* a = query_area(words, 1);
  stk_pushnum(a != nullptr ? a->methods->CurrentOrder(a) : 0);
  return 0;
}
