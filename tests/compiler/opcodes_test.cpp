// The instruction table against the instruction set it stands for.
#include "compiler/core/opcodes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

// Every named code must find its own row: the enum and the table are written
// separately and must not drift apart.
TEST(Opcodes, EveryNamedCodeHasItsRow) {
// Looks the row up by enum value and compares its name with the spelling of the enumerator, so a
// row in the wrong place fails. ASSERT_NE leaves the test on a missing row, before info is
// dereferenced. The do/while (0) makes each use a single statement that takes its semicolon.
#define NAMED(op)                                              \
  do {                                                         \
    const VmOpcodeInfo* info = op_info(VmOpcode::op);          \
    ASSERT_NE(info, nullptr) << #op;                           \
    EXPECT_STREQ(info->name, #op);                             \
    EXPECT_EQ(op_trap(info->code).error, 0) << #op;            \
  } while (0)
  // The list has 76 names, the same number that NamesAreUnique counts in the table. A new code
  // that runs has to be added here by hand, or its row goes unchecked by name.
  NAMED(PUSHW); NAMED(PUSHIMM); NAMED(PUSHDA); NAMED(CALLEXT); NAMED(DROP);
  NAMED(PUSHRTN); NAMED(PUSHDESC); NAMED(PUSHDESCI); NAMED(BLOCK); NAMED(RET);
  NAMED(CALLV); NAMED(CALLMOD); NAMED(LDI_KXRPN); NAMED(LDF_KXRPN); NAMED(LDL_KXRPN);
  NAMED(LDC_KXRPN); NAMED(LDCX_KXRPN); NAMED(LDD_KXRPN); NAMED(LDV_KXRPN); NAMED(LDP_KXRPN);
  NAMED(LDN_KXRPN); NAMED(LDNL_KXRPN); NAMED(LDCB_KXRPN); NAMED(TOSTK_KXRPN);
  NAMED(TOSTKA_KXRPN); NAMED(TOSTKX_KXRPN); NAMED(POPSTK_KXRPN); NAMED(STNDX_KXRPN);
  NAMED(EXPNDMC_KXRPN); NAMED(ADD_KXRPN); NAMED(SUB_KXRPN); NAMED(MUL_KXRPN);
  NAMED(DIV_KXRPN); NAMED(EXP_KXRPN); NAMED(REM_KXRPN); NAMED(UNV_KXRPN); NAMED(NEG_KXRPN);
  NAMED(PRINCL_KXRPN); NAMED(PRINCR_KXRPN); NAMED(PRDECL_KXRPN); NAMED(PRDECR_KXRPN);
  NAMED(PSINCL_KXRPN); NAMED(PSINCR_KXRPN); NAMED(PSDECL_KXRPN); NAMED(PSDECR_KXRPN);
  NAMED(CPADD_KXRPN); NAMED(CPSUB_KXRPN); NAMED(CPMUL_KXRPN); NAMED(CPDIV_KXRPN);
  NAMED(CPEXP_KXRPN); NAMED(CPREM_KXRPN); NAMED(CPUNV_KXRPN); NAMED(ASSGNL_KXRPN);
  NAMED(ASSGNR_KXRPN); NAMED(CMP_KXRPN); NAMED(CMPT_KXRPN); NAMED(CMPTX_KXRPN);
  NAMED(CMPDOL_KXRPN); NAMED(CMPID_KXRPN); NAMED(CMPZR_KXRPN); NAMED(JMP); NAMED(JEQ);
  NAMED(JNE); NAMED(JGT); NAMED(JGE); NAMED(JLT); NAMED(JLE); NAMED(LINE8); NAMED(LINE32);
  NAMED(LINESRC8); NAMED(LINESRC32); NAMED(DEFCALL); NAMED(DEFPUSHRTN); NAMED(DEFPUSHDESC);
  NAMED(XCALL); NAMED(DRVCALL);
#undef NAMED
}

// Walks all 256 byte values and collects the names of the codes that run. Each row must also carry
// the code it was found under.
TEST(Opcodes, NamesAreUnique) {
  std::set<std::string> names;
  for (int code = 0; code < 256; ++code) {
    const VmOpcodeInfo* info = op_info(static_cast<uint8_t>(code));
    // The null test has to come first, since a byte value may have no row to take a code from.
    if (info == nullptr || op_trap(info->code).error != 0) continue;
    EXPECT_EQ(info->code, code);
    // insert reports false in second when the name is already in the set, which is how a duplicate
    // shows.
    EXPECT_TRUE(names.insert(info->name).second) << info->name;
  }
  // This agrees with the operand string in the next test: 84 positions less 8 dashes leaves 76.
  EXPECT_EQ(names.size(), 76u);
}

// Operand bytes after the code byte, code by code; "-" is a code that traps.
TEST(Opcodes, OperandBytesAsTheEncodingHasThem) {
  // The position in the string is the code and the digit its operand byte count: position 74 holds
  // '8', so code 74 is followed by 8 bytes.
  const char* expected =
      "4444144440"  // 0-9
      "44---44144"  // 10-19
      "4444440001"  // 20-29
      "4-00000000"  // 30-39
      "0000000000"  // 40-49
      "0000000000"  // 50-59
      "0000444444"  // 60-69
      "41458---44"  // 70-79
      "44-4";       // 80-83
  // A digit too many or too few would shift the codes after it, and a short string would be read
  // past its end below.
  ASSERT_EQ(std::strlen(expected), 84u);
  for (int code = 0; code < 84; ++code) {
    const VmTrap trap = op_trap(static_cast<uint8_t>(code));
    if (expected[code] == '-') {
      EXPECT_NE(trap.error, 0) << code;
    } else {
      EXPECT_EQ(trap.error, 0) << code;
      EXPECT_EQ(op_operand_bytes(static_cast<uint8_t>(code)), expected[code] - '0') << code;
    }
  }
}

// The shape of a code byte says what its row and the trap rule say: a code
// that traps runs as one byte, one that executes carries its operands.
TEST(Opcodes, ShapeOfEveryCodeByteFollowsItsRow) {
  // Goes over every byte value, not just the 84 codes above, because a code byte read from a
  // module can hold any of them.
  for (int code = 0; code < 256; ++code) {
    const VmOpShape& shape = op_shape(static_cast<uint8_t>(code));
    const VmOpcodeInfo* info = op_info(static_cast<uint8_t>(code));
    const bool runs = op_trap(static_cast<uint8_t>(code)).error == 0;
    EXPECT_EQ(shape.runs, runs) << code;
    if (!runs) {
      EXPECT_EQ(shape.length, 1) << code;
      // Leaves before info is used: a code that traps may have no row.
      continue;
    }
    // The length counts the code byte itself, so code 74 with its 8 operand bytes has length 9.
    EXPECT_EQ(shape.length, 1 + op_operand_bytes(static_cast<uint8_t>(code))) << code;
    EXPECT_EQ(shape.operand1, info->operand1) << code;
    EXPECT_EQ(shape.operand2, info->operand2) << code;
  }
}

// Checks the error number together with the operand text of the trap. Code 84 is the first one
// past the operand string above, and 255 is the highest a byte can hold.
TEST(Opcodes, ReservedAndInvalidCodesTrapWithTheirErrors) {
  struct Case {
    int code;
    int error;
    const char* operand;
  };
  const Case cases[] = {
      {12, 2, "Nao Liberado"},  {14, 2, "Nao Liberado"}, {31, 2, "Nao Liberado"},
      {75, 171, "Recompilar..."}, {76, 171, "Recompilar..."},
      {77, 2, "INVALID INSTRUCTION [PSDCOD]"}, {82, 2, "INVALID INSTRUCTION [PSDCOD]"},
      {84, 2, "INVALID INSTRUCTION [PSDCOD]"}, {255, 2, "INVALID INSTRUCTION [PSDCOD]"},
  };
  for (const Case& c : cases) {
    VmTrap trap = op_trap(static_cast<uint8_t>(c.code));
    EXPECT_EQ(trap.error, c.error) << c.code;
    EXPECT_STREQ(trap.operand, c.operand) << c.code;
  }
}

// Gathers the codes that run but whose row has emitted unset. The sets are compared whole, so the
// test fails both when a code joins the group and when one leaves it.
TEST(Opcodes, OnlyLoaderAndResolverCodesAreNeverEmitted) {
  std::set<int> not_emitted;
  for (int code = 0; code < 256; ++code) {
    const VmOpcodeInfo* info = op_info(static_cast<uint8_t>(code));
    if (info != nullptr && op_trap(info->code).error == 0 && !info->emitted) not_emitted.insert(code);
  }
  EXPECT_EQ(not_emitted, (std::set<int>{7, 11, 20, 22, 25, 78, 79, 80, 81, 83}));
}

// Each condition character must give its jump, and negating that jump must give the opposite one.
// The characters ';' and ',' stand for greater-or-equal and less-or-equal, '#' for not equal.
TEST(Opcodes, ConditionalJumpsByConditionAndNegation) {
  const struct {
    char condition;
    VmOpcode jump;
    VmOpcode negation;
  } rows[] = {
      {'=', VmOpcode::JEQ, VmOpcode::JNE}, {'#', VmOpcode::JNE, VmOpcode::JEQ},
      {'>', VmOpcode::JGT, VmOpcode::JLE}, {';', VmOpcode::JGE, VmOpcode::JLT},
      {'<', VmOpcode::JLT, VmOpcode::JGE}, {',', VmOpcode::JLE, VmOpcode::JGT},
  };
  for (const auto& row : rows) {
    // Starts as JMP, which no row expects, so a result that was never written cannot pass.
    VmOpcode jump = VmOpcode::JMP;
    ASSERT_TRUE(op_jump_for(row.condition, &jump)) << row.condition;
    EXPECT_EQ(jump, row.jump);
    EXPECT_EQ(op_negate_jump(jump), row.negation);
    // A jump and its negation never agree, whatever the condition byte.
    for (uint8_t cond : {uint8_t{0}, kCondEqual, kCondLess, uint8_t(kCondEqual | kCondLess)})
      EXPECT_NE(op_jump_taken(jump, cond), op_jump_taken(row.negation, cond));
  }
  // A character outside the six must be refused by the return value; what happens to the output is
  // not checked.
  VmOpcode unused = VmOpcode::JMP;
  EXPECT_FALSE(op_jump_for('x', &unused));
}

// Greater is the absence of both bits, so JGT needs both clear and JLE needs either one set. 0xBE
// has every bit except 0x40 and 0x01, and therefore still reads as greater.
TEST(Opcodes, JumpsReadTheConditionByte) {
  // equal: 0x40, less: 0x01; a greater comparison sets neither.
  const uint8_t greater = 0, equal = kCondEqual, less = kCondLess;
  EXPECT_TRUE(op_jump_taken(VmOpcode::JGT, greater));
  EXPECT_FALSE(op_jump_taken(VmOpcode::JGT, equal));
  EXPECT_TRUE(op_jump_taken(VmOpcode::JGE, equal));
  EXPECT_FALSE(op_jump_taken(VmOpcode::JGE, less));
  EXPECT_TRUE(op_jump_taken(VmOpcode::JLE, equal));
  EXPECT_TRUE(op_jump_taken(VmOpcode::JLE, less));
  EXPECT_FALSE(op_jump_taken(VmOpcode::JLE, greater));
  // Bits other than 0x40 and 0x01 carry no meaning.
  EXPECT_TRUE(op_jump_taken(VmOpcode::JGT, 0xBE));
  // JMP ignores the condition byte; 0 would not satisfy JEQ or JLT.
  EXPECT_TRUE(op_jump_taken(VmOpcode::JMP, 0));
}

}  // namespace
