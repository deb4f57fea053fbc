// The entries of a decoded routine and the handlers that run them, shared by the decoder and the decoded run.
//
// Every instruction of a routine has one entry, in code order, so that a
// jump target, a statement that falls back to its plain instructions and a
// deferred call that is decoded again all name an entry by its instruction.
// `run` is the handler that runs from the entry on: a fused statement where
// one starts there, else the instruction's own; `plain` is always the
// instruction's own.
#pragma once
#include <cstdint>

#include "vm/value.h"

union DecodedOperand {
  const uint8_t* p;      // a data-area constant, a text, the bytes of a block
  intptr_t w;            // an immediate word, a routine index, a line, a count
  const struct DecodedOp* to;  // a jump target
};

struct DecodedOp {
  const void* run;
  const void* plain;
  const uint8_t* pc;  // the instruction's code byte
  DecodedOperand a, b, c;
  mutable union {
    // Of a variable load: the cell its name read while varEpoch stood at
    // `epoch` (of an element load, the cell of its array's name).
    struct {
      struct StoredValue* cell;
      uint64_t epoch;
    } cache;
    // Of a number constant's load (LDI, LDF): the number it loads.
    ItemNumber number;
  } slot;
};

// The handlers, by number; the decoded run hands out their addresses.
enum DecodedHandler : uint16_t {
  kDPushWord,   // PUSHW, PUSHIMM, PUSHRTN: a.w the word
  kDPushData,   // PUSHDA: a.p the constant
  kDCallExt,    // a.w the callable
  kDDrop,       // a.w the bytes
  kDPushDesc,   // a.w the routine-table callable
  kDPushDescI,  // a.w the module routine
  kDBlock,      // a.p the block's bytes
  kDRet,
  kDCallV,      // a.w the callable
  kDCallMod,    // a.w the module routine
  kDLdi,        // a.w the operand
  kDLdf,        // a.p the constant
  kDLdl,        // a.w the byte
  kDLdc,
  kDLdcx,
  kDLdd,
  kDLdv,
  kDLdp,
  kDLdn,
  kDLdnl,
  kDLdcb,
  kDToStk,
  kDToStkA,
  kDToStkX,
  kDPopStk,  // a.w the count
  kDStndx,   // a.w the offset
  kDEvalRow,  // an evaluator code whose row holds another handler: a.w the row
  kDExpndmc,
  kDAdd,
  kDSub,
  kDMul,
  kDDiv,
  kDExp,
  kDRem,
  kDUnv,
  kDNeg,
  kDStep,      // ++ and --: a.w up, b.w the StepResult
  kDCompound,  // += ... "|=": a.w the ArithOp
  kDAssgnl,
  kDAssgnr,
  kDCmp,
  kDCmpt,
  kDCmptx,
  kDCmpDol,
  kDCmpId,
  kDCmpZr,
  kDJmp,  // a.to the target
  kDJeq,
  kDJne,
  kDJgt,
  kDJge,
  kDJlt,
  kDJle,
  kDLine,     // a.w the line
  kDLineSrc,  // a.w the line, b.p the source name
  kDDeferred,
  kDXCall,    // a.w the operand
  kDDrvCall,  // a.w the operand
  kDTrap,     // a.w the code
  kDPop,      // CALLEXT of POP_KXRPN
  // Fused statements: the entry of the first instruction runs them all; b.w
  // holds the shape's packed details (FusedDetails), c.w the entries covered
  // when the statement ends by falling through. A shape comes in variants
  // by its number operands, each a variable (V) or a constant (K), and a
  // first operand that reads the assigned variable itself (T): the
  // variant's offset from its shape's first handler is given beside it.
  kFAssignValue,  // LDV x; load v; ASSGNL; POP  (or ASSGNR): + v
  kFAssignValueK,
  kFAssignBinary,  // LDV x; load y; load z; op; ASSGNL; POP  (or ASSGNR): + 2 y + z
  kFAssignBinaryTK,
  kFAssignBinaryVV,
  kFAssignBinaryVK,
  kFAssignBinaryKV,
  kFAssignBinaryKK,
  kFAppend,        // LDV s; LDV s; LDC/LDCX t; ADD; ASSGNL; POP
  kFElementStore,  // LDV a[]; load i; STNDX; load v; ASSGNL; POP  (or ASSGNR): + 2 i + v
  kFElementStoreVK,
  kFElementStoreKV,
  kFElementStoreKK,
  kFElementStoreVS,  // v the variable i, read the same way
  kFElementOp,  // LDV x; load y; LDV a[]; load i; STNDX; op; ASSGNL; POP  (or ASSGNR): + 2 y + i
  kFElementOpTK,
  kFElementOpVV,
  kFElementOpVK,
  kFElementOpKV,
  kFElementOpKK,
  kFCompareJump,  // load a; load b; CMP; Jcc: + 2 a + b
  kFCompareJumpVK,
  kFCompareJumpKV,
  kFCompareJumpKK,
  kFStepCompareJump,  // LDV i; PRINCL/PRDECL; load limit; CMP; Jcc: + 2 down + limit
  kFStepCompareJumpK,
  kFStepDownCompareJump,
  kFStepDownCompareJumpK,
  kFStepStatement,  // LDV x; PRINCR/PRDECR/PSINCR/PSDECR
  kFReturn,         // TOSTK; PUSHRTN KVN_RETURN; CALLV KXPSDVECALL; DROP 4; POPSTK 1
  kFBinaryValue,    // load a; load b; op: + 2 a + b
  kFBinaryValueVK,
  kFBinaryValueKV,
  kFBinaryValueKK,
  kFLineJump,  // LINE; JMP
  kFArithCompareJump,  // load a; load b; op; load c; CMP; Jcc: + 4 a + 2 b + c
  kFArithCompareJumpVVK,
  kFArithCompareJumpVKV,
  kFArithCompareJumpVKK,
  kFArithCompareJumpKVV,
  kFArithCompareJumpKVK,
  kFArithCompareJumpKKV,
  kFArithCompareJumpKKK,
  kFCall,              // PUSHW flags; PUSHRTN routine; CALLV of the module trampoline
  kFParameters,        // PUSHDA name (each); PUSHW count; CALLEXT CMD_PARAM; DROP
  kFReturnName,        // LDV x; then the RETURN of kFReturn
  kFCallArgument,      // TOSTK; the call of kFCall; DROP its words; POPSTK its items
  kFBinaryCall,        // the operation of kFBinaryValue, then kFCallArgument: + 2 a + b
  kFBinaryCallVK,
  kFBinaryCallKV,
  kFBinaryCallKK,
  kDHandlerCount,
};

