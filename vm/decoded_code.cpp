// Decoding a routine: one entry per instruction, its operands made ready, the registry of decoded forms.
#include "vm/decoded_code.h"

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <vector>

#include "compiler/core/code_object.h"
#include "compiler/core/le_bytes.h"
#include "compiler/core/opcodes.h"
#include "vm/arithmetic.h"
#include "vm/assignment.h"
#include "vm/compare.h"
#include "vm/compound_ops.h"
#include "vm/declarations.h"
#include "vm/decoded_ops.h"
#include "vm/interpreter.h"
#include "vm/macro_routines.h"
#include "vm/number_rules.h"
#include "vm/proc_frames.h"
#include "vm/arg_stack.h"
#include "vm/stack_ops.h"
#include "vm/value.h"
#include "vm/variable_store.h"
#include "vm/routine_linking.h"
#include "vm/routine_table.h"

namespace {

bool decoding = true;
std::vector<DecodedRoutine*> decodedForms;
// Room for this many forms is made at the first one: a page and its library
// decode a few.
constexpr size_t kFormsAtFirst = 16;
// Where a routine's entries start in the allocation that holds both.
constexpr size_t kEntriesAt = (sizeof(DecodedRoutine) + alignof(DecodedOp) - 1) / alignof(DecodedOp) * alignof(DecodedOp);

using Op = VmOpcode;

// An evaluator code and the handler its row holds when it is the
// machine's own: the decoded run then runs the operation directly.
struct EvalCode {
  Op code;
  VmRoutine own;
  DecodedHandler handler;
  intptr_t a, b;
};

constexpr intptr_t kUp = 1, kDown = 0;

constexpr intptr_t kPopRow = routine_row("POP_KXRPN");
constexpr intptr_t kReturnRow = routine_row("KVN_RETURN");
constexpr intptr_t kSwapCallRow = routine_row("KXPSDVECALL");

constexpr EvalCode kEvalCodes[] = {
    {Op::EXPNDMC_KXRPN, expndmc_kxrpn, kDExpndmc, 0, 0},
    {Op::ADD_KXRPN, add_kxrpn, kDAdd, 0, 0},
    {Op::SUB_KXRPN, sub_kxrpn, kDSub, 0, 0},
    {Op::MUL_KXRPN, mul_kxrpn, kDMul, 0, 0},
    {Op::DIV_KXRPN, div_kxrpn, kDDiv, 0, 0},
    {Op::EXP_KXRPN, exp_kxrpn, kDExp, 0, 0},
    {Op::REM_KXRPN, rem_kxrpn, kDRem, 0, 0},
    {Op::UNV_KXRPN, unv_kxrpn, kDUnv, 0, 0},
    {Op::NEG_KXRPN, neg_kxrpn, kDNeg, 0, 0},
    {Op::PRINCL_KXRPN, princl_kxrpn, kDStep, kUp, intptr_t(StepResult::kReference)},
    {Op::PRINCR_KXRPN, princr_kxrpn, kDStep, kUp, intptr_t(StepResult::kNothing)},
    {Op::PRDECL_KXRPN, prdecl_kxrpn, kDStep, kDown, intptr_t(StepResult::kReference)},
    {Op::PRDECR_KXRPN, prdecr_kxrpn, kDStep, kDown, intptr_t(StepResult::kNothing)},
    {Op::PSINCL_KXRPN, psincl_kxrpn, kDStep, kUp, intptr_t(StepResult::kOldValue)},
    {Op::PSINCR_KXRPN, psincr_kxrpn, kDStep, kUp, intptr_t(StepResult::kNothing)},
    {Op::PSDECL_KXRPN, psdecl_kxrpn, kDStep, kDown, intptr_t(StepResult::kOldValue)},
    {Op::PSDECR_KXRPN, psdecr_kxrpn, kDStep, kDown, intptr_t(StepResult::kNothing)},
    {Op::CPADD_KXRPN, cpadd_kxrpn, kDCompound, intptr_t(ArithOp::kAdd), 0},
    {Op::CPSUB_KXRPN, cpsub_kxrpn, kDCompound, intptr_t(ArithOp::kSub), 0},
    {Op::CPMUL_KXRPN, cpmul_kxrpn, kDCompound, intptr_t(ArithOp::kMul), 0},
    {Op::CPDIV_KXRPN, cpdiv_kxrpn, kDCompound, intptr_t(ArithOp::kDiv), 0},
    {Op::CPEXP_KXRPN, cpexp_kxrpn, kDCompound, intptr_t(ArithOp::kExp), 0},
    {Op::CPREM_KXRPN, cprem_kxrpn, kDCompound, intptr_t(ArithOp::kRem), 0},
    {Op::CPUNV_KXRPN, cpunv_kxrpn, kDCompound, intptr_t(ArithOp::kUnv), 0},
    {Op::ASSGNL_KXRPN, assgnl_kxrpn, kDAssgnl, 0, 0},
    {Op::ASSGNR_KXRPN, assgnr_kxrpn, kDAssgnr, 0, 0},
    {Op::CMP_KXRPN, cmp_kxrpn, kDCmp, 0, 0},
    {Op::CMPDOL_KXRPN, cmpdol_kxrpn, kDCmpDol, 0, 0},
    {Op::CMPID_KXRPN, cmpid_kxrpn, kDCmpId, 0, 0},
    {Op::CMPZR_KXRPN, cmpzr_kxrpn, kDCmpZr, 0, 0},
};

// The row of kEvalCodes by code, 0 for none (the rows counted from 1).
constexpr std::array<uint8_t, 256> eval_index() {
  std::array<uint8_t, 256> index{};
  for (size_t i = 0; i < std::size(kEvalCodes); ++i) index[uint8_t(kEvalCodes[i].code)] = uint8_t(i + 1);
  return index;
}
constexpr std::array<uint8_t, 256> kEvalIndex = eval_index();

const EvalCode* eval_code(uint8_t code) {
  uint8_t row = kEvalIndex[code];
  return row == 0 ? nullptr : &kEvalCodes[row - 1];
}

// Fills the entry for the instruction at its pc; `base` is the data area
// that doff operands are added to. Jump targets are the caller's. The
// handler chosen.
DecodedHandler decode_one(DecodedOp& d, const uint8_t* base, const void* const* labels) {
  const uint8_t* pc = d.pc;
  uint8_t code = pc[0];
  DecodedHandler h = kDTrap;
  d.a.w = 0;
  d.b.w = 0;
  d.c.w = 0;
  d.slot.cache.cell = nullptr;
  d.slot.cache.epoch = 0;  // varEpoch starts above it
  auto imm = [pc] { return intptr_t(int32_t(le_get32(pc + 1))); };
  auto constant = [pc, base] { return base + le_get32(pc + 1); };
  switch (Op(code)) {
    case Op::PUSHW:
    case Op::PUSHIMM:
    case Op::PUSHRTN: h = kDPushWord; d.a.w = imm(); break;
    case Op::PUSHDA: h = kDPushData; d.a.p = constant(); break;
    case Op::CALLEXT:
      d.a.w = intptr_t(le_get32(pc + 1));
      h = d.a.w == kPopRow && rtn_callable(uint32_t(kPopRow)) == pop_kxrpn ? kDPop : kDCallExt;
      break;
    case Op::DROP: h = kDDrop; d.a.w = pc[1]; break;
    case Op::PUSHDESC: h = kDPushDesc; d.a.w = intptr_t(le_get32(pc + 1)); break;
    case Op::PUSHDESCI: h = kDPushDescI; d.a.w = intptr_t(le_get32(pc + 1)); break;
    case Op::BLOCK: h = kDBlock; d.a.p = pc + 5; break;
    case Op::RET: h = kDRet; break;
    case Op::CALLV: h = kDCallV; d.a.w = intptr_t(le_get32(pc + 1)); break;
    case Op::CALLMOD: h = kDCallMod; d.a.w = intptr_t(le_get32(pc + 1)); break;
    case Op::LDI_KXRPN:
      h = kDLdi;
      d.a.w = intptr_t(le_get32(pc + 1));
      d.slot.number = num_integer(uint16_t(d.a.w));
      break;
    case Op::LDF_KXRPN:
      h = kDLdf;
      d.a.p = constant();
      d.slot.number = num_double(vi_double(d.a.p));
      break;
    case Op::LDL_KXRPN: h = kDLdl; d.a.w = pc[1]; break;
    case Op::LDC_KXRPN: h = kDLdc; d.a.p = constant(); break;
    case Op::LDCX_KXRPN: h = kDLdcx; d.a.p = constant(); break;
    case Op::LDD_KXRPN: h = kDLdd; d.a.p = constant(); break;
    case Op::LDV_KXRPN: h = kDLdv; d.a.p = constant(); break;
    case Op::LDP_KXRPN: h = kDLdp; break;
    case Op::LDN_KXRPN: h = kDLdn; break;
    case Op::LDNL_KXRPN: h = kDLdnl; break;
    case Op::LDCB_KXRPN: h = kDLdcb; d.a.p = constant(); break;
    case Op::TOSTK_KXRPN: h = kDToStk; break;
    case Op::TOSTKA_KXRPN: h = kDToStkA; break;
    case Op::TOSTKX_KXRPN: h = kDToStkX; break;
    case Op::POPSTK_KXRPN: h = kDPopStk; d.a.w = pc[1]; break;
    case Op::STNDX_KXRPN:
      d.a.w = intptr_t(int32_t(le_get32(pc + 1)));
      if (rtn_callable(uint32_t(vm_eval_row(code))) == stndx_kxrpn) {
        h = kDStndx;
      } else {
        h = kDEvalRow;
        d.b.w = vm_eval_row(code);
        d.c.w = 1;  // the offset goes to the row as its first word
      }
      break;
    case Op::CMPT_KXRPN: h = kDCmpt; break;
    case Op::CMPTX_KXRPN: h = kDCmptx; break;
    case Op::JMP: h = kDJmp; break;
    case Op::JEQ: h = kDJeq; break;
    case Op::JNE: h = kDJne; break;
    case Op::JGT: h = kDJgt; break;
    case Op::JGE: h = kDJge; break;
    case Op::JLT: h = kDJlt; break;
    case Op::JLE: h = kDJle; break;
    case Op::LINE8: h = kDLine; d.a.w = pc[1]; break;
    case Op::LINE32: h = kDLine; d.a.w = intptr_t(le_get32(pc + 1)); break;
    case Op::LINESRC8:
      h = kDLineSrc;
      d.a.w = pc[1];
      d.b.p = base + le_get32(pc + 2);
      break;
    case Op::LINESRC32:
      h = kDLineSrc;
      d.a.w = intptr_t(le_get32(pc + 1));
      d.b.p = base + le_get32(pc + 5);
      break;
    case Op::DEFCALL:
    case Op::DEFPUSHRTN:
    case Op::DEFPUSHDESC: h = kDDeferred; break;
    case Op::XCALL: h = kDXCall; d.a.w = intptr_t(le_get32(pc + 1)); break;
    case Op::DRVCALL: h = kDDrvCall; d.a.w = intptr_t(le_get32(pc + 1)); break;
    default:
      if (const EvalCode* e = eval_code(code)) {
        int row = vm_eval_row(code);
        if (rtn_callable(uint32_t(row)) == e->own) {
          h = e->handler;
          d.a.w = e->a;
          d.b.w = e->b;
        } else {
          h = kDEvalRow;
          d.b.w = row;
        }
      } else {
        d.a.w = code;
      }
      break;
  }
  d.plain = labels[h];
  d.run = d.plain;
  return h;
}

// The bytes of the instruction at pc, its operands and a block's body included.
uint32_t instruction_size(const uint8_t* pc) {
  uint32_t size = op_shape(pc[0]).length;
  if (pc[0] == uint8_t(Op::BLOCK)) size += le_get32(pc + 1);
  return size;
}

bool is_jump(uint8_t code) { return code >= uint8_t(Op::JMP) && code <= uint8_t(Op::JLE); }

// Recognising the statements that run fused. `ids` holds every entry's
// plain handler; a shape is matched on the plain instructions alone, so
// the entries inside it keep running as they are when a jump lands there.
class Fuser {
 public:
  Fuser(DecodedRoutine* r, const DecodedHandler* ids, const void* const* labels)
      : r_(r), ids_(ids), labels_(labels) {}

