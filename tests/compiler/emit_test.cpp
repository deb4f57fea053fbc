// Code emitters: instructions and their operands, calls and their DROPs, the
// swap call mode, code blocks, line instructions, and failures.
#include "compiler/core/emit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/core/build_area.h"
#include "tests/compiler/emit_fixture.h"

namespace {

using namespace emitfix;

// One DROP removes at most 63 words; a call without words still has one.
TEST_F(Emit, CallDropsItsWordsSixtyThreeAtATime) {
  struct Case {
    uint32_t words;
    Lines drops;
  } cases[] = {
      {0, {"DROP 0"}},
      {1, {"DROP 4"}},
      {63, {"DROP 252"}},
      {64, {"DROP 252", "DROP 4"}},
      {70, {"DROP 252", "DROP 28"}},
      {126, {"DROP 252", "DROP 252"}},
      {127, {"DROP 252", "DROP 252", "DROP 4"}},
  };
  for (const Case& c : cases) {
    SetUp();
    ASSERT_EQ(cg_call(ext("F"), 1, c.words), 0) << c.words;
    Lines want = {"CALLEXT F"};
    want.insert(want.end(), c.drops.begin(), c.drops.end());
    EXPECT_EQ(ops(), want) << c.words;
  }
}

// A 70-word call as the expression compiler writes it: the arguments, the
// flags word, the call and the drops that free all 70 words.
TEST_F(Emit, SeventyWordCall) {
  for (int i = 0; i < 69; ++i) {
    ASSERT_EQ(load_int(uint16_t(i)), 0);
    uint8_t immediate = 0;
    ASSERT_EQ(cg_tostk(i < 8, &immediate), 0);
    EXPECT_EQ(immediate, i < 8 ? 1 : 0);
  }
  ASSERT_EQ(cg_pushw(69 | 0xFF00), 0);
  ASSERT_EQ(cg_call(ext("F"), 1, 70), 0);
  Lines got = ops();
  ASSERT_EQ(got.size(), 73u);
  EXPECT_EQ(got[0], "PUSHW 0");
  EXPECT_EQ(got[8], "PUSHDA u16 8");
  EXPECT_EQ(got[68], "PUSHDA u16 68");
  EXPECT_EQ(Lines(got.begin() + 69, got.end()),
            (Lines{"PUSHW 65349", "CALLEXT F", "DROP 252", "DROP 28"}));
}

// In the swap call mode, a routine of a call kind goes through the
// interpreter's call routine; others are called directly.
TEST_F(Emit, SwapCallModeRoutesCallKindRoutines) {
  EXPECT_EQ(cg_callmode(1), 0);
  EXPECT_EQ(cg_getcallmode(), 1);
  ASSERT_EQ(cg_call(ext("UF"), 1, 2), 0);
  ASSERT_EQ(cg_call(ext("LEN"), 0, 1), 0);
  ASSERT_EQ(cg_stnam(), 0);
  EXPECT_EQ(cg_callmode(0), 1);
  ASSERT_EQ(cg_exec(), 0);
  EXPECT_EQ(lines(), (Lines{"0 PUSHRTN UF", "5 CALLV KXPSDVECALL", "10 DROP 8", "12 CALLEXT LEN",
                            "17 DROP 4", "19 PUSHRTN STNAM_KXMAC", "24 CALLV KXPSDVECALL",
                            "29 DROP 0", "31 CALLEXT EXEC_KXMAC", "36 DROP 0"}));
}

TEST_F(Emit, RuntimeRoutinesByNameAreBareCalls) {
  ASSERT_EQ(cg_pop(), 0);
  ASSERT_EQ(cg_stfield(), 0);
  ASSERT_EQ(cg_expndstrmc(), 0);
  ASSERT_EQ(cg_pshtmpsel(), 0);
  ASSERT_EQ(cg_poptmpsel(), 0);
  ASSERT_EQ(cg_callname("CREAT_TMPARR"), 0);
  ASSERT_EQ(cg_pop(), 0);
  EXPECT_EQ(ops(), (Lines{"CALLEXT POP_KXRPN", "CALLEXT KVN_STFIELD", "CALLEXT EXPNDSTRMC_KXRPN",
                          "CALLEXT KVN_PSHTMPSEL", "CALLEXT KVN_POPTMPSEL",
                          "CALLEXT CREAT_TMPARR", "CALLEXT POP_KXRPN"}));
  EXPECT_EQ(object().externs, (std::vector<uint32_t>{1, 6, 11, 16, 21, 26, 31}));
}

TEST_F(Emit, WordsAndConstantsForTheArgumentStack) {
  const uint8_t u16[2] = {0x34, 0x12};
  ASSERT_EQ(cg_pushw(0xFFFFFFFFu), 0);
  ASSERT_EQ(cg_pushimm(7), 0);
  ASSERT_EQ(cg_pushtext("abc"), 0);
  ASSERT_EQ(cg_pushlogical(0x101), 0);
  ASSERT_EQ(cg_pushconst(2, u16, 2), 0);
  ASSERT_EQ(cg_pushtext("abc"), 0);  // shared with the first
  ASSERT_EQ(cg_pushrtn(ext("F")), 0);
  ASSERT_EQ(cg_pushdesc(ext("G")), 0);
  EXPECT_EQ(lines(), (Lines{"0 PUSHW 4294967295", "5 PUSHIMM 7", "10 PUSHDA @0 text4 \"abc\"",
                            "15 PUSHDA @5 logical .T.", "20 PUSHDA @7 u16 4660",
                            "25 PUSHDA @0 text4 \"abc\"", "30 PUSHRTN F", "35 PUSHDESC G"}));
}

// Pushes report their own kinds: nothing folds into a hand-over after them.
TEST_F(Emit, PushesAreNotFolded) {
  ASSERT_EQ(cg_pushtext("a"), 0);
  ASSERT_EQ(cg_tostk(true, nullptr), 0);
  ASSERT_EQ(cg_pushlogical(1), 0);
  ASSERT_EQ(cg_tostk(true, nullptr), 0);
  EXPECT_EQ(cg_handovers(), 2u);
  EXPECT_EQ(ops(), (Lines{"PUSHDA text4 \"a\"", "TOSTK_KXRPN", "PUSHDA logical .T.",
                          "TOSTK_KXRPN"}));
}

TEST_F(Emit, LoadsByConstantKind) {
  ASSERT_EQ(load_int(0), 0);
  ASSERT_EQ(load_int(65535), 0);
  uint8_t byte = 200;
  ASSERT_EQ(cg_load(1, &byte, 1), 0);
  ASSERT_EQ(load_double(-1), 0);
  ASSERT_EQ(load_logical(1), 0);
  ASSERT_EQ(load_text(5, ""), 0);
  ASSERT_EQ(cg_load(10, nullptr, 0), 0);
  for (uint8_t kind : {11, 12, 13, 17}) ASSERT_EQ(cg_loadname(kind, "N"), 0);
  ASSERT_EQ(cg_loadname(12, "L2"), 0);
  ASSERT_EQ(cg_loadname(12, "&M"), 0);
  ASSERT_EQ(cg_loadname(12, "&M"), 0);  // a macro name is never shared
  EXPECT_EQ(lines(), (Lines{"0 LDI_KXRPN 0", "5 LDI_KXRPN 65535", "10 LDI_KXRPN 200",
                            "15 LDF_KXRPN @0 double -1", "20 LDL_KXRPN 1",
                            "22 LDCX_KXRPN @9 text5 \"\"", "27 LDNL_KXRPN @11 NULL",
                            "32 LDV_KXRPN @12 ref11 N", "37 LDV_KXRPN @18 ref12 N",
                            "42 LDV_KXRPN @23 ref13 N", "47 LDV_KXRPN @28 ref17 N",
                            "52 LDV_KXRPN @33 ref12 @MAIN:L2", "57 LDV_KXRPN @38 ref12 &M",
                            "62 LDV_KXRPN @43 ref12 &M"}));
  testtools::CodeObjectImage o = object();
  EXPECT_EQ(o.varrefs, (std::vector<uint32_t>{12, 18, 23, 28, 33, 38, 43}));
}

TEST_F(Emit, UnknownLoadsWriteNothing) {
  uint8_t two[2] = {1, 0};
  EXPECT_NE(cg_load(20, two, 2), 0);
  EXPECT_NE(cg_load(15, two, 2), 0);
  EXPECT_NE(cg_load(0, two, 2), 0);
  EXPECT_NE(cg_load(2, two, 1), 0);
  EXPECT_NE(cg_load(6, two, 2), 0);
  EXPECT_NE(cg_loadname(5, "X"), 0);
  EXPECT_EQ(pb_codepos(), 0u);
}

TEST_F(Emit, OperatorsByCharacter) {
  const char* arith = "+-*/^%|_";
  const char* compound = "+-*/^%|=";
  for (const char* p = arith; *p != 0; ++p) ASSERT_EQ(cg_arith(*p), 0) << *p;
  for (const char* p = compound; *p != 0; ++p) ASSERT_EQ(cg_cpassign(*p), 0) << *p;
  EXPECT_NE(cg_arith('='), 0);
  EXPECT_NE(cg_cpassign('_'), 0);
  EXPECT_NE(cg_preinc('*', 'L'), 0);
  ASSERT_EQ(cg_assign('L'), 0);
  ASSERT_EQ(cg_assign('R'), 0);
  for (char op : {'+', '-'}) {
    for (char side : {'L', 'R'}) {
      ASSERT_EQ(cg_preinc(op, side), 0);
      ASSERT_EQ(cg_postinc(op, side), 0);
    }
  }
  ASSERT_EQ(cg_compare(), 0);
  ASSERT_EQ(cg_cmpt(), 0);
  ASSERT_EQ(cg_cmptx(), 0);
  ASSERT_EQ(cg_cmpdol(), 0);
  ASSERT_EQ(cg_cmpid(), 0);
  ASSERT_EQ(cg_cmpzr(), 0);
  ASSERT_EQ(cg_expndmc(), 0);
  ASSERT_EQ(cg_stndx(2), 0);
  EXPECT_NE(cg_stndx(0), 0);
  ASSERT_EQ(cg_return(), 0);
  EXPECT_EQ(ops(), (Lines{"ADD_KXRPN",    "SUB_KXRPN",    "MUL_KXRPN",     "DIV_KXRPN",
                          "EXP_KXRPN",    "REM_KXRPN",    "UNV_KXRPN",     "NEG_KXRPN",
                          "CPADD_KXRPN",  "CPSUB_KXRPN",  "CPMUL_KXRPN",   "CPDIV_KXRPN",
                          "CPEXP_KXRPN",  "CPREM_KXRPN",  "CPUNV_KXRPN",   "ASSGNL_KXRPN",
                          "ASSGNL_KXRPN", "ASSGNR_KXRPN", "PRINCL_KXRPN",  "PSINCL_KXRPN",
                          "PRINCR_KXRPN", "PSINCR_KXRPN", "PRDECL_KXRPN",  "PSDECL_KXRPN",
                          "PRDECR_KXRPN", "PSDECR_KXRPN", "CMP_KXRPN",     "CMPT_KXRPN",
                          "CMPTX_KXRPN",  "CMPDOL_KXRPN", "CMPID_KXRPN",   "CMPZR_KXRPN",
                          "EXPNDMC_KXRPN", "STNDX_KXRPN 10", "RET"}));
}

// Jumps count from the end of their operand: to the next instruction 0, to
// their own code byte -5.
TEST_F(Emit, JumpDistances) {
  EXPECT_EQ(cg_jump(5), 1);
  EXPECT_EQ(cg_jump(5), 6);
  int32_t forward = cg_jcond('=', 0);
  EXPECT_EQ(forward, 11);
  for (char c : {'#', '>', ';', '<', ','}) ASSERT_GE(cg_jcond(c, 0), 0);
  EXPECT_EQ(cg_jcond('?', 0), -1);
  EXPECT_EQ(cg_jfalse('?'), -1);
  EXPECT_EQ(pb_codepos(), 40u);
  ASSERT_NE(pb_jumpop(uint32_t(forward), pb_codepos()), kObjNone);
  EXPECT_EQ(lines(), (Lines{"0 JMP 0 -> 5", "5 JMP -5 -> 5", "10 JEQ 25 -> 40", "15 JNE -20 -> 0",
                            "20 JGT -25 -> 0", "25 JGE -30 -> 0", "30 JLT -35 -> 0",
                            "35 JLE -40 -> 0"}));
}

TEST_F(Emit, LineInstructions) {
  ASSERT_EQ(pb_header(1, "MAIN", "page.prg", 1), 0);
  PbState s;
  pb_getstate(&s);
  ASSERT_EQ(cg_line(0), 0);
  ASSERT_EQ(cg_line(255), 0);
  ASSERT_EQ(cg_line(256), 0);
  ASSERT_EQ(cg_linesrc(s.source_name, 255), 0);
  ASSERT_EQ(cg_linesrc(s.source_name, 70000), 0);
  EXPECT_EQ(lines(), (Lines{"0 LINE8 0", "2 LINE8 255", "4 LINE32 256",
                            "9 LINESRC8 255 @6 src \"page.prg\"",
                            "15 LINESRC32 70000 @6 src \"page.prg\""}));
}

// A code block built on its own between the states of this build:
// LDCX_KXRPN "in", a call of G, RET.
std::vector<uint8_t> nested_block() {
  PbState outer;
  pb_getstate(&outer);
  std::vector<uint8_t> buffer(1069);
  EXPECT_EQ(pb_carve(buffer.data(), uint32_t(buffer.size()), false), 0);
  pb_setkind(kObjBlock);
  EXPECT_EQ(load_text(5, "in"), 0);
  EXPECT_EQ(cg_call(ext("G"), 0, 0), 0);
  EXPECT_EQ(cg_return(), 0);
  std::vector<uint8_t> block = finish();
  pb_setstate(outer);
  return block;
}

// A finished block placed inline: its constants join this object, the
// length is the inline copy's, and its slot constant follows.
TEST_F(Emit, CodeBlockIsPlacedInlineWithItsSlot) {
  std::vector<uint8_t> block = nested_block();
  ASSERT_EQ(load_text(5, "out"), 0);
  ASSERT_EQ(cg_codeblock(block.data()), 0);
  // The copy: its header and 5 + 5 + 2 + 1 code bytes.
  EXPECT_EQ(lines(), (Lines{"0 LDCX_KXRPN @0 text5 \"out\"", "5 BLOCK 82",
                            "  0 LDCX_KXRPN @5 text5 \"in\"", "  5 CALLEXT G", "  10 DROP 0",
                            "  12 RET", "92 PUSHDA @9 block -1", "97 CALLEXT KXSTCODEB",
                            "102 DROP 8"}));
}

// In the swap call mode the block keeps its own constants; its externs
// still join this object's list.
TEST_F(Emit, CodeBlockInSwapModeKeepsItsConstants) {
  std::vector<uint8_t> block = nested_block();
  cg_callmode(1);
  ASSERT_EQ(cg_codeblock(block.data()), 0);
  uint32_t copy = uint32_t(block.size()) - 4;  // it drops its own extern list
  auto at = [copy](uint32_t n) { return std::to_string(copy + n); };
  EXPECT_EQ(lines(), (Lines{"0 BLOCK " + at(0), "  0 LDCX_KXRPN @0 text5 \"in\"", "  5 CALLEXT G",
                            "  10 DROP 0", "  12 RET", at(5) + " PUSHDA @0 block -1",
                            at(10) + " CALLEXT KXSTCODEB", at(15) + " DROP 8"}));
}

// A full code area refuses the instruction; the emitters that return a
// position give -1. A fold whose constant finds no room fails too.
TEST_F(Emit, FullAreasAreReported) {
  std::vector<uint8_t> small(169);  // code 35 bytes, data 25
  ASSERT_EQ(pb_carve(small.data(), uint32_t(small.size()), true), 0);
  std::vector<uint8_t> filler(31, 0);
  ASSERT_EQ(pb_bytes(filler.data(), 31), 0);
  EXPECT_NE(cg_pushw(1), 0);
  EXPECT_EQ(cg_jump(0), -1);
  EXPECT_EQ(cg_ldvslot(), -1);
  EXPECT_NE(cg_cmpvalue('='), 0);
  EXPECT_NE(cg_call(ext("F"), 0, 0), 0);
  EXPECT_NE(cg_popstk(256), 0);

  ASSERT_EQ(pb_carve(small.data(), uint32_t(small.size()), true), 0);
  ASSERT_NE(pb_data(filler.data(), 22), kObjNone);  // 2 bytes left: no room for 3
  ASSERT_EQ(load_int(5), 0);
  EXPECT_NE(cg_tostk(true, nullptr), 0);
}

TEST_F(Emit, EmittersWithoutARoutineCallbackFail) {
  cg_init(nullptr);
  EXPECT_NE(cg_pop(), 0);
  EXPECT_NE(cg_stnam(), 0);
  EXPECT_EQ(cg_call(3, 0, 0), 0);  // an index needs no callback
  cg_callmode(1);
  EXPECT_NE(cg_call(3, 1, 0), 0);
  cg_callmode(0);
  EXPECT_EQ(pb_codepos(), 7u);
}

}  // namespace
