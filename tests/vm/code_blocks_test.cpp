// The code-block registry: its 350 slots, slots freed and taken again, stale block values, KXSTCODEB registering once, the test of a condition block, and KXEXEPSD refused.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "compiler/core/code_object.h"
#include "compiler/core/le_bytes.h"
#include "compiler/core/build_area.h"
#include "tests/vm/assemble.h"
#include "tests/vm/macro_fixture.h"
#include "vm/code_blocks.h"
#include "vm/macro_compiler.h"
#include "vm/stored_value.h"
#include "vm/variable_store.h"

namespace {

using namespace vmtest;

// Drives the block registry with small compiled expressions and hand-assembled objects.
// Registering an object yields a handle, running the handle leaves its result on the evaluator
// stack, and freeing it makes that handle stale while its slot can serve a newer block. Object
// keeps what it compiles in objects_ until TearDown, so a test may register the same object
// repeatedly. Blocks assembled with a source text take another path: their macros are expanded and
// the source compiled at registration, so a bad macro fails there, before the block is run.
class CodeBlocks : public MacroTest {
 protected:
  void TearDown() override {
    // The compiled objects are released before the base fixture is torn down.
    for (const MacroObject& m : objects_) mac_release(m);
    MacroTest::TearDown();
  }

  const uint8_t* Object(const char* text) {
    MacroObject m = mac_compile(text, uint32_t(std::strlen(text)));
    // A failed compilation is recorded without leaving the function, since a fatal assertion
    // cannot be used where a value is returned; the caller then gets null.
    EXPECT_NE(m.object, nullptr) << text;
    objects_.push_back(m);
    return m.object;
  }
  // Copies the characters, so the string outlives a later rpn_pop. The top item must be a text.
  static std::string TopText() { return std::string(rpn_top()->text.chars, rpn_top()->text.length); }

