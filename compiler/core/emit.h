// The code emitters: the only writers of virtual-machine instructions.
//
// Each emitter appends one instruction, or one fixed short sequence, to the
// code of the object in the build area (build_area.h), adds the constants it
// needs to the data area and records its data-offset operands in the
// relocation list and its routine operands in the extern list.
//
// Peephole. Before it writes, every emitter but cg_popstk reports the kind of
// instruction it is about to write (cg_lastop). A hand-over of an argument
// (cg_tostk, cg_tostka, cg_tostkx) that directly follows the load of a
// constant is folded into the load: the argument becomes the address of the
// constant itself (`PUSHDA`), and cg_tostk with immediates allowed turns a
// one- or two-byte constant into a `PUSHW` of its value. cg_jfalse directly
// after cg_cmpvalue keeps only the comparison's first jump. Callers reset the
// peephole (cg_resetpeep) wherever they place a jump target, so nothing is
// folded across a label; a fold also needs the folded instruction to end the
// code, so bytes written around the emitters are never folded.
//
// Results: emitters return 0 on success and nonzero when the build area
// refused the bytes (an area or list full) or the operand is not one they
// know; emitters that return a code position give -1 on failure. Bytes
// written before a failure stay in place.
#pragma once
#include <cstdint>

// Turns a routine name into its extern index and gives its call kind (nonzero:
// called through `CALLV` in the swap call mode).
using RoutineIndexFn = uint32_t (*)(const char* name, uint8_t* call_kind);
// The run-time name of a procedure's LOCAL or STATIC variable, or nullptr for
// any other name.
using LocalNameFn = const char* (*)(const char* name);

// Kinds reported to the peephole: what the last instruction written was.
enum CgKind : uint8_t {
  kCgNothing = 0,  // nothing that can be folded
  kCgLoadInt = 1,
  kCgLoadDouble = 2,
  kCgLoadLogical = 3,
  kCgLoadText = 4,
  kCgLoadShortText = 5,
  kCgLoadDate = 6,
  kCgLoadDesc = 7,
  kCgLoadArray = 8,
  kCgLoadBlock = 9,
  kCgLoadNil = 10,
  kCgLoadNull = 11,  // the last constant load that a hand-over folds
  kCgLoadRef = 12,
  kCgLine = 13,
  kCgPushWord = 14,
  kCgPushText = 15,
  kCgPushLogical = 16,
  kCgPushConst = 17,
  kCgJump = 18,
  kCgJumpCond = 19,
  kCgCall = 20,
  kCgHandOver = 21,
  kCgSubscript = 22,
  kCgReturn = 24,
  kCgBlock = 28,
  kCgCmpValue = 31,
  kCgAssignLeft = 32,
  kCgAssignRight = 33,
  kCgCompare = 34,  // 34-39: cg_compare, cg_cmpt, cg_cmptx, cg_cmpdol, cg_cmpid, cg_cmpzr
  kCgPreInc = 40,   // 40-43: ++ L, ++ R, -- L, -- R
  kCgPostInc = 44,  // 44-47: the same after
  kCgJumpFalse = 48,
  kCgExpandMacro = 49,
  kCgCodeBlock = 51,
};

// The emitters' state, saved and restored around a nested build.
struct CgState {
  uint8_t last_kind = kCgNothing;
  uint32_t last_position = 0;  // code position of the last instruction's code byte
  uint32_t handovers = 0;
  uint8_t call_mode = 0;
};

// --- state -------------------------------------------------------------------

// Stores the callbacks; last kind and the hand-over count become 0. The
// local-name callback serves cg_loadname (none: names stay as given).
void cg_init(RoutineIndexFn routine_index, LocalNameFn local_name = nullptr);
void cg_resetpeep();
// Sets the call mode (nonzero: the swap call mode); returns the previous one.
uint8_t cg_callmode(uint8_t mode);
uint8_t cg_getcallmode();
// `TOSTK_KXRPN` and `TOSTKX_KXRPN` written (not folded) since cg_init.
uint32_t cg_handovers();
void cg_getstate(CgState* state);
void cg_setstate(const CgState& state);

// The peephole step: reports the kind about to be written. For a hand-over
// after a constant load it folds the load; 1 folded, 0 nothing to fold (last
// kind := kind), -1 the fold could not write.
int cg_lastop(uint8_t kind);

// --- constants and words on the argument stack ----------------------------------

