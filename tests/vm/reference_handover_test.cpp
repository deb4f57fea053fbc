// References handed to a called routine: every argument names what its own reference named, also when the references carried descriptors of their own.
#include <gtest/gtest.h>

#include <cstring>

#include "compiler/core/le_bytes.h"
#include "vm/call_convention.h"
#include "vm/stack_ops.h"
#include "vm/value.h"
#include "vm/value_stack.h"
#include "vm_fixture.h"

namespace {

class ReferenceHandover : public vmtest::VmTest {};

// A field reference descriptor: symbol and area.
struct FieldRef {
  uint8_t bytes[6];
  FieldRef(uint32_t symbol, uint8_t area) {
    bytes[0] = kTagField;
    le_put32(bytes + 1, symbol);
    bytes[5] = area;
  }
};

int blocks_in_use() {
  int n = 0;
  for (int i = 0; i < tmpconst_blockcount(); ++i) {
    uint8_t used = 0;
    uint32_t offset = 0, size = 0;
    tmpconst_block(i, &used, &offset, &size);
    n += used;
  }
  return n;
}

// A reference pushed with a copy of its descriptor in the temporary-constant
// area, as alias->field and computed subscripts make them, then handed over.
const uint8_t* hand_over_own_copy(const FieldRef& r) {
  ldv_op(r.bytes);
  rpn_topown();
  return word_item(tostka_op());
}

TEST_F(ReferenceHandover, ReferencesWithCopiesOfTheirOwnKeepThemWhenHandedToOneCall) {
  FieldRef left(7, 1), item(9, 1);
  const uint8_t* first = hand_over_own_copy(left);
  const uint8_t* second = hand_over_own_copy(item);
  EXPECT_NE(first, second);
  EXPECT_EQ(std::memcmp(first, left.bytes, sizeof left.bytes), 0);
  EXPECT_EQ(std::memcmp(second, item.bytes, sizeof item.bytes), 0);
  EXPECT_EQ(blocks_in_use(), 0) << "the temporary blocks go back with their items";
}

TEST_F(ReferenceHandover, AReferenceToACompiledDescriptorHandsOverTheDescriptorItself) {
  FieldRef constant(5, 255);
  ldv_op(constant.bytes);
  EXPECT_EQ(word_item(tostka_op()), constant.bytes);
}

}  // namespace
