// Calls: the words a routine receives, the CallFlags word, the argument-stack
// limits, the swap-mode trampoline and the calls through pointer values.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/vm/assemble.h"
#include "tests/vm/vm_fixture.h"
#include "vm/arg_stack.h"
#include "vm/pointer_calls.h"
#include "vm/stack_results.h"
#include "vm/stored_value.h"
#include "vm/variable_store.h"

namespace {

using namespace vmtest;
using Op = VmOpcode;

class Calls : public VmTest {};

std::vector<VmWord>& seen = recorded();

// A call's words as the argument stack holds them: the words pushed, then
// the zeroed words that follow on the stack, so that a bridge may hand on
// its whole list of 5 to 25 words however few were pushed.
std::vector<VmWord> pushed(std::initializer_list<VmWord> words) {
  std::vector<VmWord> all(words);
  all.resize(size_t(kArgBase) + size_t(kArgGuardWords), 0);
  return all;
}

// The text of the ValueItem or stack item an argument word points at.
std::string text_of(VmWord word) {
  const char* chars = nullptr;
  uint32_t length = 0;
  if (!value_text(word_item(word), &chars, &length)) return "?";
  return std::string(chars, length);
}

std::vector<std::string> texts;
VmWord record_texts(const VmWord* words) {
  record(words);
  texts = {text_of(words[1]), text_of(words[3])};
  return 0;
}

TEST_F(Calls, ArgumentsArriveInSourceOrderAfterTheCallFlagsWord) {
  register_routine("RECORD", record_texts);
  // RECORD("one", 42 as an immediate, "three"): the last argument's code
  // runs first, the first argument ends nearest the top, CallFlags last.
  Assembler a;
  a.text(Op::LDCX_KXRPN, "three");
  a.op(Op::TOSTK_KXRPN);
  a.imm(Op::PUSHW, 42);
  a.pushtext("one");
  a.imm(Op::PUSHW, 3 | (1u << 9));
  a.call("RECORD");
  a.u8(Op::DROP, 16);
  a.u8(Op::POPSTK_KXRPN, 1);
  a.op(Op::RET);
  ASSERT_TRUE(Runs(link(a)));
  EXPECT_EQ(callflags_count(seen[0]), 3u);
  EXPECT_FALSE(callflags_immediate(seen[0], 0));
  EXPECT_TRUE(callflags_immediate(seen[0], 1));
  EXPECT_FALSE(callflags_immediate(seen[0], 2));
  EXPECT_EQ(texts, (std::vector<std::string>{"one", "three"}));
  EXPECT_EQ(seen[2], 42);
  EXPECT_EQ(vstk_height(), kArgBase);
  EXPECT_EQ(tmpitem_count(), 0);
  EXPECT_EQ(rpn_height(), 0);
}

TEST_F(Calls, ACallWithoutArgumentsStillReadsWordsFromTheTop) {
  vstk_push(11);
  vstk_push(22);
  vstk_call(record);
  EXPECT_EQ(seen[0], 22);
  EXPECT_EQ(seen[1], 11);
  vstk_pop(8);
  // Below the base the words read as 0 and never fault.
  vstk_call(record);
  EXPECT_EQ(vstk_height(), kArgBase);
}

// The stack's block may come from memory that earlier work filled; the
// words a routine can read at the base are zero all the same.
TEST_F(Calls, AStackOpenedInUsedMemoryReadsZeroBelowItsBase) {
  vstk_close();
  constexpr uint32_t kUsed = 16000;
  auto* used = static_cast<uint8_t*>(arena_alloc(kUsed));
  ASSERT_NE(used, nullptr);
  std::memset(used, 0xA5, kUsed);
  arena_release(used);
  vstk_open();
  const auto* top = reinterpret_cast<const uint8_t*>(vstk_top());
  ASSERT_TRUE(top >= used && top + 90 * sizeof(VmWord) <= used + kUsed);
  for (int i = 0; i < 90; ++i) EXPECT_EQ(vstk_top()[i], 0) << i;
  vstk_push(7);
  vstk_call(record);
  EXPECT_EQ(seen[0], 7);
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_EQ(seen[i], 0) << i;
}

TEST_F(Calls, ArgumentStackOverflowAndUnderflow) {
  EXPECT_EQ(Ends([] {
              for (int i = 0; i < kArgWords - kArgBase; ++i) vstk_push(i);
              EXPECT_EQ(vstk_height(), kArgWords);
              vstk_push(0);  // the 376th word above the base
            }),
            "ERROR R0002: [internal]: VStack Overflow");
  NextRun();
  Assembler a;
  a.imm(Op::PUSHW, 1);
  a.u8(Op::DROP, 8);
  a.op(Op::RET);
  EXPECT_EQ(RunEnds(link(a)), "ERROR R0002: [internal]: VStack Underflow");
}

TEST_F(Calls, BridgesHandOnFiveToTwentyFiveWords) {
  std::vector<VmWord> list(30);
  for (int i = 0; i < 30; ++i) list[size_t(i)] = 100 + i;
  static int reached;
  VmRoutine deepest = [](const VmWord* w) -> VmWord {
    reached = 0;
    while (reached < 25 && w[reached + 1] != 0) ++reached;
    return 0;
  };
  struct Case {
    int count, words;
  } cases[] = {{0, 5}, {5, 5}, {6, 10}, {10, 10}, {11, 15}, {20, 20}, {21, 25}, {30, 25}};
  for (const Case& c : cases) {
    call_argv(deepest, c.count, 1, list.data());
    EXPECT_EQ(reached, c.words) << c.count;
  }
  call_argv(record, 2, 77, list.data());
  EXPECT_EQ(seen[0], 77);
  EXPECT_EQ(seen[1], 100);
  api_callv(record, 2, list.data());
  EXPECT_EQ(seen[0], 100);
}

TEST_F(Calls, DescriptorCallsNameARoutineOrFail) {
  register_routine("RECORD", record);
  uint8_t desc[5];
  desc_fill(desc, kDescBuiltin, test_routines()["RECORD"]);
  std::vector<VmWord> words = pushed({2, 10, 20, item_word(desc)});
  call_desc(words.data());
  EXPECT_EQ(seen[0], 2);
  EXPECT_EQ(seen[1], 10);
  EXPECT_EQ(seen[2], 20);

  desc_fill(desc, 'X', 0);
  EXPECT_EQ(Ends([&] { call_desc(words.data()); }), "ERROR R0002: [internal]: EXECFN");
}

TEST_F(Calls, SwapModeCallRecordsTheCallerAndDropsItsTwoWords) {
  register_routine("RECORD", record);
  Assembler a;
  a.imm(Op::PUSHW, 5);
  a.imm(Op::PUSHW, 1);  // CallFlags: one argument
  a.ext(Op::PUSHRTN, "RECORD");
  a.ext(Op::CALLV, "KXPSDVECALL");
  a.u8(Op::DROP, 8);
  a.op(Op::RET);
  ASSERT_TRUE(Runs(link(a)));
  EXPECT_EQ(seen[0], 1);
  EXPECT_EQ(seen[1], 5);
  EXPECT_EQ(vstk_height(), kArgBase);
  EXPECT_EQ(vecall_height(), 0);
}

TEST_F(Calls, FiftyFirstNestedSwapCallOverflows) {
  EXPECT_EQ(Ends([] {
              VmWord slot = 0;
              for (int i = 0; i < kCallReturns; ++i) vecall_push(&slot);
              vecall_push(&slot);
            }),
            "ERROR R0002: [internal]: VECALL OVERFLOW");
  NextRun();
  EXPECT_EQ(Ends([] { vecall_pop(); }), "ERROR R0002: [internal]: VECALL UNDERFLOW");
}

TEST_F(Calls, StopGapRowRaisesItsError) {
  Assembler a;
  a.imm(Op::PUSHW, 0);
  a.call("SOUNDEX");
  a.u8(Op::DROP, 4);
  a.op(Op::RET);
  EXPECT_EQ(RunEnds(link(a)), "ERROR R0002: [internal]: SOUNDEX");

  // An evaluator code reaches its row's handler: the macro variable's name
  // becomes the variable's text.
  NextRun();
  StoredValue* v = var_symcell(var_lookup("V"), kTagText, 3);
  std::memcpy(sv_data(v), "abc", 3);
  Assembler b;
  b.text(Op::LDC_KXRPN, "v");
  b.op(Op::EXPNDMC_KXRPN);
  b.op(Op::RET);
  EXPECT_TRUE(Runs(link(b)));
  EXPECT_EQ(std::string(rpn_top()->text.chars, rpn_top()->text.length), "abc");
}

// A routine that leaves `count` results.
int resultsToLeave;
VmWord leaves(const VmWord*) {
  for (int i = 0; i < resultsToLeave; ++i) stk_pushint(uint16_t(10 + i));
  return 0;
}

TEST_F(Calls, CallThroughAPointerLeavesExactlyOneResult) {
  register_routine("LEAVES", leaves);
  uint8_t pointer[6] = {kTagPointer};
  desc_fill(pointer + 1, kDescBuiltin, test_routines()["LEAVES"]);
  for (int n : {0, 1, 3}) {
    resultsToLeave = n;
    std::vector<VmWord> words = pushed({1, item_word(pointer), 0});
    ASSERT_TRUE(Completes([&] { rtn_find("CALL")(words.data()); })) << n;
    ASSERT_EQ(rpn_height(), 1) << n;
    StackItem* top = rpn_top();
    if (n == 0) {
      EXPECT_EQ(top->kind, kItemLogical);
      EXPECT_EQ(top->logical, 0);
    } else {
      EXPECT_EQ(top->kind, kItemNumber);
      EXPECT_EQ(top->number.integer, 10 + n - 1);
    }
    rpn_pop();
  }
  // The pointer's routine gets the remaining arguments after a CallFlags
  // word one less, its immediate marks moved down with them.
  register_routine("RECORD", record);
  desc_fill(pointer + 1, kDescBuiltin, test_routines()["RECORD"]);
  std::vector<VmWord> words = pushed({3 | (1 << 10), item_word(pointer), 55, 66});
  ASSERT_TRUE(Completes([&] { call_pointer(words.data()); }));
  EXPECT_EQ(callflags_count(seen[0]), 2u);
  EXPECT_FALSE(callflags_immediate(seen[0], 0));
  EXPECT_TRUE(callflags_immediate(seen[0], 1));
  EXPECT_EQ(seen[1], 55);
  EXPECT_EQ(seen[2], 66);

  uint8_t number[3] = {kTagWord, 1, 0};
  VmWord bad[2] = {1, item_word(number)};
  EXPECT_EQ(Ends([&] { call_pointer(bad); }), "ERROR R0028: invalid parameter type: 1");
}

TEST_F(Calls, ForeignCallTakesOnlyCallableDescriptorsAndLeavesOneResult) {
  register_routine("LEAVES", leaves);
  register_routine("RECORD", record);
  for (int n : {0, 2}) {
    resultsToLeave = n;
    Assembler a;
    a.imm(Op::PUSHW, 9);
    a.imm(Op::PUSHW, 1);
    a.ext(Op::PUSHDESC, "LEAVES");
    a.call("KXCALLAPI");
    a.u8(Op::DROP, 12);
    a.op(Op::RET);
    ASSERT_TRUE(Runs(link(a))) << n;
    ASSERT_EQ(rpn_height(), 1) << n;
    EXPECT_EQ(rpn_top()->kind, n == 0 ? kItemLogical : kItemNumber) << n;
    rpn_pop();
  }
  // The function gets the argument words only; the list form one word, the list.
  std::vector<VmWord> words = pushed({0, 2, 31, 32});
  words[0] = item_word(rtn_mkdesc(kDescBuiltin, test_routines()["RECORD"]));
  ASSERT_TRUE(Completes([&] { kxcallapi(words.data()); }));
  EXPECT_EQ(seen[0], 31);
  EXPECT_EQ(seen[1], 32);
  rpn_pop();
  ASSERT_TRUE(Completes([&] { kxcallapi_list(words.data()); }));
  EXPECT_EQ(seen[0], item_word(words.data() + 2));
  rpn_pop();

  rtn_mkdesc(kDescModule, 0);
  EXPECT_EQ(Ends([&] { kxcallapi(words.data()); }), "ERROR R0002: [internal]: EXECFN");
  // A descriptor made anywhere but where compiled code pushes it, and a
  // program's own call whose first word is its CallFlags word, are refused.
  uint8_t desc[5];
  desc_fill(desc, kDescBuiltin, test_routines()["RECORD"]);
  words[0] = item_word(desc);
  EXPECT_EQ(Ends([&] { kxcallapi(words.data()); }), "ERROR R0002: [internal]: EXECFN");
  std::vector<VmWord> direct = pushed({2, item_word(desc), 31, 32});
  EXPECT_EQ(Ends([&] { kxcallapi(direct.data()); }), "ERROR R0002: [internal]: EXECFN");
}

}  // namespace
