// The instruction table and the jump rule.
#include "compiler/core/opcodes.h"

#include <array>
#include <cstddef>

namespace {

using K = OperandKind;
constexpr K kNo = K::kNone;

// The trap texts, written into the rows.
#define NOT_RELEASED "Nao Liberado"
#define RECOMPILE "Recompilar..."
#define INVALID_INSTRUCTION "INVALID INSTRUCTION [PSDCOD]"
// Keeps the text for op_trap after the macros are undefined below. Codes without a row and the two
// TRAPPING rows thus report the same words.
constexpr const char* kInvalidInstruction = INVALID_INSTRUCTION;

// The 0 and the empty text fill the trap fields: a trap error of 0 is what marks a code as one
// that runs, both in op_shapes and in op_trap.
#define ROW(code, name, op1, op2, emitted, effect) \
  {code, name, op1, op2, emitted, 0, "", effect}
// Reserved codes have no operand kinds, so their operand size is 0, unlike TRAPPING rows, which
// keep the operand that linking writes.
#define RESERVED(code, error, operand) \
  {code, "reserved", kNo, kNo, false, error, operand, "trap"}
// A code that linking writes but that cannot run: it raises its error.
#define TRAPPING(code, name, op1, error, operand, effect) \
  {code, name, op1, kNo, false, error, operand, effect}

// Sorted by code; a code missing here is invalid.
constexpr VmOpcodeInfo kOpcodes[] = {
    ROW(0, "PUSHW", K::kImm32, kNo, true, "push the word on the argument stack"),
    ROW(1, "PUSHIMM", K::kImm32, kNo, true, "push the word on the argument stack"),
    ROW(2, "PUSHDA", K::kDoff, kNo, true, "push the address of the data-area item"),
    ROW(3, "CALLEXT", K::kExt, kNo, true, "call the routine with the argument-stack words"),
    ROW(4, "DROP", K::kU8, kNo, true, "remove operand / 4 words from the argument stack"),
    ROW(5, "PUSHRTN", K::kExt, kNo, true, "push the routine's address"),
    ROW(6, "PUSHDESC", K::kExt, kNo, true, "push a call descriptor {'D', routine}"),
    ROW(7, "PUSHDESCI", K::kImm32, kNo, false, "push a call descriptor {'I', routine index}"),
    ROW(8, "BLOCK", K::kBlock, kNo, true, "push the address of the n bytes and step over them"),
    ROW(9, "RET", kNo, kNo, true, "end this code stream"),
    ROW(10, "CALLV", K::kExt, kNo, true, "push the code-pointer variable's address, then call"),
    ROW(11, "CALLMOD", K::kImm32, kNo, false, "call a loaded module routine by index"),
    RESERVED(12, 2, NOT_RELEASED),
    RESERVED(13, 2, NOT_RELEASED),
    RESERVED(14, 2, NOT_RELEASED),
    ROW(15, "LDI_KXRPN", K::kImm32, kNo, true, "push the low 16 bits as an integer number"),
    ROW(16, "LDF_KXRPN", K::kDoff, kNo, true, "push the double constant"),
    ROW(17, "LDL_KXRPN", K::kU8, kNo, true, "push a logical: 0 .F., 1 .T."),
    ROW(18, "LDC_KXRPN", K::kDoff, kNo, true, "push the NUL-terminated text constant"),
    ROW(19, "LDCX_KXRPN", K::kDoff, kNo, true, "push the length-byte text constant"),
    ROW(20, "LDD_KXRPN", K::kDoff, kNo, false, "push the date constant"),
    ROW(21, "LDV_KXRPN", K::kDoff, kNo, true, "push the reference constant as a variable reference"),
    ROW(22, "LDP_KXRPN", K::kDoff, kNo, false, "no effect"),
    ROW(23, "LDN_KXRPN", K::kDoff, kNo, true, "push NIL"),
    ROW(24, "LDNL_KXRPN", K::kDoff, kNo, true, "push NULL"),
    ROW(25, "LDCB_KXRPN", K::kDoff, kNo, false, "push the code-block constant"),
    ROW(26, "TOSTK_KXRPN", kNo, kNo, true, "hand the top value over as an argument pointer"),
    ROW(27, "TOSTKA_KXRPN", kNo, kNo, true, "pop a reference and push the pointer it carries"),
    ROW(28, "TOSTKX_KXRPN", kNo, kNo, true, "hand over the reference's pointer, else the item's"),
    ROW(29, "POPSTK_KXRPN", K::kU8, kNo, true, "release the n most recent temporary items"),
    ROW(30, "STNDX_KXRPN", K::kImm32, kNo, true, "store a subscript into the element reference"),
    RESERVED(31, 2, NOT_RELEASED),
    ROW(32, "EXPNDMC_KXRPN", kNo, kNo, true, "replace the macro operand by the name's text"),
    ROW(33, "ADD_KXRPN", kNo, kNo, true, "+"),
    ROW(34, "SUB_KXRPN", kNo, kNo, true, "-"),
    ROW(35, "MUL_KXRPN", kNo, kNo, true, "*"),
    ROW(36, "DIV_KXRPN", kNo, kNo, true, "/"),
    ROW(37, "EXP_KXRPN", kNo, kNo, true, "^"),
    ROW(38, "REM_KXRPN", kNo, kNo, true, "%"),
    ROW(39, "UNV_KXRPN", kNo, kNo, true, "|"),
    ROW(40, "NEG_KXRPN", kNo, kNo, true, "negate the top item"),
    ROW(41, "PRINCL_KXRPN", kNo, kNo, true, "++ before, leaving the value"),
    ROW(42, "PRINCR_KXRPN", kNo, kNo, true, "++ before, leaving nothing"),
    ROW(43, "PRDECL_KXRPN", kNo, kNo, true, "-- before, leaving the value"),
    ROW(44, "PRDECR_KXRPN", kNo, kNo, true, "-- before, leaving nothing"),
    ROW(45, "PSINCL_KXRPN", kNo, kNo, true, "++ after, leaving the value"),
    ROW(46, "PSINCR_KXRPN", kNo, kNo, true, "++ after, leaving nothing"),
    ROW(47, "PSDECL_KXRPN", kNo, kNo, true, "-- after, leaving the value"),
    ROW(48, "PSDECR_KXRPN", kNo, kNo, true, "-- after, leaving nothing"),
    ROW(49, "CPADD_KXRPN", kNo, kNo, true, "+="),
    ROW(50, "CPSUB_KXRPN", kNo, kNo, true, "-="),
    ROW(51, "CPMUL_KXRPN", kNo, kNo, true, "*="),
    ROW(52, "CPDIV_KXRPN", kNo, kNo, true, "/="),
    ROW(53, "CPEXP_KXRPN", kNo, kNo, true, "^="),
    ROW(54, "CPREM_KXRPN", kNo, kNo, true, "%="),
    ROW(55, "CPUNV_KXRPN", kNo, kNo, true, "|="),
    ROW(56, "ASSGNL_KXRPN", kNo, kNo, true, "assign, leaving the value"),
    ROW(57, "ASSGNR_KXRPN", kNo, kNo, true, "assign, leaving nothing"),
    ROW(58, "CMP_KXRPN", kNo, kNo, true, "compare the two top items"),
    ROW(59, "CMPT_KXRPN", kNo, kNo, true, "pop a logical: .T. equal, .F. less"),
    ROW(60, "CMPTX_KXRPN", kNo, kNo, true, "test a logical and keep it"),
    ROW(61, "CMPDOL_KXRPN", kNo, kNo, true, "$ on the two top items"),
    ROW(62, "CMPID_KXRPN", kNo, kNo, true, "== on the two top items"),
    ROW(63, "CMPZR_KXRPN", kNo, kNo, true, "pop a number and compare it with zero"),
    ROW(64, "JMP", K::kRel, kNo, true, "jump"),
    ROW(65, "JEQ", K::kRel, kNo, true, "jump when equal"),
    ROW(66, "JNE", K::kRel, kNo, true, "jump when not equal"),
    ROW(67, "JGT", K::kRel, kNo, true, "jump when neither equal nor less"),
    ROW(68, "JGE", K::kRel, kNo, true, "jump when not less"),
    ROW(69, "JLT", K::kRel, kNo, true, "jump when less"),
    ROW(70, "JLE", K::kRel, kNo, true, "jump when equal or less"),
    ROW(71, "LINE8", K::kU8, kNo, true, "set the line, check the time-out"),
    ROW(72, "LINE32", K::kImm32, kNo, true, "set the line, check the time-out"),
    ROW(73, "LINESRC8", K::kU8, K::kDoff, true, "set line and source name, check the time-out"),
    ROW(74, "LINESRC32", K::kImm32, K::kDoff, true, "set line and source name, check the time-out"),
    RESERVED(75, 171, RECOMPILE),
    RESERVED(76, 171, RECOMPILE),
    ROW(78, "DEFCALL", K::kImm32, kNo, false, "resolve the name, rewrite as a call, run again"),
    ROW(79, "DEFPUSHRTN", K::kImm32, kNo, false, "resolve the name, rewrite as PUSHRTN, run again"),
    ROW(80, "DEFPUSHDESC", K::kImm32, kNo, false, "resolve the name, rewrite as PUSHDESC, run again"),
    ROW(81, "XCALL", K::kImm32, kNo, false, "call an extension-library function"),
    TRAPPING(82, "XPUSHDESC", K::kImm32, 2, INVALID_INSTRUCTION,
             "a descriptor of an extension-library function: cannot run"),
    ROW(83, "DRVCALL", K::kImm32, kNo, false, "call a driver function by reference"),
    TRAPPING(84, "DRVPUSHDESC", K::kImm32, 2, INVALID_INSTRUCTION,
             "a descriptor of a driver function: cannot run"),
};

#undef ROW
#undef RESERVED
#undef TRAPPING
#undef NOT_RELEASED
#undef RECOMPILE
#undef INVALID_INSTRUCTION

constexpr bool table_sorted() {
  // Starts at 1 because each row is compared with the one before it. The test uses >=, so a
  // repeated code fails just as a misplaced one does.
  for (size_t i = 1; i < std::size(kOpcodes); ++i)
    if (kOpcodes[i - 1].code >= kOpcodes[i].code) return false;
  return true;
}
// A repeated code would otherwise go unnoticed, with the later row silently replacing the earlier
// one in the tables built below.
static_assert(table_sorted(), "opcode rows must be sorted by code, each code once");

// Row index by code, -1 for an invalid code.
constexpr std::array<int16_t, 256> build_index() {
  std::array<int16_t, 256> index{};
  // Row 0 is a real row (PUSHW), so a slot left at 0 would make an invalid code look like PUSHW.
  for (auto& slot : index) slot = -1;
  // Row number and code are not the same thing: code 77 has no row, so code 78 sits in row 77 and
  // all later codes are shifted by one as well.
  for (size_t i = 0; i < std::size(kOpcodes); ++i) index[kOpcodes[i].code] = static_cast<int16_t>(i);
  return index;
}
constexpr std::array<int16_t, 256> kIndex = build_index();

// Every kind other than kNone and kU8 takes four bytes, and a newly added kind falls into that
// group unless it gets its own case. For kBlock this counts only the four operand bytes, not the
// block of data that the instruction steps over.
constexpr int operand_kind_bytes(OperandKind kind) {
  switch (kind) {
    case K::kNone: return 0;
    case K::kU8: return 1;
    default: return 4;
  }
}

// The operand bytes by code, 0 for an invalid code: the loader's check and
// the decoder ask for every instruction.
constexpr std::array<uint8_t, 256> operand_bytes() {
  std::array<uint8_t, 256> bytes{};
  for (const VmOpcodeInfo& row : kOpcodes)
    bytes[row.code] = uint8_t(operand_kind_bytes(row.operand1) + operand_kind_bytes(row.operand2));
  // Both operands are added up: LINESRC8 has a one-byte line and a four-byte offset, giving 5, and
  // LINESRC32 has 4 + 4 = 8.
  return bytes;
}
constexpr std::array<uint8_t, 256> kOperandBytes = operand_bytes();

// The shape of every code byte, from its row: a code without a row, or one
// that traps, runs as one byte.
constexpr std::array<VmOpShape, 256> op_shapes() {
  std::array<VmOpShape, 256> shapes{};
  // The default covers codes without a row and those that trap: not runnable, one byte long, no
  // operands.
  for (auto& shape : shapes) shape = {false, 1, kNo, kNo};
  for (const VmOpcodeInfo& row : kOpcodes)
    if (row.trap_error == 0)
      shapes[row.code] = {true, uint8_t(1 + kOperandBytes[row.code]), row.operand1, row.operand2};
  return shapes;
}

struct JumpRow {
  VmOpcode jump;
  char condition;
  VmOpcode negation;
};

// The pairs are symmetric, so negating a jump twice gives it back. The condition characters are
// single, hence '#' for not equal, ';' for greater or equal and ',' for less or equal. JMP has no
// row, as it has no condition.
constexpr JumpRow kJumps[] = {
    {VmOpcode::JEQ, '=', VmOpcode::JNE}, {VmOpcode::JNE, '#', VmOpcode::JEQ},
    {VmOpcode::JGT, '>', VmOpcode::JLE}, {VmOpcode::JGE, ';', VmOpcode::JLT},
    {VmOpcode::JLT, '<', VmOpcode::JGE}, {VmOpcode::JLE, ',', VmOpcode::JGT},
};

}  // namespace