  void run() {
    for (uint32_t i = 0; i < r_->count; ++i) fuse_at(i);
  }

 private:
  DecodedHandler id(uint32_t i) const { return i < r_->count ? ids_[i] : kDTrap; }
  const DecodedOp& op(uint32_t i) const { return r_->ops[i]; }

  // A load that a fused statement reads as a number operand.
  bool number_load(uint32_t i, uint8_t* load) const {
    switch (id(i)) {
      case kDLdi: *load = kLoadInteger; return true;
      case kDLdf: *load = kLoadDouble; return true;
      case kDLdv:
        *load = kLoadVariable;
        return named(i);
      default: return false;
    }
  }
  // LDV of a variable, "M->" or by-reference name, with a well-formed
  // symbol id.
  bool named(uint32_t i) const {
    if (id(i) != kDLdv) return false;
    const uint8_t* reference = op(i).a.p;
    return plain_name(reference);
  }
  // LDV of an array element with a few subscripts.
  bool element(uint32_t i) const {
    if (id(i) != kDLdv || op(i).a.p[0] != kTagElement) return false;
    uint8_t n = op(i).a.p[5];
    return n >= 1 && n <= kFusedSubscripts;
  }
  // STNDX writing inside the element reference at i.
  bool subscript_store(uint32_t i, uint32_t elementAt) const {
    if (id(i) != kDStndx) return false;
    intptr_t offset = op(i).a.w;
    return offset >= 6 && offset + 4 <= 6 + 4 * intptr_t(op(elementAt).a.p[5]);
  }
  bool arith(uint32_t i, uint8_t* arithOp) const {
    switch (id(i)) {
      case kDAdd: *arithOp = uint8_t(ArithOp::kAdd); return true;
      case kDSub: *arithOp = uint8_t(ArithOp::kSub); return true;
      case kDMul: *arithOp = uint8_t(ArithOp::kMul); return true;
      case kDDiv: *arithOp = uint8_t(ArithOp::kDiv); return true;
      case kDExp: *arithOp = uint8_t(ArithOp::kExp); return true;
      case kDRem: *arithOp = uint8_t(ArithOp::kRem); return true;
      default: return false;
    }
  }
  // The entries an assignment statement's end takes at i: ASSGNL and the
  // POP of its value, or ASSGNR; 0 for anything else.
  uint32_t assignment_end(uint32_t i) const {
    if (id(i) == kDAssgnl && id(i + 1) == kDPop) return 2;
    return id(i) == kDAssgnr ? 1 : 0;
  }
  // The conditions on which the jump at i is taken, as a mask of
  // (less | equal << 1); 0 for no conditional jump.
  uint8_t jump_mask(uint32_t i) const {
    switch (id(i)) {
      case kDJeq: return 0b1100;
      case kDJne: return 0b0011;
      case kDJgt: return 0b0001;
      case kDJge: return 0b0101;
      case kDJlt: return 0b1010;
      case kDJle: return 0b1110;
      default: return 0;
    }
  }
  bool step_of(uint32_t i, StepResult result) const {
    return id(i) == kDStep && op(i).b.w == intptr_t(result);
  }

