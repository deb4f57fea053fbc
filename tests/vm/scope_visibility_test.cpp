// Visibility across calls: PUBLIC, PRIVATE, LOCAL and STATIC, hiding and restoring, recursion with LOCAL, aliases of by-reference parameters and the limits of both stacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/vm/variables_support.h"
#include "vm/declarations.h"
#include "vm/stack_results.h"
#include "vm/variable_scopes.h"

namespace {

using namespace vmtest;

class Scopes : public VarTest {};

// An initialiser: a code block that leaves the number. Built before the
// procedure that holds it, as each build takes the build area.
std::vector<uint8_t> init_block(uint16_t n) {
  Assembler b("INIT", "test.prg", 0);
  b.imm(Op::LDI_KXRPN, n);
  b.op(Op::RET);
  return b.finish();
}

// A declaration of one name with an initialiser.
void declare_with(Assembler& a, const std::string& routine, const std::string& name,
                  const std::vector<uint8_t>& init) {
  // The block is pushed before the name, and the two count as two arguments although only one
  // variable is declared.
  call_cf(a, routine, 2, [&](Assembler& b) {
    b.block(init, 'C');
    pushref(b, name);
  });
}

void call(Assembler& a, const std::string& proc) { call_proc(a, proc, 0, [](Assembler&) {}); }

TEST_F(Scopes, PrivateHidesTheCallersVariableUntilTheReturn) {
  std::vector<uint8_t> five = init_block(5);
  // Q declares nothing, so the X it sees is that of its caller P, not the one P has hidden.
  define_proc("Q", [](Assembler& a) { see(a, {"X"}); });
  define_proc("P", [&](Assembler& a) {
    declare(a, "CMD_PRIVATE", {"X"});
    see(a, {"X"});
    let(a, "X", "p's");
    call(a, "Q");
    // With an initialiser the hidden Y starts as 5 instead of NIL. MAIN's own Y must come back
    // unchanged after the return.
    declare_with(a, "CMD_PRIVATE", "Y", five);
    see(a, {"Y"});
  });
  ASSERT_TRUE(RunMain([](Assembler& a) {
    let(a, "X", "main's");
    let(a, "Y", "main's y");
    call(a, "P");
    see(a, {"X", "Y"});
  }));
  // Hidden, the name starts as NIL; the callee sees the private one.
  EXPECT_EQ(seen_values(), (std::vector<std::string>{"NIL", "'p's'", "5", "'main's'", "'main's y'"}));
  // Both hidden values have been put back, so no entry may be left on the save stack.
  EXPECT_EQ(scope_saves(), 0);
}

// Nothing is hidden here, so the name reads U and not NIL, unlike a PRIVATE that covers a caller's
// variable. The value 1 given to it ends with P.
TEST_F(Scopes, PrivateOfANewNameLeavesItUndefined) {
  define_proc("P", [](Assembler& a) {
    declare(a, "CMD_PRIVATE", {"FRESH"});
    see(a, {"FRESH"});
    let(a, "FRESH", 1);
  });
  ASSERT_TRUE(RunMain([](Assembler& a) {
    call(a, "P");
    see(a, {"FRESH"});
  }));
  EXPECT_EQ(seen_values(), (std::vector<std::string>{"U", "U"}));
}

TEST_F(Scopes, PublicVariablesOutliveTheProcedure) {
  std::vector<uint8_t> three = init_block(3);
  define_proc("P", [&](Assembler& a) {
    // G is assigned and H is not, so H shows what a new PUBLIC holds by default, which is .F. at
    // first.
    declare(a, "CMD_PUBLIC", {"G", "H"});
    let(a, "G", 1);
    declare_with(a, "CMD_PUBLIC", "K", three);
    declare(a, "CMD_PRIVATE", {"T"});
    let(a, "T", 2);
  });
  ASSERT_TRUE(RunMain([](Assembler& a) {
    call(a, "P");
    see(a, {"G", "H", "K", "T"});
  }));
  EXPECT_EQ(seen_values(), (std::vector<std::string>{"1", ".F.", "3", "U"}));

  // SET VOID changes what a new PUBLIC holds.
  seen_values().clear();
  // The default is read when PUBLIC creates the variable, so it has to be changed before the run
  // that declares V.
  var_setdefault(kTagNil, 0, 0);
  ASSERT_TRUE(RunMain([](Assembler& a) {
    declare(a, "CMD_PUBLIC", {"V"});
    see(a, {"V"});
  }));
  EXPECT_EQ(seen_values(), std::vector<std::string>{"NIL"});
}

TEST_F(Scopes, AHiddenVariableMadePublicStaysPublic) {
  define_proc("P", [](Assembler& a) {
    declare(a, "CMD_PRIVATE", {"X"});
    // The PRIVATE before it has saved the caller's X. Once X is public the return must not put
    // that value back, or CALLER would see "caller's" again.
    declare(a, "CMD_PUBLIC", {"X"});
    let(a, "X", "public");
  });
  define_proc("CALLER", [](Assembler& a) {
    let(a, "X", "caller's");
    call(a, "P");
    see(a, {"X"});
  });
  ASSERT_TRUE(RunMain([](Assembler& a) { call(a, "CALLER"); }));
  EXPECT_EQ(seen_values(), std::vector<std::string>{"'public'"});
}

TEST_F(Scopes, LocalsOfTwoProceduresDoNotMeet) {
  define_proc("P", [](Assembler& a) {
    declare(a, "CMD_LOCAL", {"X"});
    see(a, {"@P:X"});
    let(a, "@P:X", 2);
    // Three variables are spelled X in the source: P's LOCAL, MAIN's LOCAL and MAIN's private one.
    // They give 2, 1 and 'private x', so none has overwritten another.
    see(a, {"@P:X", "@MAIN:X", "X"});
  });
  ASSERT_TRUE(RunMain([](Assembler& a) {
    let(a, "X", "private x");
    declare(a, "CMD_LOCAL", {"X"});
    let(a, "@MAIN:X", 1);
    call(a, "P");
    see(a, {"@MAIN:X", "@P:X", "X"});
  }));
  // A LOCAL starts NIL; the callee reads the caller's LOCAL only by its
  // mangled name, which compiled code of another procedure never holds.
  EXPECT_EQ(seen_values(), (std::vector<std::string>{"NIL", "2", "1", "'private x'", "1", "U", "'private x'"}));
}

// REC keeps its level in a LOCAL and calls itself down to level 4; each
// level sees its own value after the inner calls return.
VmWord depth(const VmWord*) {
  // The routine leaves its answer on the expression stack; the returned 0 is not the depth.
  stk_pushint(uint16_t(frame_depth()));
  return 0;
}

TEST_F(Scopes, ARecursiveCallHidesTheLocalsOfTheOuterOne) {
  register_routine("DEPTH", depth);
  // MAIN is level 1, so REC runs at levels 2, 3 and 4, and the innermost call makes no further
  // one.
  recursion_target() = 4;
  define_proc("REC", [](Assembler& a) {
    Label skip = a.label();
    declare(a, "CMD_LOCAL", {"L"});
    ldv(a, "@REC:L");
    // Each call stores its own depth in L before it recurses, so a level whose LOCAL was not
    // restored would show the number of an inner one.
    a.call("DEPTH");
    a.op(Op::ASSGNR_KXRPN);
    a.call("AGAIN");
    a.jump(Op::JNE, skip);
    call(a, "REC");
    a.bind(skip);
    // This is reached after the inner call has returned, so the values come innermost first: 4, 3,
    // 2. In MAIN the LOCAL has no value at all.
    see(a, {"@REC:L"});
  });
  ASSERT_TRUE(RunMain([](Assembler& a) {
    call(a, "REC");
    see(a, {"@REC:L"});
  }));
  EXPECT_EQ(seen_values(), (std::vector<std::string>{"4", "3", "2", "U"}));
  EXPECT_EQ(scope_saves(), 0);
}

TEST_F(Scopes, AStaticIsInitialisedOnceAndKeepsItsValue) {
  static uint16_t ticks;
  // The static variable is initialised once per process, so it is set back here in case the test
  // is repeated.
  ticks = 0;
  register_routine("TICK", [](const VmWord*) -> VmWord {
    stk_pushint(++ticks);
    return 0;
  });
  std::vector<uint8_t> seven = init_block(7);
  define_proc("CNT", [&](Assembler& a) {
    declare_with(a, "CMD_STATIC", "N", seven);
    // N is seen before TICK changes it: the first call shows the initialiser's 7, the next two
    // show the 1 and 2 left by the call before. The 3 stored last is never seen.
    see(a, {"#CNT:N"});
    ldv(a, "#CNT:N");
    a.call("TICK");
    a.op(Op::ASSGNR_KXRPN);
  });
  ASSERT_TRUE(RunMain([](Assembler& a) {
    for (int i = 0; i < 3; ++i) call(a, "CNT");
  }));
  EXPECT_EQ(seen_values(), (std::vector<std::string>{"7", "1", "2"}));
}

TEST_F(Scopes, AnAliasedParameterHiddenAgainEndsAsItBegan) {
  define_proc("P", [](Assembler& a) {
    call_cf(a, "CMD_PARAM", 1, [](Assembler& b) { pushref(b, "X"); });
    let(a, "X", 2);  // the caller's y
    // X now has two layers to undo: this PRIVATE over the alias, and the alias over MAIN's X.
    // Assigning X after this line must leave Y at 2, and the return must bring back 'main's x'.
    declare(a, "CMD_PRIVATE", {"X"});
    let(a, "X", "p's own");
    see(a, {"X", "Y"});
  });
  ASSERT_TRUE(RunMain([](Assembler& a) {
    let(a, "Y", 1);
    let(a, "X", "main's x");
    call_proc(a, "P", 1, by_ref("Y"));
    see(a, {"X", "Y"});
  }));
  EXPECT_EQ(seen_values(), (std::vector<std::string>{"'p's own'", "2", "'main's x'", "2"}));
  EXPECT_EQ(scope_saves(), 0);
  EXPECT_EQ(scope_renvars(), 0);
}

TEST_F(Scopes, PrivateAndPublicBuiltInsTakeANameOrAnArrayOfNames) {
  define_proc("P", [](Assembler& a) {
    // PRIVATE(aNames) with aNames = {"A", "B", "C"}.
    ldv(a, "NAMES");
    a.op(Op::TOSTK_KXRPN);
    // The array goes over as one argument, and each of its elements is taken as a name. A and B
    // hide MAIN's variables and start as NIL; C is new and reads U.
    a.call("_PRIVATE");
    a.u8(Op::DROP, 4);
    a.u8(Op::POPSTK_KXRPN, 1);
    a.call("POP_KXRPN");
    see(a, {"A", "B", "C"});
    a.text(Op::PUSHDA, "pub");
    a.call("_PUBLIC");
    a.u8(Op::DROP, 4);
    a.call("POP_KXRPN");
  });
  ASSERT_TRUE(RunMain([](Assembler& a) {
    // The subscript given to ALLOC_ARR is the highest index, counted from 0, so 2 makes room for
    // the three names stored below.
    element(a, Op::PUSHDA, "NAMES", {2});
    a.call("ALLOC_ARR");
    a.u8(Op::DROP, 4);
    const char* texts[] = {"a", "B", "c"};
    for (uint32_t i = 0; i < 3; ++i) {
      element(a, Op::LDV_KXRPN, "NAMES", {i});
      a.text(Op::LDCX_KXRPN, texts[i]);
      a.op(Op::ASSGNR_KXRPN);
    }
    let(a, "A", 1);
    let(a, "B", 2);
    call(a, "P");
    see(a, {"A", "B", "PUB"});
  }));
  EXPECT_EQ(seen_values(), (std::vector<std::string>{"NIL", "NIL", "U", "1", "2", ".F."}));

  NextRun();
  EXPECT_EQ(MainEnds([](Assembler& a) {
              element(a, Op::PUSHDA, "NAMES", {0});
              a.call("ALLOC_ARR");
              a.u8(Op::DROP, 4);
              // The single element is a number and cannot be a name. The message then names the
              // array, whereas a plain number passed directly is quoted by its value, 5.
              let_element(a, "NAMES", {0}, 5);
              ldv(a, "NAMES");
              a.op(Op::TOSTK_KXRPN);
              a.call("_PRIVATE");
            }),
            "ERROR R0004: invalid parameter type: NAMES");
  NextRun();
  EXPECT_EQ(MainEnds([](Assembler& a) {
              a.imm(Op::LDI_KXRPN, 5);
              a.op(Op::TOSTK_KXRPN);
              a.call("_PUBLIC");
            }),
            "ERROR R0004: invalid parameter type: 5");
}

TEST_F(Scopes, TheSaveStackHolds170AndTheAliasStack25) {
  VmWord none = 0;
  ASSERT_TRUE(Completes([&] {
    frame_open("MAIN", &none);
    // The variables get their values in MAIN and the declarations follow in P, so that each
    // PRIVATE hides a caller's variable and uses one entry of the save stack. There are 171, one
    // more than it holds.
    for (int i = 0; i < 171; ++i) var_symcell(var_lookup(("V" + std::to_string(i)).c_str()), kTagLogical, 1);
    frame_open("P", &none);
  }));
  auto name = [](int i) {
    // Builds a variable reference by hand: the tag in byte 0, then the symbol number in bytes 1 to
    // 4, low byte first.
    std::vector<uint8_t> r(5, kTagVariable);
    le_put32(r.data() + 1, var_lookup(("V" + std::to_string(i)).c_str()));
    return r;
  };
  for (int i = 0; i < 170; ++i) ASSERT_TRUE(Completes([&] { declare_private(name(i).data(), nullptr); }));
  // V0 to V169 have filled the 170 entries, so V170 is the first to be refused.
  EXPECT_EQ(Ends([&] { declare_private(name(170).data(), nullptr); }), "ERROR R0048: too many PRIVATE variables");

  NextRun();
  var_clear_all();
  // The alias stack is tried with 26 targets that hold values: R0 to R24 take up its 25 entries,
  // and R25 must fail.
  for (int i = 0; i < 26; ++i) var_symcell(var_lookup(("V" + std::to_string(i)).c_str()), kTagLogical, 1);
  for (int i = 0; i < 25; ++i) {
    std::vector<uint8_t> alias = {kTagVariable, 0, 0, 0, 0};
    le_put32(alias.data() + 1, var_lookup(("R" + std::to_string(i)).c_str()));
    ASSERT_TRUE(Completes([&] { var_alias(alias.data(), name(i).data()); }));
  }
  std::vector<uint8_t> last = {kTagVariable, 0, 0, 0, 0};
  le_put32(last.data() + 1, var_lookup("R25"));
  EXPECT_EQ(Ends([&] { var_alias(last.data(), name(25).data()); }), "ERROR R0050: too many RENVARs");
}

}  // namespace
