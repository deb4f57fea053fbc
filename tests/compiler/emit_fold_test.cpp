// Code emitters: an argument hand-over folded into the constant load before
// it, immediates, and a comparison's value folded into the jump after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/core/build_area.h"
#include "compiler/core/emit.h"
#include "tests/compiler/emit_fixture.h"

namespace {

using namespace emitfix;

// f(5) for a built-in that takes immediates: the integer travels as the
// word itself, its constant is given back and the flags word marks it.
TEST_F(Emit, SmallIntegerArgumentBecomesAnImmediateWord) {
  ASSERT_EQ(load_int(5), 0);
  uint8_t immediate = 9;
  ASSERT_EQ(cg_tostk(true, &immediate), 0);
  EXPECT_EQ(immediate, 1);
  ASSERT_EQ(cg_pushw(1 | 1u << 8), 0);
  ASSERT_EQ(cg_call(ext("F"), 0, 2), 0);
  EXPECT_EQ(cg_handovers(), 0u);
  EXPECT_EQ(lines(), (Lines{"0 PUSHW 5", "5 PUSHW 257", "10 CALLEXT F", "15 DROP 8"}));
  testtools::CodeObjectImage o = object();
  EXPECT_TRUE(o.data.empty());
  EXPECT_TRUE(o.relocs.empty());
}

// The same argument for a routine that takes no immediates: the address of
// a two-byte integer constant.
TEST_F(Emit, SmallIntegerArgumentWithoutImmediatesIsItsConstant) {
  ASSERT_EQ(load_int(65535), 0);
  uint8_t immediate = 9;
  ASSERT_EQ(cg_tostk(false, &immediate), 0);
  EXPECT_EQ(immediate, 0);
  ASSERT_EQ(cg_call(ext("F"), 0, 1), 0);
  EXPECT_EQ(lines(), (Lines{"0 PUSHDA @0 u16 65535", "5 CALLEXT F", "10 DROP 4"}));
}

TEST_F(Emit, ImmediatesAreIntegersAndLogicalsOnly) {
  struct Case {
    const char* what;
    int (*load)();
    uint8_t immediate;
    const char* line;
  } cases[] = {
      {"integer 0", [] { return load_int(0); }, 1, "PUSHW 0"},
      {"logical .T.", [] { return load_logical(1); }, 1, "PUSHW 1"},
      {"logical .F.", [] { return load_logical(0); }, 1, "PUSHW 0"},
      {"double", [] { return load_double(65536); }, 0, "PUSHDA double 65536"},
      {"text", [] { return load_text(5, "7"); }, 0, "PUSHDA text5 \"7\""},
      {"NIL", [] { return cg_load(9, nullptr, 0); }, 0, "PUSHDA NIL"},
  };
  for (const Case& c : cases) {
    SetUp();
    ASSERT_EQ(c.load(), 0) << c.what;
    uint8_t immediate = 9;
    ASSERT_EQ(cg_tostk(true, &immediate), 0) << c.what;
    EXPECT_EQ(immediate, c.immediate) << c.what;
    EXPECT_EQ(ops(), (Lines{c.line})) << c.what;
  }
}

// Every constant load but a variable reference folds into the hand-over; the
// argument is then the constant itself and makes no temporary item.
TEST_F(Emit, ConstantLoadsFoldIntoTheirHandOver) {
  const uint8_t desc[5] = {'D', 1, 0, 0, 0};
  const uint8_t slot[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  struct Case {
    const char* what;
    int (*load)(const void* extra);
    const void* extra;
    const char* line;
  } cases[] = {
      {"integer", [](const void*) { return load_int(7); }, nullptr, "PUSHDA u16 7"},
      {"logical", [](const void*) { return load_logical(1); }, nullptr, "PUSHDA logical .T."},
      {"double", [](const void*) { return load_double(1.5); }, nullptr, "PUSHDA double 1.5"},
      {"text", [](const void*) { return load_text(4, "abc"); }, nullptr, "PUSHDA text4 \"abc\""},
      {"short text", [](const void*) { return load_text(5, "abc"); }, nullptr,
       "PUSHDA text5 \"abc\""},
      {"date", [](const void*) { return cg_load(7, "20240131", 8); }, nullptr,
       "PUSHDA date \"20240131\""},
      {"descriptor", [](const void* d) { return cg_load(8, d, 5); }, desc, "PUSHDA desc D 1"},
      {"NIL", [](const void*) { return cg_load(9, nullptr, 0); }, nullptr, "PUSHDA NIL"},
      {"NULL", [](const void*) { return cg_load(10, nullptr, 0); }, nullptr, "PUSHDA NULL"},
      {"array name", [](const void*) { return load_text(14, "ARR"); }, nullptr,
       "PUSHDA ref14 ARR"},
      {"block constant", [](const void* s) { return cg_load(19, s, 4); }, slot,
       "PUSHDA block -1"},
  };
  for (int handover = 0; handover < 3; ++handover) {
    for (const Case& c : cases) {
      SetUp();
      ASSERT_EQ(c.load(c.extra), 0) << c.what;
      int r = handover == 0 ? cg_tostk(false, nullptr) : handover == 1 ? cg_tostka() : cg_tostkx();
      ASSERT_EQ(r, 0) << c.what;
      EXPECT_EQ(cg_handovers(), 0u) << c.what;
      EXPECT_EQ(ops(), (Lines{c.line})) << c.what << " hand-over " << handover;
    }
  }
}

// A text of 251 characters is a NUL-ended constant; f("abc") passes the
// counted one.
TEST_F(Emit, TextArgumentsPassTheirConstant) {
  std::string long_text(251, 'x');
  ASSERT_EQ(load_text(4, long_text), 0);
  ASSERT_EQ(cg_tostk(true, nullptr), 0);
  ASSERT_EQ(load_text(5, "abc"), 0);
  ASSERT_EQ(cg_tostk(true, nullptr), 0);
  ASSERT_EQ(cg_call(ext("F"), 0, 2), 0);
  EXPECT_EQ(lines(), (Lines{"0 PUSHDA @0 text4 \"" + long_text + "\"",
                            "5 PUSHDA @253 text5 \"abc\"", "10 CALLEXT F", "15 DROP 8"}));
}

// f(x): the variable is handed over at run time, and its temporary item is
// released after the call.
TEST_F(Emit, VariableArgumentsAreHandedOverAndCounted) {
  ASSERT_EQ(cg_loadname(12, "X"), 0);
  ASSERT_EQ(cg_tostk(true, nullptr), 0);
  ASSERT_EQ(cg_loadname(12, "L1"), 0);
  ASSERT_EQ(cg_tostka(), 0);
  ASSERT_EQ(cg_loadname(12, "Y"), 0);
  ASSERT_EQ(cg_tostkx(), 0);
  EXPECT_EQ(cg_handovers(), 2u);  // by reference makes no temporary item
  ASSERT_EQ(cg_call(ext("F"), 0, 3), 0);
  ASSERT_EQ(cg_popstk(2), 0);
  EXPECT_EQ(ops(), (Lines{"LDV_KXRPN ref12 X", "TOSTK_KXRPN", "LDV_KXRPN ref12 @MAIN:L1",
                          "TOSTKA_KXRPN", "LDV_KXRPN ref12 Y", "TOSTKX_KXRPN", "CALLEXT F",
                          "DROP 12", "POPSTK_KXRPN 2"}));
}

// An element reference is made by its own path and never folded.
TEST_F(Emit, ElementReferencesAreHandedOverAtRunTime) {
  int32_t slot = cg_ldvslot();
  ASSERT_GE(slot, 0);
  PbCounts at = pb_counts();
  uint32_t subscripts[1] = {0};
  ASSERT_EQ(pb_elemref(pb_poolname("A"), 1, subscripts, uint32_t(slot), at.data_length,
                       at.reloc_count, at.varref_count),
            0);
  ASSERT_EQ(cg_tostk(false, nullptr), 0);
  EXPECT_EQ(ops(), (Lines{"LDV_KXRPN elem A[0]", "TOSTK_KXRPN"}));
}

// A label between the load and the hand-over keeps them apart, and so does
// any byte written after the load without the peephole.
TEST_F(Emit, NothingFoldsAcrossALabelOrForeignBytes) {
  ASSERT_EQ(load_int(5), 0);
  cg_resetpeep();
  ASSERT_EQ(cg_tostk(true, nullptr), 0);
  ASSERT_EQ(load_logical(1), 0);
  ASSERT_EQ(cg_popstk(1), 0);
  ASSERT_EQ(cg_tostk(true, nullptr), 0);
  ASSERT_EQ(load_int(6), 0);
  ASSERT_EQ(cg_arith('_'), 0);
  ASSERT_EQ(cg_tostkx(), 0);
  EXPECT_EQ(cg_handovers(), 3u);
  EXPECT_EQ(ops(), (Lines{"LDI_KXRPN 5", "TOSTK_KXRPN", "LDL_KXRPN 1", "POPSTK_KXRPN 1",
                          "TOSTK_KXRPN", "LDI_KXRPN 6", "NEG_KXRPN", "TOSTKX_KXRPN"}));
}

// A folded integer shares an equal constant; made immediate, it leaves that
// constant to the operand that still names it.
TEST_F(Emit, AnImmediateLeavesASharedConstantInPlace) {
  const uint8_t five[2] = {5, 0};
  ASSERT_EQ(cg_pushconst(2, five, 2), 0);
  ASSERT_EQ(load_int(5), 0);
  uint8_t immediate = 0;
  ASSERT_EQ(cg_tostk(true, &immediate), 0);
  EXPECT_EQ(immediate, 1);
  ASSERT_EQ(load_int(5), 0);
  ASSERT_EQ(cg_tostk(false, nullptr), 0);
  EXPECT_EQ(lines(), (Lines{"0 PUSHDA @0 u16 5", "5 PUSHW 5", "10 PUSHDA @0 u16 5"}));
  EXPECT_EQ(object().data.size(), 3u);
}

// The emitters' state saved around a nested build: the load before it still
// folds with the hand-over after it, and the nested build's hand-overs are
// not counted for the enclosing call.
TEST_F(Emit, SavedStateFoldsAfterANestedBuild) {
  ASSERT_EQ(load_int(9), 0);
  CgState saved;
  PbState outer;
  cg_getstate(&saved);
  pb_getstate(&outer);
  std::vector<uint8_t> nested(1069);
  ASSERT_EQ(pb_carve(nested.data(), uint32_t(nested.size()), false), 0);
  cg_resetpeep();
  ASSERT_EQ(cg_loadname(12, "X"), 0);
  ASSERT_EQ(cg_tostk(false, nullptr), 0);
  EXPECT_EQ(cg_handovers(), 1u);
  ASSERT_NE(pb_finish(), 0u);
  pb_setstate(outer);
  cg_setstate(saved);
  ASSERT_EQ(cg_tostk(true, nullptr), 0);
  EXPECT_EQ(cg_handovers(), 0u);
  EXPECT_EQ(ops(), (Lines{"PUSHW 9"}));
}

// IF a = b: the comparison and one jump on its negation.
TEST_F(Emit, ComparisonFollowedByAJumpIsOneJump) {
  ASSERT_EQ(cg_loadname(12, "A"), 0);
  ASSERT_EQ(cg_loadname(12, "B"), 0);
  ASSERT_EQ(cg_compare(), 0);
  ASSERT_EQ(cg_cmpvalue('='), 0);
  int32_t operand = cg_jfalse('#');
  ASSERT_EQ(operand, 12);
  ASSERT_EQ(cg_line(7), 0);
  ASSERT_NE(pb_jumpop(uint32_t(operand), pb_codepos()), kObjNone);
  EXPECT_EQ(lines(false, false), (Lines{"LDV_KXRPN ref12 A", "LDV_KXRPN ref12 B", "CMP_KXRPN",
                                        "JNE 2 -> 18", "LINE8 7"}));
}

// The comparison as a value, and the jump kept from it for each condition:
// negated to jump when false, as it stands to jump when true.
TEST_F(Emit, ComparisonJumpsByCondition) {
  struct Case {
    char condition;
    const char* jump;
    const char* negated;
  } cases[] = {
      {'=', "JEQ", "JNE"}, {'#', "JNE", "JEQ"}, {'>', "JGT", "JLE"},
      {';', "JGE", "JLT"}, {'<', "JLT", "JGE"}, {',', "JLE", "JGT"},
  };
  for (const Case& c : cases) {
    SetUp();
    ASSERT_EQ(cg_cmpvalue(c.condition), 0);
    EXPECT_EQ(lines(), (Lines{std::string("0 ") + c.jump + " 7 -> 12", "5 LDL_KXRPN 0",
                              "7 JMP 2 -> 14", "12 LDL_KXRPN 1"}))
        << c.condition;
    for (char on : {'#', '='}) {
      SetUp();
      ASSERT_EQ(cg_compare(), 0);
      ASSERT_EQ(cg_cmpvalue(c.condition), 0);
      ASSERT_EQ(cg_jfalse(on), 2);
      EXPECT_EQ(lines(), (Lines{"0 CMP_KXRPN",
                                std::string("1 ") + (on == '#' ? c.negated : c.jump) +
                                    " -6 -> 0"}))
          << c.condition << " on " << on;
    }
  }
}

// Without a comparison just before it, or across a label, the jump tests
// the logical value.
TEST_F(Emit, JumpOnALogicalValueTestsIt) {
  ASSERT_EQ(cg_loadname(12, "L"), 0);
  ASSERT_EQ(cg_jfalse('#'), 7);
  ASSERT_EQ(cg_cmpvalue('<'), 0);
  cg_resetpeep();
  ASSERT_EQ(cg_jfalse('#'), 27);
  ASSERT_EQ(cg_cmpvalue('<'), 0);
  ASSERT_EQ(cg_jfalse('<'), 47);  // not a jump on true or false: no fold
  EXPECT_EQ(ops(), (Lines{"LDV_KXRPN ref12 L", "CMPT_KXRPN", "JNE -11 -> 0", "JLT 7 -> 23",
                          "LDL_KXRPN 0", "JMP 2 -> 25", "LDL_KXRPN 1", "CMPT_KXRPN",
                          "JNE -31 -> 0", "JLT 7 -> 43", "LDL_KXRPN 0", "JMP 2 -> 45",
                          "LDL_KXRPN 1", "CMPT_KXRPN", "JLT -51 -> 0"}));
}

}  // namespace