// Returns null for a code without a row, so callers must test the result. Reserved and trapping
// codes do have rows; a non-null result does not mean that the code can run.
const VmOpcodeInfo* op_info(uint8_t code) {
  int16_t i = kIndex[code];
  return i < 0 ? nullptr : &kOpcodes[i];
}

// An answer of 0 is ambiguous: it stands for an invalid code as well as for a valid one without
// operands, such as RET. Only op_info tells them apart.
int op_operand_bytes(uint8_t code) { return kOperandBytes[code]; }

// Built from kOperandBytes, so it must stay below that table. With 256 entries, any code byte can
// index it without a range check.
constexpr std::array<VmOpShape, 256> kOpShapes = op_shapes();

VmTrap op_trap(uint8_t code) {
  const VmOpcodeInfo* info = op_info(code);
  // Code 77, for example, has no row and gives error 2 with the invalid-instruction text.
  if (info == nullptr) return {2, kInvalidInstruction};
  // A code that runs gives error 0 and a null operand, since its empty text is turned into null.
  // Code 75 gives error 171 with its own text.
  return {info->trap_error, info->trap_operand[0] != 0 ? info->trap_operand : nullptr};
}

// On an unknown condition the target is left untouched, so the caller must check the result before
// using the jump.
bool op_jump_for(char condition, VmOpcode* jump) {
  for (const JumpRow& row : kJumps) {
    if (row.condition == condition) {
      *jump = row.jump;
      return true;
    }
  }
  return false;
}

