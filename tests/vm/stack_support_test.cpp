// The value-stack operations for built-ins: pushes by tag, the swap and the
// top's reference.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/vm/expression_support.h"
#include "tests/vm/vm_fixture.h"
#include "vm/stack_results.h"
#include "vm/stack_support.h"
#include "vm/string_handles.h"

namespace {

using namespace vmtest;

class StackSupport : public VmTest {};

TEST_F(StackSupport, PushesAValueByItsTag) {
  double real = 2.5;
  // A double value is its tag followed by eight bytes. They are copied with memcpy because the
  // number does not start at an address aligned for a double.
  uint8_t dbl[9] = {kTagDouble};
  std::memcpy(dbl + 1, &real, 8);
  // Words are stored low byte first: 0x34, 0x12 is 0x1234, or 4660. A kTagText value ends at its
  // zero byte, whereas kTagCounted carries its length, here 3, in front and needs no terminator.
  struct Case {
    std::vector<uint8_t> value;
    const char* pushed;
  } cases[] = {
      {{kTagByte, 200}, "int 200"},
      {{kTagWord, 0x34, 0x12}, "int 4660"},
      {std::vector<uint8_t>(dbl, dbl + 9), "dbl 2.5"},
      {{kTagText, 'a', 'b', 0}, "chr 'ab'"},
      {{kTagCounted, 3, 'x', 'y', 'z'}, "chr 'xyz'"},
      {{kTagLogical, 1}, "log .T."},
      {{kTagDate, '2', '0', '0', '0', '0', '1', '0', '2'}, "dat 20000102"},
      {{kTagNil}, "nil"},
      {{kTagVariable, 8, 0, 0, 0}, "ref"},
      {{kTagElement, 8, 0, 0, 0, 1, 0, 0, 0, 0}, "ref"},
  };
  for (Case& c : cases) {
    ASSERT_TRUE(Completes([&] { rpn_push(c.value.data()); })) << c.pushed;
    ASSERT_EQ(rpn_height(), 1);
    StackItem* top = rpn_top();
    EXPECT_EQ(describe(top), c.pushed);
    if (top->kind == kItemText) {
      EXPECT_TRUE(top->text.owned) << "a text is copied";
    }
    if (top->kind == kItemReference) {
      // The item points at the value's own bytes and does not copy them, so a descriptor must stay
      // in place as long as its reference is on the stack.
      EXPECT_EQ(top->ref.descriptor, c.value.data());
    }
    rpn_pop();
  }
  // Each copied text took a string handle; zero here shows that rpn_pop() gave them back.
  EXPECT_EQ(str_inuse(), 0);

  uint8_t block[5] = {kTagBlock, 7, 0, 0, 0};
  uint8_t dtime[9] = {kTagDateTime, 1, 0, 0, 0, 2, 0, 0, 0};
  uint8_t pointer[6] = {kTagPointer, 'D', 0, 0, 0, 0};
  ASSERT_TRUE(Completes([&] {
    rpn_push(pointer);  // nothing
    rpn_push(block);
    rpn_push(dtime);
  }));
  // Three pushes but two items: the pointer value leaves no item, so the block is at position 0.
  ASSERT_EQ(rpn_height(), 2);
  EXPECT_EQ(rpn_at(0)->kind, kItemBlock);
  EXPECT_EQ(rpn_at(0)->slot, 7u);
  EXPECT_EQ(rpn_at(1)->kind, kItemDateTime);
  EXPECT_EQ(rpn_at(1)->dtime[0], 1);
  EXPECT_EQ(rpn_at(1)->dtime[1], 2);

  // NULL constants reach calls folded, so they push a NULL item.
  NextRun();
  uint8_t null_value[2] = {kTagNull, 0};
  ASSERT_TRUE(Completes([&] { rpn_push(null_value); }));
  ASSERT_EQ(rpn_height(), 1);
  EXPECT_EQ(rpn_at(0)->kind, kItemNull);

  for (uint8_t tag : {uint8_t(kTagBinary), uint8_t(0), uint8_t(99)}) {
    // A refused push ends the run, so each tag needs a new one.
    NextRun();
    uint8_t value[2] = {tag, 0};
    EXPECT_EQ(Ends([&] { rpn_push(value); }), "ERROR R0106: invalid type") << int(tag);
  }
}

TEST_F(StackSupport, AStackItemPushedAgainLeavesTheTemporaryItems) {
  ASSERT_TRUE(Completes([&] {
    stk_pushsz("kept");
    // Popping takes the item off the stack without freeing it. On the temporary list it would be
    // freed by tmpitem_pop(), so pushing it again has to take it off that list, or "kept" would be
    // lost.
    StackItem* item = rpn_popitem();
    tmpitem_push(item);
    rpn_push(reinterpret_cast<const uint8_t*>(item));
    tmpitem_pop(1);
  }));
  ASSERT_EQ(rpn_height(), 1);
  EXPECT_EQ(describe(rpn_top()), "chr 'kept'");
}

TEST_F(StackSupport, SwapAndTheTopReference) {
  uint8_t name[5] = {kTagVariable, 8, 0, 0, 0};
  const uint8_t* ref = nullptr;
  // Starts as a non-null pointer, so the nullptr checked below can only have come from
  // rpn_topref().
  const uint8_t* none = name;
  ASSERT_TRUE(Completes([&] {
    stk_pushint(1);
    rpn_push(name);
    ref = rpn_topref();
    // Brings the integer to the top. The reference is still on the stack, but rpn_topref() looks
    // at the top item only and returns null.
    rpn_swap();
    none = rpn_topref();
  }));
  EXPECT_EQ(ref, name);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(describe(rpn_at(0)), "ref");
  EXPECT_EQ(describe(rpn_at(1)), "int 1");

  NextRun();
  EXPECT_EQ(Ends([] {
              // One item is not enough for a swap; it ends like a pop from an empty stack.
              stk_pushint(1);
              rpn_swap();
            }),
            "ERROR R0104: underflow exp evaluation");
  NextRun();
  EXPECT_EQ(Ends([] { rpn_topref(); }), "ERROR R0104: underflow exp evaluation");
}

}  // namespace