// The most subscripts of an element that a fused statement addresses.
inline constexpr int kFusedSubscripts = 4;

// How an operand of a fused statement is loaded.
enum FusedLoad : uint8_t { kLoadInteger, kLoadDouble, kLoadVariable, kLoadText, kLoadCounted };
// What a fused statement's number operand is, which picks its variant.
enum FusedOperand : uint8_t { kOperandTarget, kOperandVariable, kOperandConstant };

// The details of a fused statement, packed into one word: the loads of its
// first and second operands, its operator (an ArithOp), for the
// comparisons the mask of the condition bytes on which the jump is taken
// (bit (less) | (equal) << 1).
struct FusedDetails {
  uint8_t first, second, op, jumpMask;
};
inline intptr_t fused_pack(FusedDetails f) {
  return intptr_t(f.first) | intptr_t(f.second) << 8 | intptr_t(f.op) << 16 | intptr_t(f.jumpMask) << 24;
}
inline FusedDetails fused_unpack(intptr_t w) { return {uint8_t(w), uint8_t(w >> 8), uint8_t(w >> 16), uint8_t(w >> 24)}; }

// The handlers' addresses, indexed by DecodedHandler.
const void* const* decoded_labels();
// Decodes the entry's instruction again, from its code byte (after a
// deferred call rewrote it).
void decoded_redecode(DecodedOp* op);