VmOpcode op_negate_jump(VmOpcode jump) {
  for (const JumpRow& row : kJumps)
    if (row.jump == jump) return row.negation;
  // JMP and codes that are not jumps come back unchanged. The caller cannot tell this from a
  // negation, so only a conditional jump should be passed in.
  return jump;
}

// Evaluates a jump against two flag bits, equal and less; greater has no bit of its own and is the
// case where both are clear. Each jump and its negation in kJumps give opposite answers for every
// flag value, so swapping them with op_negate_jump exactly inverts the branch.
bool op_jump_taken(VmOpcode jump, uint8_t cond) {
  bool equal = (cond & kCondEqual) != 0;
  bool less = (cond & kCondLess) != 0;
  switch (jump) {
    case VmOpcode::JMP: return true;
    // After CMPT a true logical sets equal and a false one sets less, so JEQ jumps on true and JNE
    // on false.
    case VmOpcode::JEQ: return equal;
    case VmOpcode::JNE: return !equal;
    case VmOpcode::JGT: return !equal && !less;
    case VmOpcode::JGE: return !less;
    case VmOpcode::JLT: return less;
    case VmOpcode::JLE: return equal || less;
    // A code that is not a jump is never taken, so execution would just go on with the next
    // instruction.
    default: return false;
  }
}