  std::vector<MacroObject> objects_;
};

TEST_F(CodeBlocks, ThreeHundredFiftySlotsAndNoMore) {
  const uint8_t* object = Object("'one'");
  std::vector<uint8_t> before(object, object + kObjHeaderSize + obj_read_header(object).size);
  // A set drops duplicates, so its size equals the slot count only if every registration gave a
  // different handle.
  std::set<int32_t> handles;
  for (int i = 0; i < kBlockSlots; ++i) handles.insert(cob_register(object));
  EXPECT_EQ(handles.size(), size_t(kBlockSlots));
  EXPECT_EQ(handles.count(kNoBlock), 0u);
  // A full registry is reported by the returned value here, whereas cob_runonce and kxstcodeb
  // below raise an error.
  EXPECT_EQ(cob_register(object), kNoBlock);
  EXPECT_EQ(cob_inuse(), kBlockSlots);
  // Each slot runs a bound copy; the object itself is unchanged.
  EXPECT_EQ(std::vector<uint8_t>(object, object + before.size()), before);
  EXPECT_EQ(Ends([&] { cob_runonce(object); }).substr(0, 11), "ERROR R0097");

  NextRun();
  // A block constant is its tag followed by a four-byte little-endian handle; this starting value
  // makes kxstcodeb try to register the object.
  uint8_t constant[5] = {kTagBlock, 0xFF, 0xFF, 0xFF, 0xFF};
  VmWord words[2] = {item_word(constant), item_word(object)};
  EXPECT_EQ(Ends([&] { kxstcodeb(words); }).substr(0, 11), "ERROR R0097");
}

TEST_F(CodeBlocks, CodeAtAnAddressAProgramPassesNeverRuns) {
  // A sound code object is refused as well, and nothing of it runs.
  const uint8_t* object = Object("'ran'");
  // The height is taken beforehand so that a result left by the refused code would show.
  int height = rpn_height();
  VmWord words[2] = {item_word(object), 0};
  EXPECT_EQ(Ends([&] { kxexepsd(words); }), "ERROR R0121: not an executable expression: KXEXEPSD");
  EXPECT_EQ(rpn_height(), height);
  EXPECT_EQ(cob_inuse(), 0);
}

TEST_F(CodeBlocks, AFreedSlotIsTakenAgainAndItsOldValueNoLongerRuns) {
  const uint8_t* first = Object("'first'");
  const uint8_t* second = Object("'second'");
  std::vector<int32_t> handles;
  // With every slot occupied, the registration after cob_free has no choice but to take the freed
  // slot.
  for (int i = 0; i < kBlockSlots; ++i) handles.push_back(cob_register(first));
  int32_t old = handles[5];
  ASSERT_TRUE(Completes([&] { cob_run(old); }));
  EXPECT_EQ(TopText(), "first");
  rpn_pop();
  cob_free(old);
  EXPECT_EQ(cob_inuse(), kBlockSlots - 1);
  // Once every slot was used, a freed one is taken again.
  int32_t renewed = cob_register(second);
  EXPECT_NE(renewed, old);
  // The remainder modulo kBlockSlotSpan identifies the slot. It stays equal on reuse while the
  // whole handle differs, which is how an old value is told from the new block.
  EXPECT_EQ(renewed % kBlockSlotSpan, old % kBlockSlotSpan);
  ASSERT_TRUE(Completes([&] { cob_run(renewed); }));
  EXPECT_EQ(TopText(), "second");
  rpn_pop();
  EXPECT_EQ(Ends([&] { cob_run(old); }), "ERROR R0004: invalid parameter type");
  NextRun();
  EXPECT_EQ(Ends([&] { cob_run(kNoBlock); }), "ERROR R0004: invalid parameter type");
  // Freeing a stale handle leaves the newer block alone.
  cob_free(old);
  EXPECT_EQ(cob_inuse(), kBlockSlots);
}

TEST_F(CodeBlocks, KxstcodebRegistersOnceUnlessTheBlockWasFreed) {
  const uint8_t* object = Object("'block'");
  uint8_t constant[5] = {kTagBlock, 0xFF, 0xFF, 0xFF, 0xFF};
  VmWord words[2] = {item_word(constant), item_word(object)};
  kxstcodeb(words);
  // kxstcodeb writes the new handle back into the constant, which is why the second call finds the
  // block and takes no further slot.
  int32_t handle = int32_t(le_get32(constant + 1));
  EXPECT_EQ(rpn_top()->kind, kItemBlock);
  EXPECT_EQ(int32_t(rpn_top()->slot), handle);
  rpn_pop();
  kxstcodeb(words);
  rpn_pop();
  EXPECT_EQ(int32_t(le_get32(constant + 1)), handle);
  EXPECT_EQ(cob_inuse(), 1);
  cob_free(handle);
  // The constant still holds the freed handle, so the object is registered again and the constant
  // overwritten; one slot is in use afterwards.
  kxstcodeb(words);
  rpn_pop();
  EXPECT_NE(int32_t(le_get32(constant + 1)), handle);
  EXPECT_EQ(cob_inuse(), 1);
}

TEST_F(CodeBlocks, TheTestOfAConditionBlock) {
  int32_t yes = cob_register(Object("1 < 2"));
  int32_t no = cob_register(Object("'a' = 'b'"));
  int32_t text = cob_register(Object("'a'"));
  bool y = false, n = true;
  ASSERT_TRUE(Completes([&] {
    y = cob_test(yes);
    n = cob_test(no);
  }));
  EXPECT_TRUE(y);
  EXPECT_FALSE(n);
  // cob_test takes the block's result off the stack, so two tests leave nothing behind.
  EXPECT_EQ(rpn_height(), 0);
  // The block yields a text, and a condition must be logical; the error comes from testing it, as
  // registering it succeeded.
  EXPECT_EQ(Ends([&] { cob_test(text); }).substr(0, 11), "ERROR R0028");
  EXPECT_STREQ(cob_source(yes), "");
}

// A block kept with a source that holds a macro is compiled again from the
// expanded source when it is registered; its own code never runs.
uint8_t* block_with_source(const std::string& source) {
  Assembler a("", "test.prg", 0);
  // The block's own code yields .F., so a true result can only come from the compiled source.
  a.u8(VmOpcode::LDL_KXRPN, 0);
  a.op(VmOpcode::RET);
  pb_srctext(source.data(), uint32_t(source.size()));
  pb_srctext("", 1);
  return link(a);
}

TEST_F(CodeBlocks, ABlockWithAMacroInItsSourceIsCompiledFromTheExpandedSource) {
  StoredValue* cond = var_symcell(var_lookup("COND"), kTagText, 5);
  // Exactly five characters are copied to fill the cell, which holds a length and needs no
  // terminator.
  std::memcpy(sv_data(cond), "1 < 2", 5);
  var_symcell(var_lookup("N"), kTagDouble, 8)->number = 5;
  StoredValue* ref = var_symcell(var_lookup("REF"), kTagText, 5);
  std::memcpy(sv_data(ref), "&cond", 5);
  bool result = false;
  ASSERT_TRUE(Completes([&] { result = cob_test(cob_register(block_with_source("&cond"))); })) << page();
  EXPECT_TRUE(result);
  // The number 5 is put into the source as text, giving 5 + 1 = 6, which is true.
  ASSERT_TRUE(Completes([&] { result = cob_test(cob_register(block_with_source("&n + 1 = 6"))); })) << page();
  EXPECT_TRUE(result);
  // A text that names a macro is expanded again.
  ASSERT_TRUE(Completes([&] { result = cob_test(cob_register(block_with_source("&ref .AND. .T."))); })) << page();
  EXPECT_TRUE(result);
  // No macro: the block runs as compiled.
  ASSERT_TRUE(Completes([&] { result = cob_test(cob_register(block_with_source("'a & b'"))); })) << page();
  EXPECT_FALSE(result);

  // The comparison now lacks its right side, padded to the cell's five characters, so the expanded
  // source cannot be compiled.
  std::memcpy(sv_data(cond), "1 <  ", 5);
  EXPECT_EQ(Ends([&] { cob_register(block_with_source("&cond")); }),
            "ERROR R0120: macro evaluation problem: ERR 6008");
  NextRun();
  std::string longer(300, 'x');
  StoredValue* big = var_symcell(var_lookup("BIG"), kTagText, int32_t(longer.size()));
  std::memcpy(sv_data(big), longer.data(), longer.size());
  // An expansion to 300 characters is refused with a number of its own, 6200, unlike the 6008 of
  // the incomplete expression.
  EXPECT_EQ(Ends([&] { cob_register(block_with_source("&big")); }),
            "ERROR R0120: macro evaluation problem: ERR 6200");
}

}  // namespace
