// Assignment from assembled code: every kind of value, texts moving into variables, whole arrays, element stores with run-time subscripts and STORE.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/vm/variables_support.h"
#include "vm/stack_results.h"
#include "vm/string_handles.h"

namespace {

using namespace vmtest;

class Assignment : public VarTest {};

// Loads a number as the eight raw bytes of a double, the form that follows kTagDouble.
void ldf(Assembler& a, double d) { a.constant(Op::LDF_KXRPN, kTagDouble, &d, 8); }

// DECLARE name[n].
void declare_array(Assembler& a, const std::string& name, uint32_t n) {
  // The n is the highest index counted from 0, so A[1] gives two elements and A[3] four. The call
  // leaves its four-byte argument in place, and the DROP has to remove it.
  element(a, Op::PUSHDA, name, {n});
  a.call("ALLOC_ARR");
  a.u8(Op::DROP, 4);
}

TEST_F(Assignment, EveryKindOfValueGoesIntoTheVariable) {
  struct Case {
    std::function<void(Assembler&)> load;
    std::string shown;
  } cases[] = {
      {[](Assembler& a) { a.imm(Op::LDI_KXRPN, 5); }, "5"},
      {[](Assembler& a) { ldf(a, 2.5); }, "2.5"},
      {[](Assembler& a) { a.text(Op::LDCX_KXRPN, "abc"); }, "'abc'"},
      {[](Assembler& a) { a.text(Op::LDC_KXRPN, std::string(300, 't')); }, "'" + std::string(300, 't') + "'"},
      {[](Assembler& a) { a.u8(Op::LDL_KXRPN, 1); }, ".T."},
      {[](Assembler& a) { a.constant(Op::LDD_KXRPN, kTagDate, "20240101", 8); }, "20240101"},
      {[](Assembler& a) { a.constant(Op::LDNL_KXRPN, kTagNull, nullptr, 0); }, "NULL"},
  };
  for (const Case& c : cases) {
    NextRun();
    // The comparison below takes the whole list, so a value left from the case before would make
    // it fail.
    seen_values().clear();
    ASSERT_TRUE(RunMain([&](Assembler& a) {
      // The reference to the target goes on the stack first and the value on top of it; the
      // assignment takes both, which the height of 0 confirms.
      ldv(a, "X");
      c.load(a);
      a.op(Op::ASSGNR_KXRPN);
      see(a, {"X"});
    }));
    EXPECT_EQ(seen_values(), std::vector<std::string>{c.shown});
    EXPECT_EQ(rpn_height(), 0);
  }
}

TEST_F(Assignment, NilAndNonReferenceTargetsAreRefused) {
  EXPECT_EQ(MainEnds([](Assembler& a) {
              ldv(a, "X");
              a.constant(Op::LDN_KXRPN, kTagNil, nullptr, 0);
              a.op(Op::ASSGNR_KXRPN);
            }),
            "ERROR R0106: invalid type");
  NextRun();
  EXPECT_EQ(MainEnds([](Assembler& a) {
              // A number stands where the reference to the target belongs; the message names the
              // types of both sides.
              a.imm(Op::LDI_KXRPN, 1);
              a.text(Op::LDCX_KXRPN, "x");
              a.op(Op::ASSGNR_KXRPN);
            }),
            "ERROR R0008: type conflict: &lt;NUM&gt; = &lt;CHR&gt;");
  NextRun();
  EXPECT_EQ(MainEnds([](Assembler& a) {
              ldv(a, "NEVER");
              // The name alone can be loaded without a value. Reading it is what ends the run, and
              // here the message can say which variable it was.
              a.op(Op::TOSTK_KXRPN);
              a.u8(Op::DROP, 4);
            }),
            "ERROR R0007: variable not defined: NEVER");
}

TEST_F(Assignment, LeftAssignmentLeavesTheValueForTheNext) {
  ASSERT_TRUE(RunMain([](Assembler& a) {
    ldv(a, "X");
    ldv(a, "Y");
    a.imm(Op::LDI_KXRPN, 7);
    // The stack holds X, Y and 7. ASSGNL stores 7 in Y and leaves it above X, so the ASSGNR that
    // follows can do the same for X and clear both away.
    a.op(Op::ASSGNL_KXRPN);
    a.op(Op::ASSGNR_KXRPN);
    // y := x copies: changing x later leaves y alone.
    let(a, "S", "first text value");
    ldv(a, "T");
    ldv(a, "S");
    a.op(Op::ASSGNR_KXRPN);
    let(a, "S", "changed");
    // x := x keeps an inline text intact.
    let(a, "U", "short");
    ldv(a, "U");
    ldv(a, "U");
    a.op(Op::ASSGNR_KXRPN);
    see(a, {"X", "Y", "S", "T", "U"});
  }));
  EXPECT_EQ(seen_values(), (std::vector<std::string>{"7", "7", "'changed'", "'first text value'", "'short'"}));
  EXPECT_EQ(rpn_height(), 0);
}

// The character addresses of the texts pushed by make_text(), in order of the calls, so the test
// can tell a moved buffer from a copied one.
std::vector<char*> made;
// Pushes an owned text of 100 characters and notes where its characters lie. That is more than the
// 80 of a text block, so the text has a buffer that a variable can take over.
VmWord make_text(const VmWord*) {
  std::string s(100, 'm');
  stk_pushstrn(s.data(), 100);
  made.push_back(rpn_top()->text.chars);
  return 0;
}

TEST_F(Assignment, AnOwnedTextMovesIntoTheVariable) {
  register_routine("MAKETEXT", make_text);
  char* xChars = nullptr;
  char* yChars = nullptr;
  // Runs at the PROBE call, while the variables still have their values, and reads the addresses
  // there. No handle may be in use then: the moved text has given its handle up and the copied one
  // has been popped.
  probe_check() = [&] {
    xChars = sv_data(&var_symvalue(uint32_t(var_find("X")))->value);
    yChars = sv_data(&var_symvalue(uint32_t(var_find("Y")))->value);
    EXPECT_EQ(str_inuse(), 0);
  };
  made.clear();
  ASSERT_TRUE(RunMain([&](Assembler& a) {
    ldv(a, "X");
    a.call("MAKETEXT");
    a.op(Op::ASSGNR_KXRPN);
    // ASSGNL keeps the value, so it copies.
    ldv(a, "Y");
    a.call("MAKETEXT");
    a.op(Op::ASSGNL_KXRPN);
    // ASSGNL has left the text on the stack; without this pop its handle would still be in use
    // when PROBE counts.
    a.call("POP_KXRPN");
    a.call("PROBE");
    see(a, {"X", "Y"});
  }));
  ASSERT_EQ(made.size(), 2u);
  // X took over the very buffer the routine filled, while Y has one of its own because the stack
  // still needed the text.
  EXPECT_EQ(xChars, made[0]);
  EXPECT_NE(yChars, made[1]);
  EXPECT_EQ(seen_values()[0], seen_values()[1]);
  EXPECT_EQ(str_inuse(), 0);
}

TEST_F(Assignment, AWholeArrayIsCopied) {
  ASSERT_TRUE(RunMain([](Assembler& a) {
    declare_array(a, "A", 1);
    let_element(a, "A", {0}, 1);
    ldv(a, "B");
    ldv(a, "A");
    a.op(Op::ASSGNR_KXRPN);
    // B was never declared and became an array through the assignment. Changing its first element
    // must leave the 1 in A, which shows that the elements were copied and not shared.
    let_element(a, "B", {0}, 2);
    // a := a changes nothing.
    ldv(a, "A");
    ldv(a, "A");
    a.op(Op::ASSGNR_KXRPN);
    see(a, {"A", "B"});
  }));
  EXPECT_EQ(seen_values(), (std::vector<std::string>{"{1,.F.}", "{2,.F.}"}));
}

// a[i] := i * 10 for i taken from the variable: the code's own element
// constant keeps its subscript, the run-time one lives in the
// temporary-constant area and goes with the reference.
TEST_F(Assignment, RunTimeSubscriptsNeverWriteIntoTheCode) {
  uint8_t* body = nullptr;
  auto store = [&](Assembler& a) {
    element(a, Op::LDV_KXRPN, "A", {0});
    ldv(a, "I");
    a.imm(Op::STNDX_KXRPN, 6);
    ldv(a, "V");
    a.op(Op::ASSGNR_KXRPN);
  };
  int slot = define_proc("STOREAT", [&](Assembler& a) { store(a); });
  body = procs()[slot].object;
  ASSERT_TRUE(RunMain([](Assembler& a) {
    declare_array(a, "A", 3);
    // The same code of STOREAT runs twice with different subscripts. They count from 1, so 2 and 4
    // fill the second and the fourth element.
    for (uint32_t i : {2u, 4u}) {
      let(a, "I", i);
      let(a, "V", i * 10);
      call_proc(a, "STOREAT", 0, [](Assembler&) {});
    }
    see(a, {"A"});
  }));
  EXPECT_EQ(seen_values(), std::vector<std::string>{"{.F.,20,.F.,40}"});
  // A single block means the whole area is free again: each run-time descriptor went away with its
  // reference.
  EXPECT_EQ(tmpconst_blockcount(), 1);
  // The element constant of STOREAT still reads A[1] (subscript 0).
  CodeObjectHeader h = obj_read_header(body);
  const uint8_t* data = body + kObjHeaderSize + h.data_offset;
  bool found = false;
  // The place of the constant is not known, so every offset is tried. A descriptor with one
  // subscript takes 1 + 4 + 1 + 4 = 10 bytes, and the bound keeps the reads inside the data.
  for (uint32_t i = 0; i + 10 <= h.reloc_offset - h.data_offset; ++i) {
    if (data[i] == kTagElement && vi_u32(data + i) == uint32_t(var_find("A")) && data[i + 5] == 1) {
      EXPECT_EQ(le_get32(data + i + 6), 0u);
      found = true;
    }
  }
  // Without this check a search that finds no descriptor would pass unnoticed.
  EXPECT_TRUE(found);

  NextRun();
  EXPECT_EQ(MainEnds([&](Assembler& a) {
              declare_array(a, "A", 3);
              // Run-time subscripts start at 1, so 0 is refused. The message shows the subscript
              // as the program gave it.
              let(a, "I", 0);
              let(a, "V", 1);
              store(a);
            }),
            "ERROR R0017: invalid ARRAY element: A[ 0 ]");
}

TEST_F(Assignment, StoreAssignsOneValueToEveryName) {
  ASSERT_TRUE(RunMain([](Assembler& a) {
    // The arguments are pushed from last to first: Z, Y, X and finally the value, which
    // TOSTK_KXRPN moves over from the value stack.
    call_cf(a, "CMD_STORE", 4, [](Assembler& b) {
      pushref(b, "Z");
      pushref(b, "Y");
      pushref(b, "X");
      b.text(Op::LDCX_KXRPN, "same");
      b.op(Op::TOSTK_KXRPN);
    });
    // Removes the one value the command leaves behind; the height of 0 below depends on it.
    a.u8(Op::POPSTK_KXRPN, 1);
    see(a, {"X", "Y", "Z"});
  }));
  EXPECT_EQ(seen_values(), (std::vector<std::string>{"'same'", "'same'", "'same'"}));
  EXPECT_EQ(rpn_height(), 0);
  // Each variable has its own text, and the one passed to the command has given its handle back.
  EXPECT_EQ(str_inuse(), 0);
}

}  // namespace