// `PUSHDA` of a new (or shared) constant of that kind; value and length as
// pb_const takes them.
int cg_pushconst(uint8_t kind, const void* value, uint32_t length);
int cg_pushw(uint32_t word);
int cg_pushimm(uint32_t word);
int cg_pushtext(const char* text);
int cg_pushlogical(uint32_t value);
int cg_pushrtn(uint32_t index);
int cg_pushdesc(uint32_t index);

// --- loads on the value stack ------------------------------------------------------

// The load of a constant of that tag. Kinds 1, 2 and 6 take their value bytes
// little-endian (1, 2 and 1 bytes) and load it as an immediate; the others
// add the constant as pb_const takes it.
int cg_load(uint8_t kind, const void* value, uint32_t length);
// cg_load of a reference constant named by the local-name callback's result
// for the name, or by the name itself.
int cg_loadname(uint8_t kind, const char* name);
// `LDV_KXRPN` with a zero operand that an element reference sets later; the
// operand's position.
int32_t cg_ldvslot();
// `STNDX_KXRPN` for subscript i (counted from 1).
int cg_stndx(uint32_t i);
int cg_expndmc();

// --- operators ------------------------------------------------------------------------

// '+' '-' '*' '/' '^' '%' '|', and '_' for the negation.
int cg_arith(char op);
// '+' '-' '*' '/' '^' '%' '|', and '=' for the plain assignment that leaves
// the value.
int cg_cpassign(char op);
// 'L' leaves the value on the value stack; any other side leaves nothing.
int cg_assign(char side);
// op '+' or '-'; side 'L' leaves the value.
int cg_preinc(char op, char side);
int cg_postinc(char op, char side);

// --- comparisons and jumps -------------------------------------------------------------

int cg_compare();
int cg_cmpt();
int cg_cmptx();
int cg_cmpdol();
int cg_cmpid();
int cg_cmpzr();
// The comparison as a logical value: jump on the condition to a `LDL_KXRPN`
// 1, else `LDL_KXRPN` 0 and a jump past it.
int cg_cmpvalue(char condition);
// Jumps to a code position (distance counted from the end of the operand);
// the operand's position, for patching a forward jump.
int32_t cg_jump(uint32_t target);
// The conditional jump of a condition character: '=' '#' '>' ';' '<' ','.
int32_t cg_jcond(char condition, uint32_t target);
// Jumps on the logical result of what came before: '#' when it is false, '='
// when it is true. Directly after cg_cmpvalue the comparison's own jump is
// kept (negated for '#'); otherwise `CMPT_KXRPN` and the conditional jump.
// The operand's position, to be patched.
int32_t cg_jfalse(char condition);

// --- argument hand-over -----------------------------------------------------------------

// The top value as an argument. With allow_immediate, a folded one- or
// two-byte constant becomes a `PUSHW` of its value and *out_immediate is set
// to 1 (else 0); out_immediate may be null.
int cg_tostk(bool allow_immediate, uint8_t* out_immediate);
// By reference.
int cg_tostka();
// The reference's pointer when the value is a variable reference.
int cg_tostkx();
// Releases the n most recent temporary items (n at most 255).
int cg_popstk(uint32_t n);

// --- calls, blocks and the rest ------------------------------------------------------------

// Calls the routine of an extern index and drops `words` argument words.
// In the swap call mode a routine of nonzero call kind is called through
// `KXPSDVECALL`. One `DROP` removes at most 63 words, so a larger call ends
// with several.
int cg_call(uint32_t index, uint8_t call_kind, uint32_t words);
// A bare `CALLEXT` of the named routine, no `DROP`.
int cg_callname(const char* name);
int cg_return();
// A finished code object placed inline after `BLOCK` and its length (its
// constants join this build; in the swap call mode it keeps its own).
int cg_block(const uint8_t* object);
// cg_block, the block's slot constant, and the call that registers it.
int cg_codeblock(const uint8_t* object);
// `LINE8` for lines up to 255, else `LINE32`.
int cg_line(uint32_t line);
// The same with the data offset of the source name.
int cg_linesrc(uint32_t name_offset, uint32_t line);

// Calls of runtime routines by name.
int cg_pop();
int cg_stfield();
int cg_expndstrmc();
int cg_pshtmpsel();
int cg_poptmpsel();
int cg_stnam();
int cg_exec();
