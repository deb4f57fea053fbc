// The code emitters of operators, assignments, increments and comparisons:
// one instruction each, chosen from the operator's character.
#include <cstddef>
#include <iterator>

#include "compiler/core/emit.h"
#include "compiler/core/emit_state.h"

namespace {

struct OperatorRow {
  char op;
  VmOpcode code;
};

// '-' takes two operands and '_' is the negation, so the caller must already have told them apart.
constexpr OperatorRow kArithmetic[] = {
    {'+', VmOpcode::ADD_KXRPN}, {'-', VmOpcode::SUB_KXRPN}, {'*', VmOpcode::MUL_KXRPN},
    {'/', VmOpcode::DIV_KXRPN}, {'^', VmOpcode::EXP_KXRPN}, {'%', VmOpcode::REM_KXRPN},
    {'|', VmOpcode::UNV_KXRPN}, {'_', VmOpcode::NEG_KXRPN},
};

// '=' writes the same instruction as cg_assign('L') but reports kCgNothing instead of
// kCgAssignLeft.
constexpr OperatorRow kCompound[] = {
    {'+', VmOpcode::CPADD_KXRPN}, {'-', VmOpcode::CPSUB_KXRPN}, {'*', VmOpcode::CPMUL_KXRPN},
    {'/', VmOpcode::CPDIV_KXRPN}, {'^', VmOpcode::CPEXP_KXRPN}, {'%', VmOpcode::CPREM_KXRPN},
    {'|', VmOpcode::CPUNV_KXRPN}, {'=', VmOpcode::ASSGNL_KXRPN},
};

// Rows in the order of their peephole kinds (from kCgPreInc and kCgPostInc).
struct IncrementRow {
  char op;
  // True for side 'L', false for every other side character.
  bool leaves_value;
  VmOpcode before;
  VmOpcode after;
};

// The row number is added to the base kind, so the order is fixed: '-' with 'L' is row 2 and
// reports 42 before or 46 after. A fifth row would run the first range, 40 to 43, into the second.
constexpr IncrementRow kIncrements[] = {
    {'+', true, VmOpcode::PRINCL_KXRPN, VmOpcode::PSINCL_KXRPN},
    {'+', false, VmOpcode::PRINCR_KXRPN, VmOpcode::PSINCR_KXRPN},
    {'-', true, VmOpcode::PRDECL_KXRPN, VmOpcode::PSDECL_KXRPN},
    {'-', false, VmOpcode::PRDECR_KXRPN, VmOpcode::PSDECR_KXRPN},
};

// These operators report kCgNothing, so nothing written later folds them. An unknown character
// returns 1 with no byte written and the peephole state unchanged.
int from_table(const OperatorRow* rows, size_t count, char op) {
  for (size_t i = 0; i < count; ++i)
    if (rows[i].op == op) return cg_opcode(kCgNothing, rows[i].code);
  return 1;
}

int increment(char op, char side, bool before) {
  for (uint8_t i = 0; i < std::size(kIncrements); ++i) {
    const IncrementRow& row = kIncrements[i];
    // Each pair of operator and side matches one row. An operator other than '+' or '-' falls
    // through to the failure return.
    if (row.op != op || row.leaves_value != (side == 'L')) continue;
    if (before) return cg_opcode(uint8_t(kCgPreInc + i), row.before);
    return cg_opcode(uint8_t(kCgPostInc + i), row.after);
  }
  return 1;
}

}  // namespace

int cg_arith(char op) { return from_table(kArithmetic, std::size(kArithmetic), op); }

int cg_cpassign(char op) { return from_table(kCompound, std::size(kCompound), op); }

int cg_assign(char side) {
  // The two sides report different kinds as well as writing different instructions; this never
  // fails for an unknown side, which counts as not 'L'.
  if (side == 'L') return cg_opcode(kCgAssignLeft, VmOpcode::ASSGNL_KXRPN);
  return cg_opcode(kCgAssignRight, VmOpcode::ASSGNR_KXRPN);
}

int cg_preinc(char op, char side) { return increment(op, side, true); }

int cg_postinc(char op, char side) { return increment(op, side, false); }

// The six comparisons report consecutive kinds, 34 to 39, in the order CgKind lists them. Each
// replaces the last kind, so a cg_cmpvalue before it is no longer taken for the last instruction.
int cg_compare() { return cg_opcode(kCgCompare, VmOpcode::CMP_KXRPN); }
int cg_cmpt() { return cg_opcode(kCgCompare + 1, VmOpcode::CMPT_KXRPN); }
int cg_cmptx() { return cg_opcode(kCgCompare + 2, VmOpcode::CMPTX_KXRPN); }
int cg_cmpdol() { return cg_opcode(kCgCompare + 3, VmOpcode::CMPDOL_KXRPN); }
int cg_cmpid() { return cg_opcode(kCgCompare + 4, VmOpcode::CMPID_KXRPN); }
int cg_cmpzr() { return cg_opcode(kCgCompare + 5, VmOpcode::CMPZR_KXRPN); }