  // PUSHW flags; PUSHRTN routine; CALLV of the module trampoline.
  bool module_call(uint32_t i) const {
    return id(i) == kDPushWord && op(i).pc[0] == uint8_t(Op::PUSHW) && id(i + 1) == kDPushWord &&
           op(i + 1).pc[0] == uint8_t(Op::PUSHRTN) && id(i + 2) == kDCallV &&
           rtn_callable(uint32_t(op(i + 2).a.w)) == vecall_tramp;
  }

  // TOSTK; the call of module_call; DROP; POPSTK.
  bool call_argument(uint32_t i) const {
    return id(i) == kDToStk && module_call(i + 1) && id(i + 4) == kDDrop && id(i + 5) == kDPopStk;
  }

  // PUSHDA of a plain name, one per name, then their count, CMD_PARAM and
  // the DROP of its words: the number of names, 0 for anything else.
  uint32_t parameter_names(uint32_t i) const {
    uint32_t n = 0;
    while (id(i + n) == kDPushData && plain_name(op(i + n).a.p)) ++n;
    if (n == 0 || id(i + n) != kDPushWord || op(i + n).pc[0] != uint8_t(Op::PUSHW) ||
        op(i + n).a.w != intptr_t(n) || id(i + n + 1) != kDCallExt || id(i + n + 2) != kDDrop ||
        rtn_callable(uint32_t(op(i + n + 1).a.w)) != cmd_param || op(i + n + 2).a.w != intptr_t(4 * (n + 1)))
      return 0;
    return n;
  }
  static bool plain_name(const uint8_t* reference) {
    uint8_t tag = reference[0];
    uint32_t symbol = vi_u32(reference);
    return (tag == kTagVariable || tag == kTagMemvar || tag == kTagByRef) && symbol != 0 &&
           symbol % kSymbolStep == 0;
  }

