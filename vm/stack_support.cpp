// The value-stack operations that built-ins use.
#include "vm/stack_support.h"

#include "vm/stack_ops.h"
#include "vm/stack_results.h"
#include "vm/value.h"
#include "vm/value_stack.h"

const uint8_t* rpn_topref() {
  const StackItem* top = rpn_top();
  return top->kind == kItemReference ? top->ref.descriptor : nullptr;
}

void rpn_push(const uint8_t* value) {
  uint8_t tag = vi_tag(value);
  if (tag_is_reference(tag)) return ldv_op(value);
  switch (tag) {
    case kTagByte: return ldi_op(value[1]);
    case kTagWord: return ldi_op(vi_u16(value));
    case kTagDouble: return ldf_op(value);
    // The text is copied: a value handed to a built-in may not outlive it.
    case kTagText:
    case kTagCounted: return stk_pushval(value);
    case kTagLogical: return ldl_op(value[1]);
    case kTagDate: return ldd_op(value);
    case kTagPointer: return;
    case kTagNil: return ldn_op();
    case kTagNull: return ldnl_op();
    case kTagStackItem: {
      StackItem* item = as_stack_item(value);
      rpn_pushitem(item);
      // Pushed again, it is the stack's: the call's clean-up must not free it.
      tmpitem_forget(item);
      return;
    }
    case kTagBlock: return ldcb_op(value);
    case kTagDateTime: return stk_pushdtime(value + 1);
    default: rpn_error(kRpnType);
  }
}
