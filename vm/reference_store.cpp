// Storing a result into the target of a by-reference argument.
#include "vm/reference_store.h"

#include "vm/assignment.h"
#include "vm/value.h"
#include "vm/value_stack.h"

void store_into_argument(VmWord word) {
  StackItem* value = rpn_popitem();
  const uint8_t* target = word_item(word);
  if (target != nullptr && tag_is_reference(vi_tag(target))) assign_item(target, value, true);
  item_free(value);
}