  // RETURN of the value on top: TOSTK; PUSHRTN KVN_RETURN; CALLV
  // KXPSDVECALL; DROP 4; POPSTK 1.
  bool return_value(uint32_t i) const {
    return id(i) == kDToStk && id(i + 1) == kDPushWord && op(i + 1).pc[0] == uint8_t(Op::PUSHRTN) &&
           op(i + 1).a.w == kReturnRow && rtn_callable(uint32_t(kReturnRow)) == kvn_return &&
           id(i + 2) == kDCallV && op(i + 2).a.w == kSwapCallRow &&
           rtn_callable(uint32_t(kSwapCallRow)) == kxpsdvecall && id(i + 3) == kDDrop && op(i + 3).a.w == 4 &&
           id(i + 4) == kDPopStk && op(i + 4).a.w == 1;
  }

  void set(uint32_t i, DecodedHandler h, FusedDetails f, uint32_t span) {
    DecodedOp& d = r_->ops[i];
    d.run = labels_[h];
    d.b.w = fused_pack(f);
    d.c.w = span;
  }
  // The variant of a shape by its operands: `first` may be the assigned
  // variable itself where the shape has that variant, `second` is a
  // variable or a constant.
  static DecodedHandler variant(DecodedHandler shape, FusedOperand first, FusedOperand second, bool targets) {
    int f = targets ? int(first) : int(first) - 1;
    return DecodedHandler(int(shape) + 2 * f + (second == kOperandConstant ? 1 : 0));
  }
  static FusedOperand operand(uint8_t load) { return load == kLoadVariable ? kOperandVariable : kOperandConstant; }
  // The first operand of an assignment at i, loaded at `at`: the assigned
  // variable itself when it is the same name read the same way.
  FusedOperand first_operand(uint32_t i, uint32_t at, uint8_t load) const {
    return load == kLoadVariable && same_read(i, at) ? kOperandTarget : operand(load);
  }
  // Whether the variable loads at i and at read the same name the same way.
  bool same_read(uint32_t i, uint32_t at) const {
    return vi_u32(op(at).a.p) == vi_u32(op(i).a.p) && op(at).a.p[0] == op(i).a.p[0];
  }
  DecodedHandler element_store(uint8_t subscript, uint8_t value, uint32_t i) const {
    if (subscript == kLoadVariable && value == kLoadVariable && same_read(i + 1, i + 3)) return kFElementStoreVS;
    return variant(kFElementStore, operand(subscript), operand(value), false);
  }

