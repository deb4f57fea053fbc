// Procedure frames: PCOUNT, results with and without RETURN, PARAMETERS by value and by reference, and the limit of 30 levels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/vm/variables_support.h"
#include "vm/interpreter.h"
#include "vm/run_state.h"
#include "vm/stack_results.h"
#include "vm/string_handles.h"

namespace {

using namespace vmtest;

// Assembles small procedures, runs them from a MAIN and compares the values they recorded.
// Procedures are registered with `define_proc` before `RunMain` or `MainEnds` runs the code that
// calls them; `see` then notes variables in the order of execution, so one list shows both the
// callee's and the caller's view. The helpers below put out the instruction sequences for calls,
// parameters and returns. The depth tests share a recursion target and a record of the deepest
// level reached, and a probe callback lets a test look at the frame state in the middle of a run.
class Frames : public VarTest {};

// R := the procedure's result.
void call_into(Assembler& a, const std::string& result, const std::string& proc, uint32_t count,
               const std::function<void(Assembler&)>& args, uint8_t tostk = 0) {
  // The target variable is loaded before the call, so that it lies under the result when ASSGNR
  // takes both. `tostk` is the number of arguments moved over with TOSTK; they may be taken off
  // only after the call has used them.
  ldv(a, result);
  call_cf(a, proc, count, args);
  if (tostk > 0) a.u8(Op::POPSTK_KXRPN, tostk);
  a.op(Op::ASSGNR_KXRPN);
}

// Names are pushed from last to first, which leaves the first one on top as the first argument.
void params(Assembler& a, std::vector<std::string> names) {
  call_cf(a, "CMD_PARAM", uint32_t(names.size()), [&](Assembler& b) {
    for (size_t i = names.size(); i-- > 0;) pushref(b, names[i]);
  });
}

// The argument is a constant, not a value moved with TOSTK, so it doesn't count in a caller's
// `tostk`.
void push_number(Assembler& a, uint16_t n) { a.constant(Op::PUSHDA, kTagWord, &n, 2); }

// The value goes from the value stack to the argument stack with TOSTK, and KVN_RETURN takes it
// from there. DROP 4 then removes the one argument word and POPSTK the one moved value, both
// before RET leaves the procedure.
void return_value(Assembler& a, const std::function<void(Assembler&)>& load) {
  load(a);
  a.op(Op::TOSTK_KXRPN);
  a.call("KVN_RETURN");
  a.u8(Op::DROP, 4);
  a.u8(Op::POPSTK_KXRPN, 1);
  a.op(Op::RET);
}

TEST_F(Frames, PcountAndResults) {
  define_proc("COUNTS", [](Assembler& a) {
    ldv(a, "N");
    a.call("PCOUNT");
    a.op(Op::ASSGNR_KXRPN);
    see(a, {"N"});
  });
  define_proc("FIVE", [](Assembler& a) { return_value(a, [](Assembler& b) { b.imm(Op::LDI_KXRPN, 5); }); });
  define_proc("BARE", [](Assembler& a) {
    // A return without a value, which must give the same .F. as a procedure that has no return at
    // all.
    call_cf(a, "_RETU", 0, [](Assembler&) {});
    a.op(Op::RET);
  });
  ASSERT_TRUE(RunMain([](Assembler& a) {
    ldv(a, "N");
    a.call("PCOUNT");
    a.op(Op::ASSGNR_KXRPN);
    see(a, {"N"});
    call_proc(a, "COUNTS", 2, [](Assembler& b) {
      push_number(b, 1);
      push_number(b, 2);
    });
    // COUNTS records its own count of 0 during this call, and R1 gets the .F. of a procedure
    // without RETURN.
    call_into(a, "R1", "COUNTS", 0, [](Assembler&) {});
    call_into(a, "R2", "FIVE", 0, [](Assembler&) {});
    call_into(a, "R3", "BARE", 0, [](Assembler&) {});
    see(a, {"R1", "R2", "R3"});
  }));
  // MAIN counts 0, COUNTS 2 and then 0; without RETURN the result is .F.
  EXPECT_EQ(seen_values(), (std::vector<std::string>{"0", "2", "0", ".F.", "5", ".F."}));
  // Neither the results nor the frames may leave anything behind, including the result of the call
  // whose value nobody used.
  EXPECT_EQ(rpn_height(), 0);
  EXPECT_EQ(frame_depth(), 0);
}

TEST_F(Frames, TheProcedureNameFollowsTheCalls) {
  std::vector<std::string> names;
  // The callback runs each time the assembled code calls PROBE, so the names are read while the
  // frames are active.
  probe_check() = [&] { names.push_back(vm_procname()); };
  define_proc("INNER", [](Assembler& a) { a.call("PROBE"); });
  // Set before the run to show that the name from outside comes back when MAIN ends.
  vm_set_procname("ORBRUN");
  ASSERT_TRUE(RunMain([](Assembler& a) {
    a.call("PROBE");
    call_proc(a, "INNER", 0, [](Assembler&) {});
    a.call("PROBE");
  }));
  EXPECT_EQ(names, (std::vector<std::string>{"MAIN", "INNER", "MAIN"}));
  EXPECT_STREQ(vm_procname(), "ORBRUN");
}

// ABC gets one argument, so B and C are undefined inside it even though the caller has a B: the
// parameter hides it. After the call A is gone and the caller's B is back unchanged.
TEST_F(Frames, ParametersBeyondTheArgumentsStayUndefined) {
  define_proc("ABC", [](Assembler& a) {
    params(a, {"A", "B", "C"});
    see(a, {"A", "B", "C"});
  });
  ASSERT_TRUE(RunMain([](Assembler& a) {
    let(a, "B", "caller's b");
    call_proc(a, "ABC", 1, [](Assembler& b) { push_number(b, 1); });
    see(a, {"A", "B"});
  }));
  EXPECT_EQ(seen_values(), (std::vector<std::string>{"1", "U", "U", "U", "'caller's b'"}));
}

// The last argument pushed is the first parameter, so the expected list runs against the order of
// the pushes: "abc" arrives as P1 and the null pushed first as P7. Only the text of S and the
// number 7 pass through TOSTK, hence the count of 2.
TEST_F(Frames, ParametersBindValuesOfEveryKind) {
  define_proc("TAKE", [](Assembler& a) {
    params(a, {"P1", "P2", "P3", "P4", "P5", "P6", "P7"});
    see(a, {"P1", "P2", "P3", "P4", "P5", "P6", "P7"});
  });
  ASSERT_TRUE(RunMain([](Assembler& a) {
    let(a, "S", "a text of the caller");
    call_proc(
        a, "TAKE", 7,
        [](Assembler& b) {
          b.constant(Op::PUSHDA, kTagNull, nullptr, 0);
          b.constant(Op::PUSHDA, kTagNil, nullptr, 0);
          b.constant(Op::PUSHDA, kTagDate, "19991231", 8);
          uint8_t yes = 1;
          b.constant(Op::PUSHDA, kTagLogical, &yes, 1);
          ldv(b, "S");
          b.op(Op::TOSTK_KXRPN);
          b.imm(Op::LDI_KXRPN, 7);
          b.op(Op::TOSTK_KXRPN);
          b.constant(Op::PUSHDA, kTagCounted, "abc", 3);
        },
        2);
    see(a, {"S"});
  }));
  EXPECT_EQ(seen_values(), (std::vector<std::string>{"'abc'", "7", "'a text of the caller'", ".T.", "19991231",
                                                     "NIL", "NULL", "'a text of the caller'"}));
  // The copies made for by-value arguments must be released by the end of the run.
  EXPECT_EQ(str_inuse(), 0);
}

// In the first call X stands for Y, so both read 2 inside, and afterwards Y is 2 while the
// caller's own X keeps its text. In the second call X is itself the argument and becomes 2.
TEST_F(Frames, ByReferenceTheParameterIsTheCallersVariable) {
  define_proc("SETX", [](Assembler& a) {
    params(a, {"X"});
    let(a, "X", 2);
    see(a, {"X", "Y"});
  });
  ASSERT_TRUE(RunMain([](Assembler& a) {
    let(a, "Y", 1);
    let(a, "X", "caller's x");
    call_proc(a, "SETX", 1, by_ref("Y"));
    see(a, {"X", "Y"});
    // Passed by reference under its own name, the variable needs no alias.
    call_proc(a, "SETX", 1, by_ref("X"));
    see(a, {"X"});
  }));
  EXPECT_EQ(seen_values(), (std::vector<std::string>{"2", "2", "'caller's x'", "2", "2", "2", "2"}));
}

TEST_F(Frames, AnArrayPassedByValueIsShared) {
  define_proc("FILL", [](Assembler& a) {
    params(a, {"X"});
    let_element(a, "X", {0}, 9);
  });
  ASSERT_TRUE(RunMain([](Assembler& a) {
    // The dimension given is the highest index, so {1} makes two elements, 0 and 1.
    element(a, Op::PUSHDA, "A", {1});
    a.call("ALLOC_ARR");
    a.u8(Op::DROP, 4);
    call_proc(
        a, "FILL", 1,
        [](Assembler& b) {
          // The array goes through TOSTK as a value would, yet the 9 stored by FILL shows up in
          // the caller's A.
          ldv(b, "A");
          b.op(Op::TOSTK_KXRPN);
        },
        1);
    see(a, {"A"});
  }));
  EXPECT_EQ(seen_values(), std::vector<std::string>{"{9,.F.}"});
}

// T is private to TEST and gone when R is read, so the result can't depend on T's storage.
TEST_F(Frames, AReturnedTextOutlivesTheVariablesOfTheCall) {
  define_proc("TEXT", [](Assembler& a) {
    declare(a, "CMD_PRIVATE", {"T"});
    let(a, "T", "a text longer than eight characters");
    return_value(a, [](Assembler& b) { ldv(b, "T"); });
  });
  ASSERT_TRUE(RunMain([](Assembler& a) {
    call_into(a, "R", "TEXT", 0, [](Assembler&) {});
    see(a, {"R", "T"});
  }));
  EXPECT_EQ(seen_values(), (std::vector<std::string>{"'a text longer than eight characters'", "U"}));
}

// DEEP calls itself down to the target level.
void define_deep() {
  define_proc("DEEP", [](Assembler& a) {
    Label done = a.label();
    a.call("AGAIN");
    // AGAIN leaves "equal" while another level is wanted; otherwise the jump skips the recursive
    // call.
    a.jump(Op::JNE, done);
    call_proc(a, "DEEP", 0, [](Assembler&) {});
    a.bind(done);
  });
}

TEST_F(Frames, ThirtyLevelsAndNoMore) {
  define_deep();
  recursion_target() = 30;
  ASSERT_TRUE(RunMain([](Assembler& a) { call_proc(a, "DEEP", 0, [](Assembler&) {}); }));
  EXPECT_EQ(recursion_deepest(), 30);
  EXPECT_EQ(frame_depth(), 0);

  NextRun();
  // The call for level 31 is refused before its code runs, so the deepest level recorded stays 30.
  recursion_target() = 31;
  EXPECT_EQ(MainEnds([](Assembler& a) { call_proc(a, "DEEP", 0, [](Assembler&) {}); }),
            "ERROR R0002: [internal]: Phase Overflow");
  EXPECT_EQ(recursion_deepest(), 30);
}

// The program's error routine still runs when the error comes from the
// deepest level.
TEST_F(Frames, TheErrorRoutineMayTakeAThirtyFirstLevel) {
  int handled = 0;
  probe_check() = [&] { handled = frame_depth(); };
  int handler = define_proc("HANDLER", [](Assembler& a) { a.call("PROBE"); });
  // The hook is a lambda without captures, so it reaches the slot through a static variable.
  static int slot;
  slot = handler;
  rt_set_hooks({[](const VmWord*) {
                  VmWord flags = 0;
                  kProcTrampolines[slot](&flags);
                  // Its .F. would end the run quietly; .T. lets the block be written.
                  rpn_pop();
                  stk_pushlog(1);
                },
                nullptr, quit_to_test, end_to_test});
  vm_set_running(true);
  recursion_target() = 30;
  // DEEP reads an undefined variable at the deepest level.
  define_proc("DEEP", [](Assembler& a) {
    Label done = a.label();
    a.call("AGAIN");
    a.jump(Op::JNE, done);
    call_proc(a, "DEEP", 0, [](Assembler&) {});
    // Only the level that jumped to `done` may read the undefined variable; this RET keeps the
    // others from running on into it.
    a.op(Op::RET);
    a.bind(done);
    ldv(a, "UNDEFINED");
    a.op(Op::TOSTK_KXRPN);
    a.u8(Op::DROP, 4);
  });
  EXPECT_EQ(MainEnds([](Assembler& a) { call_proc(a, "DEEP", 0, [](Assembler&) {}); }),
            "ERROR R0007: variable not defined: UNDEFINED");
  // The handler's own frame lies on top of the thirty that were active when the error was raised.
  EXPECT_EQ(handled, 31);
}

}  // namespace
