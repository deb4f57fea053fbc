// The interpreter over assembled code objects: jumps on the condition byte,
// line records, value-stack limits, traps, deferred and module calls, and the
// session time-out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/os_time.h"
#include "tests/vm/assemble.h"
#include "tests/vm/vm_fixture.h"
#include "vm/stack_results.h"

namespace {

using namespace vmtest;
using Op = VmOpcode;

// Runs short assembled programs and checks the state they leave: condition byte, stack heights,
// line record or error line. Each test registers the routines its code calls, links the object and
// runs it with `Runs` when it should complete or `RunEnds` when it should stop with an error.
// Routines and hooks are functions without captures, so they report through static variables or
// `marks`, which a test resets before use. Where one test runs on after an error, `NextRun` comes
// first. Some tests overwrite instruction bytes after linking, to get forms that the assembler
// calls used here don't put out.
class Interpreter : public VmTest {};

// Records the top of the value stack as text, then pops it.
std::vector<std::string> marks;
// Reads the integer member without looking at the number's form, so the code under test must push
// with LDI. Anything but a number is marked "?".
VmWord mark(const VmWord*) {
  StackItem* top = rpn_top();
  marks.push_back(top->kind == kItemNumber ? std::to_string(top->number.integer) : "?");
  rpn_pop();
  return 0;
}

// Pushes .T. or .F. as the condition, tests it, jumps, and marks which way
// it went: 1 when the jump was taken, 0 when it fell through.
uint8_t* branch(Op loadCondition, uint8_t value, Op jump) {
  // Any `loadCondition` other than LDL puts out no compare, and the jump then sees the condition
  // byte the caller set beforehand.
  Assembler a;
  Label taken = a.label(), done = a.label();
  if (loadCondition == Op::LDL_KXRPN) {
    a.u8(Op::LDL_KXRPN, value);
    a.op(Op::CMPT_KXRPN);
  }
  a.jump(jump, taken);
  a.imm(Op::LDI_KXRPN, 0);
  a.call("MARK");
  // Without this jump the fall-through path would run on into the taken path and mark both 0 and
  // 1.
  a.jump(Op::JMP, done);
  a.bind(taken);
  a.imm(Op::LDI_KXRPN, 1);
  a.call("MARK");
  a.bind(done);
  a.op(Op::RET);
  return link(a);
}

TEST_F(Interpreter, ConditionalJumpsFollowTheConditionByte) {
  register_routine("MARK", mark);
  // CMPT of .T. sets "equal", of .F. "less"; no compare leaves "greater".
  struct Case {
    Op jump;
    bool onTrue, onFalse, onGreater;
  } cases[] = {
      {Op::JEQ, true, false, false}, {Op::JNE, false, true, true},  {Op::JGT, false, false, true},
      {Op::JGE, true, false, true},  {Op::JLT, false, true, false}, {Op::JLE, true, true, false},
      {Op::JMP, true, true, true},
  };
  for (const Case& c : cases) {
    // Three runs follow for each jump, so `marks` must start empty to hold exactly one entry per
    // condition.
    marks.clear();
    ASSERT_TRUE(Runs(branch(Op::LDL_KXRPN, 1, c.jump)));
    ASSERT_TRUE(Runs(branch(Op::LDL_KXRPN, 0, c.jump)));
    // The condition byte survives from one run to the next, so it is set by hand before the run
    // that has no compare. RET in place of a load only means "none".
    vm_setcondition(0);
    ASSERT_TRUE(Runs(branch(Op::RET, 0, c.jump)));
    std::vector<std::string> want = {c.onTrue ? "1" : "0", c.onFalse ? "1" : "0", c.onGreater ? "1" : "0"};
    EXPECT_EQ(marks, want) << op_info(c.jump)->name;
  }
  // CMPT takes its operand and MARK its number, so nothing may remain.
  EXPECT_EQ(rpn_height(), 0);
}

TEST_F(Interpreter, CmptxKeepsTheLogicalAndCmptOfANumberIsATypeError) {
  Assembler a;
  a.u8(Op::LDL_KXRPN, 1);
  a.op(Op::CMPTX_KXRPN);
  a.op(Op::RET);
  ASSERT_TRUE(Runs(link(a)));
  EXPECT_EQ(vm_condition(), kCondEqual);
  // CMPTX sets the condition like CMPT but leaves the logical on the stack; CMPT would have given
  // height 0.
  ASSERT_EQ(rpn_height(), 1);
  EXPECT_EQ(rpn_top()->kind, kItemLogical);

  Assembler b;
  b.imm(Op::LDI_KXRPN, 5);
  b.op(Op::CMPT_KXRPN);
  b.op(Op::RET);
  // The angle brackets around the type name arrive HTML-escaped in the error line.
  EXPECT_EQ(RunEnds(link(b)), "ERROR R0028: invalid parameter type: &lt;NUM&gt; : '? LOG'");
}

TEST_F(Interpreter, BackwardJumpLoops) {
  // n pushes, counted down by a routine that clears the condition at 0.
  static int left;
  left = 3;
  register_routine("MARK", mark);
  register_routine("COUNTDOWN", [](const VmWord*) -> VmWord {
    // Starting at 3, the count goes to 2 and 1 with "equal", which jumps back, then to 0 with
    // "greater", which falls through: three passes.
    vm_setcondition(--left > 0 ? kCondEqual : 0);
    return 0;
  });
  Assembler a;
  Label top = a.label();
  a.bind(top);
  a.imm(Op::LDI_KXRPN, 7);
  a.call("MARK");
  a.call("COUNTDOWN");
  a.jump(Op::JEQ, top);
  a.op(Op::RET);
  marks.clear();
  ASSERT_TRUE(Runs(link(a)));
  EXPECT_EQ(marks, (std::vector<std::string>{"7", "7", "7"}));
}

TEST_F(Interpreter, LineInstructionsRecordLineAndSource) {
  static uint32_t seenLine;
  static std::string seenSource;
  register_routine("WHERE", [](const VmWord*) -> VmWord {
    uint32_t line = 0;
    const char* name = nullptr;
    uint8_t step = 9;
    // The routine returns its three results through the addresses passed in these words.
    VmWord out[3] = {item_word(&line), item_word(&name), item_word(&step)};
    // The trailing space is part of the registered name; the lookup without it finds nothing.
    rtn_find("GTLINFO_KXLINFO ")(out);
    seenLine = line;
    seenSource = name;
    return 0;
  });
  // Sets the procedure's own source, which short line records refer to.
  linfo_set(0, "main.prg", 0);
  Assembler a;
  a.line(12);
  a.call("WHERE");
  a.op(Op::RET);
  ASSERT_TRUE(Runs(link(a)));
  EXPECT_EQ(seenLine, 12u);
  EXPECT_EQ(seenSource, "main.prg");

  Assembler b;
  b.linesrc(300, "inc.prg");
  b.call("WHERE");
  b.line(255);  // a short line record goes back to the procedure's source
  b.call("WHERE");
  b.op(Op::RET);
  uint8_t* object = link(b);
  ASSERT_TRUE(Completes([&] {
    vm_runcode(object);
  }));
  EXPECT_EQ(seenLine, 255u);
  EXPECT_EQ(seenSource, "main.prg");

  Assembler c;
  c.linesrc(7, "inc.prg");
  c.call("WHERE");
  c.op(Op::RET);
  ASSERT_TRUE(Runs(link(c)));
  EXPECT_EQ(seenLine, 7u);
  EXPECT_EQ(seenSource, "inc.prg");
  // A record with its own source changes the current name only; the procedure's source must stay,
  // or later short records would name the wrong file.
  EXPECT_EQ(linfo_current().procSource, std::string("main.prg"));
}

TEST_F(Interpreter, NoLineRecordedGivesLineZeroAndAnEmptyName) {
  // The starting values differ from the expected ones, so the test shows that each output is
  // really written.
  uint32_t line = 5;
  const char* name = "x";
  uint8_t step = 1;
  VmWord out[3] = {item_word(&line), item_word(&name), item_word(&step)};
  gtlinfo_kxlinfo(out);
  EXPECT_EQ(line, 0u);
  EXPECT_STREQ(name, "");
  EXPECT_EQ(step, 0);
  EXPECT_EQ(rtn_find("GTLINFO_KXLINFO"), nullptr);
}

TEST_F(Interpreter, ValueStackOverflowAndUnderflow) {
  Assembler a;
  // The stack holds 50 values. The 51st push raises the error and isn't stored, so the height
  // stays 50.
  for (int i = 0; i < 51; ++i) a.imm(Op::LDI_KXRPN, uint32_t(i));
  a.op(Op::RET);
  EXPECT_EQ(RunEnds(link(a)), "ERROR R0103: overflow exp evaluation");
  EXPECT_EQ(rpn_height(), 50);

  // Clears away the 50 values left by the failed run; with them in place two pops could not
  // underflow.
  NextRun();
  Assembler b;
  b.imm(Op::LDI_KXRPN, 1);
  b.call("POP_KXRPN");
  b.call("POP_KXRPN");
  b.op(Op::RET);
  EXPECT_EQ(RunEnds(link(b)), "ERROR R0104: underflow exp evaluation");
}

TEST_F(Interpreter, ReservedAndInvalidCodesTrap) {
  struct Case {
    uint8_t code;
    const char* line;
  } cases[] = {
      {12, "ERROR R0002: [internal]: Nao Liberado"},
      {31, "ERROR R0002: [internal]: Nao Liberado"},
      {75, "ERROR R0171: available only in DOS32/W: Recompilar..."},
      {82, "ERROR R0002: [internal]: INVALID INSTRUCTION [PSDCOD]"},
      {200, "ERROR R0002: [internal]: INVALID INSTRUCTION [PSDCOD]"},
  };
  for (const Case& c : cases) {
    // Each code ends its run with an error, so the next one needs a fresh start.
    NextRun();
    Assembler a;
    a.raw(c.code);
    a.op(Op::RET);
    EXPECT_EQ(RunEnds(link(a)), c.line) << int(c.code);
  }
}

TEST_F(Interpreter, TimeoutFiresOnThe1001stLineOnceTheLimitHasPassed) {
  // The debug hook counts the line instructions and answers 0, which lets the program go on.
  static int lines;
  lines = 0;
  dbg_sethooks([](const char*, uint32_t) -> uint8_t {
    ++lines;
    return 0;
  }, nullptr);
  tmo_start(0);
  // Sleeps for more than one whole second, so the limit of 0 has passed before the first line
  // runs.
  os::sleep_ms(1100);
  Assembler a;
  Label top = a.label();
  a.bind(top);
  a.line(1);
  // The loop has no exit of its own; only the time-out can end this run.
  a.jump(Op::JMP, top);
  std::string error = RunEnds(link(a));
  // The hooks outlast the run, so they are removed before the checks.
  dbg_sethooks(nullptr, nullptr);
  EXPECT_EQ(error, "ERROR R0095: interrupted: Session Timed Out");
  EXPECT_EQ(lines, 1001);
}

TEST_F(Interpreter, TimeoutDoesNotFireWithinTheLimit) {
  tmo_start(60);
  Assembler a;
  // 3000 lines go well past the 1001st, where the limit is tested, so this shows that the test
  // itself doesn't end a session still within its time.
  for (int i = 0; i < 3000; ++i) a.line(uint32_t(i % 200));
  a.op(Op::RET);
  EXPECT_TRUE(Runs(link(a)));
}

TEST_F(Interpreter, DebuggerAnswerThreeStopsTheProgram) {
  // Answer 3 ends the run at the first line instruction, with the plain "interrupted" text and no
  // time-out reason.
  dbg_sethooks([](const char*, uint32_t) -> uint8_t { return 3; }, nullptr);
  Assembler a;
  a.line(4);
  a.op(Op::RET);
  std::string error = RunEnds(link(a));
  dbg_sethooks(nullptr, nullptr);
  EXPECT_EQ(error, "ERROR R0095: interrupted");
}

TEST_F(Interpreter, BlockPushesTheAddressOfItsBytesAndStepsOverThem) {
  register_routine("RECORD", record);
  Assembler inner("", "test.prg", 0);
  inner.op(Op::RET);
  std::vector<uint8_t> nested = inner.finish();

  Assembler a;
  // `at` is the offset of the nested bytes within the code, so the pushed address must be the
  // object's start plus the header size plus `at`.
  uint32_t at = a.block(nested, 'A');
  a.call("RECORD");
  a.u8(Op::DROP, 4);
  a.op(Op::RET);
  uint8_t* object = link(a);
  ASSERT_TRUE(Runs(object));
  EXPECT_EQ(recorded()[0], item_word(object + kObjHeaderSize + at));
  // DROP 4 removes the one pushed address; a height back at the base also shows that the nested
  // bytes were not run as instructions.
  EXPECT_EQ(vstk_height(), kArgBase);
}

TEST_F(Interpreter, ModuleCallsNeedRunMode) {
  static std::vector<uint32_t> called;
  called.clear();
  VmLinkHooks hooks = {};
  // Notes the index asked for and hands back a routine that does nothing.
  hooks.callidx = [](uint32_t index) -> VmRoutine {
    called.push_back(index);
    return [](const VmWord*) -> VmWord { return 0; };
  };
  vm_set_link_hooks(hooks);
  Assembler a;
  a.imm(Op::PUSHW, 0);
  a.call("PLACEHOLDER");
  a.u8(Op::DROP, 4);
  a.op(Op::RET);
  // The name must be known before `link` looks it up, even though the call is overwritten
  // afterwards.
  register_routine("PLACEHOLDER", record);
  std::vector<uint8_t> image = a.finish();
  uint8_t* object = link(image, a.externs());
  ASSERT_NE(object, nullptr);
  // What the loader writes for a call of a loaded routine: CALLMOD and its index.
  uint8_t* code = object + kObjHeaderSize;
  // PUSHW takes one code byte and four operand bytes, so the call's code is at 5 and its operand
  // at 6.
  ASSERT_EQ(code[5], uint8_t(Op::CALLEXT));
  code[5] = uint8_t(Op::CALLMOD);
  le_put32(code + 6, 17);
  EXPECT_EQ(RunEnds(object), "ERROR R0002: [internal]: RUNPSD");
  // The mode is checked before the hook is asked, so no index was looked up.
  EXPECT_TRUE(called.empty());

  NextRun();
  vm_set_runmode(kRunMode);
  // The same object runs now; only the mode has changed.
  ASSERT_TRUE(Runs(object));
  EXPECT_EQ(called, std::vector<uint32_t>{17});
}

TEST_F(Interpreter, DeferredCallRunsOnceAsResolutionThenAsTheRewrittenCall) {
  static int resolutions;
  resolutions = 0;
  recorded().clear();
  register_routine("RECORD", record);
  static uint32_t target;
  target = test_routines()["RECORD"];
  VmLinkHooks hooks = {};
  // `operand` points just behind the instruction's code byte, so `operand[-1]` is the code itself.
  // Both must be rewritten, since the operand of a CALLEXT is read as a routine reference.
  hooks.resolve = [](uint8_t* operand) {
    ++resolutions;
    operand[-1] = uint8_t(VmOpcode::CALLEXT);
    le_put32(operand, target);
  };
  vm_set_link_hooks(hooks);
  Assembler a;
  a.imm(Op::PUSHW, 0x1234);
  a.call("RECORD");
  a.u8(Op::DROP, 4);
  a.op(Op::RET);
  uint8_t* object = link(a);
  ASSERT_NE(object, nullptr);
  uint8_t* code = object + kObjHeaderSize;
  code[5] = uint8_t(Op::DEFCALL);
  // The hook ignores the operand, so 0 will do here.
  le_put32(code + 6, 0);
  ASSERT_TRUE(Runs(object));
  EXPECT_EQ(resolutions, 1);
  ASSERT_FALSE(recorded().empty());
  // The argument pushed before the deferred call reaches the routine, so the rewritten call ran in
  // the same pass with the stack intact.
  EXPECT_EQ(recorded()[0], 0x1234);
  EXPECT_EQ(vstk_height(), kArgBase);
}

// The last push is argument 0, so 7 comes first and the text last. 0xFFFFFFFF sign-extends to -1,
// which is what `kAbsent` must equal; zero extension would give a large positive word instead.
// DROP 12 removes three words of 4.
TEST_F(Interpreter, PushesSignExtendImmediatesAndAddDataAreaConstants) {
  register_routine("RECORD", record);
  Assembler a;
  a.pushtext("abc");
  a.imm(Op::PUSHIMM, 0xFFFFFFFFu);
  a.imm(Op::PUSHW, 7);
  a.call("RECORD");
  a.u8(Op::DROP, 12);
  a.op(Op::RET);
  ASSERT_TRUE(Runs(link(a)));
  EXPECT_EQ(recorded()[0], 7);
  EXPECT_EQ(recorded()[1], kAbsent);
  const uint8_t* text = word_item(recorded()[2]);
  ASSERT_NE(text, nullptr);
  // The pushed word leads to the tag byte, and the characters follow it.
  EXPECT_EQ(text[0], kTagText);
  EXPECT_STREQ(reinterpret_cast<const char*>(text + 1), "abc");
}

TEST_F(Interpreter, TextConstantsAreBorrowed) {
  static std::string got;
  register_routine("TAKE", [](const VmWord*) -> VmWord {
    StackItem* top = rpn_top();
    got.assign(top->text.chars, top->text.length);
    // The item points at characters it doesn't own, so popping it must not free them.
    EXPECT_EQ(top->text.owned, 0);
    rpn_pop();
    return 0;
  });
  Assembler a;
  a.text(Op::LDC_KXRPN, "long text constant");
  a.call("TAKE");
  a.text(Op::LDCX_KXRPN, "short");
  a.call("TAKE");
  a.op(Op::RET);
  uint8_t* object = link(a);
  ASSERT_TRUE(Runs(object));
  // Each call overwrites `got`, so this checks the second constant.
  EXPECT_EQ(got, "short");
  // Neither load took a string handle.
  EXPECT_EQ(str_inuse(), 0);
}

}  // namespace