  void fuse_at(uint32_t i) {
    // Every shape starts with one of these.
    switch (id(i)) {
      case kDLine: case kDToStk: case kDLdv: case kDLdi: case kDLdf: case kDPushData: case kDPushWord: break;
      default: return;
    }
    FusedDetails f = {};
    uint32_t end;
    if (id(i) == kDLine && id(i + 1) == kDJmp) return set(i, kFLineJump, f, 0);
    if (return_value(i)) return set(i, kFReturn, f, 5);
    if (named(i) && return_value(i + 1)) return set(i, kFReturnName, f, 0);
    if (named(i) && number_load(i + 1, &f.first) && element(i + 2) && number_load(i + 3, &f.second) &&
        subscript_store(i + 4, i + 2) && arith(i + 5, &f.op) && (end = assignment_end(i + 6)) != 0)
      return set(i, variant(kFElementOp, first_operand(i, i + 1, f.first), operand(f.second), true), f, 6 + end);
    if (element(i) && number_load(i + 1, &f.first) && subscript_store(i + 2, i) && number_load(i + 3, &f.second) &&
        (end = assignment_end(i + 4)) != 0)
      return set(i, element_store(f.first, f.second, i), f, 4 + end);
    if (uint32_t names = parameter_names(i); names > 0) return set(i, kFParameters, f, names + 3);
    if (call_argument(i)) return set(i, kFCallArgument, f, 6);
    if (module_call(i)) return set(i, kFCall, f, 3);
    if (named(i) && named(i + 1) && vi_u32(op(i).a.p) == vi_u32(op(i + 1).a.p) &&
        (id(i + 2) == kDLdc || id(i + 2) == kDLdcx) && id(i + 3) == kDAdd && id(i + 4) == kDAssgnl &&
        id(i + 5) == kDPop) {
      f.second = id(i + 2) == kDLdc ? kLoadText : kLoadCounted;
      return set(i, kFAppend, f, 6);
    }
    if (named(i) && number_load(i + 1, &f.first) && number_load(i + 2, &f.second) && arith(i + 3, &f.op) &&
        (end = assignment_end(i + 4)) != 0)
      return set(i, variant(kFAssignBinary, first_operand(i, i + 1, f.first), operand(f.second), true), f, 4 + end);
    if (named(i) && number_load(i + 1, &f.first) && (end = assignment_end(i + 2)) != 0)
      return set(i, variant(kFAssignValue, kOperandVariable, operand(f.first), false), f, 2 + end);
    if (named(i) && (step_of(i + 1, StepResult::kReference)) && number_load(i + 2, &f.second) &&
        id(i + 3) == kDCmp && (f.jumpMask = jump_mask(i + 4)) != 0)
      return set(i, variant(op(i + 1).a.w != 0 ? kFStepCompareJump : kFStepDownCompareJump, kOperandVariable,
                            operand(f.second), false),
                 f, 0);
    if (named(i) && step_of(i + 1, StepResult::kNothing)) return set(i, kFStepStatement, f, 2);
    if (number_load(i, &f.first) && number_load(i + 1, &f.second) && id(i + 2) == kDCmp &&
        (f.jumpMask = jump_mask(i + 3)) != 0)
      return set(i, variant(kFCompareJump, operand(f.first), operand(f.second), false), f, 0);
    uint8_t third;
    if (number_load(i, &f.first) && number_load(i + 1, &f.second) && arith(i + 2, &f.op) &&
        number_load(i + 3, &third) && id(i + 4) == kDCmp && (f.jumpMask = jump_mask(i + 5)) != 0) {
      DecodedHandler pair = variant(kFArithCompareJump, operand(f.first), operand(f.second), false);
      int offset = 2 * (int(pair) - int(kFArithCompareJump)) + (operand(third) == kOperandConstant ? 1 : 0);
      return set(i, DecodedHandler(int(kFArithCompareJump) + offset), f, 0);
    }
    if (number_load(i, &f.first) && number_load(i + 1, &f.second) && arith(i + 2, &f.op))
      return set(i, variant(call_argument(i + 3) ? kFBinaryCall : kFBinaryValue, operand(f.first),
                            operand(f.second), false),
                 f, 3);
  }

  DecodedRoutine* r_;
  const DecodedHandler* ids_;
  const void* const* labels_;
};

}  // namespace

void vm_set_decoding(bool on) { decoding = on; }
bool vm_decoding() { return decoding; }

DecodedRoutine* decoded_build(uint8_t* object) {
  if (!decoding) return nullptr;
  CodeObjectHeader h = obj_read_header(object);
  // Code without a data area of its own runs on the area bound to it at
  // every call: it stays with the interpreter's loop.
  if (h.data_offset == kObjNone || h.code_length == 0) return nullptr;
  const uint8_t* code = object + kObjHeaderSize;
  const uint8_t* data = code + h.data_offset;
  uint32_t length = h.code_length;

  // The instructions' offsets, then their plain handlers: in place for
  // small code, else in one allocation.
  constexpr uint32_t kHeld = 512;
  uint32_t heldOffsets[kHeld];
  DecodedHandler heldIds[kHeld];
  std::unique_ptr<uint32_t[]> moreOffsets;
  std::unique_ptr<DecodedHandler[]> moreIds;
  uint32_t* offsets = heldOffsets;
  if (length > kHeld) {
    moreOffsets.reset(new uint32_t[length]);
    offsets = moreOffsets.get();
  }
  uint32_t count = 0;
  for (uint32_t at = 0; at < length; at += instruction_size(code + at)) offsets[count++] = at;
  DecodedHandler* ids = heldIds;
  if (count > kHeld) {
    moreIds.reset(new DecodedHandler[count]);
    ids = moreIds.get();
  }

  const void* const* labels = decoded_labels();
  // The routine and its entries in one allocation.
  void* block = ::operator new(kEntriesAt + sizeof(DecodedOp) * (count + 1));
  auto* r = new (block) DecodedRoutine;
  r->object = object;
  r->code = code;
  r->data = data;
  r->name = h.name != kObjNone ? reinterpret_cast<const char*>(data + h.name) : nullptr;
  r->source = h.source_name != kObjNone ? reinterpret_cast<const char*>(data + h.source_name) : "";
  r->kind = h.kind;
  r->count = count;
  // One more entry past the last instruction: code that ran off its end.
  r->ops = reinterpret_cast<DecodedOp*>(static_cast<char*>(block) + kEntriesAt);
  std::uninitialized_default_construct_n(r->ops, count + 1);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t at = offsets[i];
    DecodedOp& d = r->ops[i];
    d.pc = code + at;
    ids[i] = decode_one(d, data, labels);
    if (is_jump(code[at])) {
      // The check let no jump land anywhere but on an instruction.
      uint32_t target = uint32_t(int64_t(at) + 5 + int32_t(le_get32(code + at + 1)));
      d.a.to = &r->ops[std::lower_bound(offsets, offsets + count, target) - offsets];
    }
  }
  DecodedOp& end = r->ops[count];
  static const uint8_t kOffTheEnd = uint8_t(Op::XPUSHDESC);
  end.pc = &kOffTheEnd;
  decode_one(end, data, labels);
  Fuser(r, ids, labels).run();
  if (decodedForms.empty()) decodedForms.reserve(kFormsAtFirst);
  decodedForms.push_back(r);
  return r;
}

void decoded_redecode(DecodedOp* op) {
  // The instructions a deferred call is rewritten to take no data operand;
  // a routine pointer's call by value has been given its trampoline too.
  decode_one(*op, nullptr, decoded_labels());
  if (op->pc[0] == uint8_t(Op::PUSHRTN)) decode_one(op[1], nullptr, decoded_labels());
}

void decoded_free_all() {
  for (DecodedRoutine* r : decodedForms) {
    r->~DecodedRoutine();
    ::operator delete(r);
  }
  decodedForms.clear();
}
