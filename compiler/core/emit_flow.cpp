// The code emitters of control flow: jumps, the comparison as a value and its
// fold into a conditional jump, calls with their `DROP`s, inline code blocks,
// line instructions and the runtime routines called by name.
#include <algorithm>

#include "compiler/core/build_area.h"
#include "compiler/core/emit.h"
#include "compiler/core/emit_state.h"
#include "compiler/core/le_bytes.h"

namespace {

// `DROP` counts bytes in one byte.
constexpr uint32_t kDropMaxWords = 63;

// The cg_cmpvalue sequence: the conditional jump, then `LDL_KXRPN` 0, `JMP`
// over the next load, `LDL_KXRPN` 1.
constexpr uint32_t kCmpValueSize = 14;
// The 14 bytes less the 5 of the conditional jump and its operand.
constexpr uint32_t kCmpValueTail = 9;  // the bytes after the conditional jump

int32_t jump(uint8_t kind, VmOpcode op, uint32_t target) {
  if (cg_opcode(kind, op) != 0) return -1;
  uint32_t at = pb_codepos();
  // The distance is computed modulo 2^32, so a backward jump comes out as a negative number in
  // two's complement. With the operand at 101 and target 50 it is 50 - 105, or -55.
  return pb_dword(target - (at + 4)) != 0 ? -1 : int32_t(at);
}

void cmpvalue_bytes(VmOpcode condition_jump, uint8_t out[kCmpValueSize]) {
  out[0] = code_byte(condition_jump);
  // Both distances count from the end of their operand. The 7 skips `LDL_KXRPN` 0 (2 bytes) and
  // `JMP` (5 bytes), from offset 5 to 12; the 2 below skips `LDL_KXRPN` 1, from 12 to 14.
  le_put32(out + 1, 7);
  out[5] = code_byte(VmOpcode::LDL_KXRPN);
  out[6] = 0;
  out[7] = code_byte(VmOpcode::JMP);
  le_put32(out + 8, 2);
  out[12] = code_byte(VmOpcode::LDL_KXRPN);
  out[13] = 1;
}

// The last instruction is a cg_cmpvalue sequence that ends the code.
bool cmpvalue_ends_code(const CgState& s) {
  // The length test comes first, so the 14 bytes read below lie within the code.
  if (s.last_kind != kCgCmpValue || uint64_t(s.last_position) + kCmpValueSize != pb_codepos()) {
    return false;
  }
  const uint8_t* at = pb_codebase() + s.last_position;
  uint8_t expected[kCmpValueSize];
  // The sequence is rebuilt around whatever jump stands there, as the condition is not remembered.
  // The range test needs the conditional jumps to be contiguous from JEQ to JLE, and only the nine
  // bytes after the jump are compared.
  cmpvalue_bytes(static_cast<VmOpcode>(at[0]), expected);
  return at[0] >= code_byte(VmOpcode::JEQ) && at[0] <= code_byte(VmOpcode::JLE) &&
         std::equal(expected + 5, expected + kCmpValueSize, at + 5);
}

int drops(uint32_t words) {
  // The body runs at least once, so a call without argument words still ends in `DROP` 0. 100
  // words give `DROP` 252 and `DROP` 148.
  do {
    uint32_t n = std::min(words, kDropMaxWords);
    uint8_t bytes[2] = {code_byte(VmOpcode::DROP), uint8_t(4 * n)};
    if (pb_bytes(bytes, 2) != 0) return 1;
    words -= n;
  } while (words != 0);
  return 0;
}

// The call kind found by the lookup is ignored in favour of the caller's.
int call_routine(const char* name, uint8_t call_kind, uint32_t words) {
  uint32_t index = 0;
  uint8_t ignored = 0;
  if (!cg_routine(name, &index, &ignored)) return 1;
  return cg_call(index, call_kind, words);
}

}  // namespace

int32_t cg_jump(uint32_t target) { return jump(kCgJump, VmOpcode::JMP, target); }

int32_t cg_jcond(char condition, uint32_t target) {
  VmOpcode op;
  // An unknown condition fails before any byte is written.
  if (!op_jump_for(condition, &op)) return -1;
  return jump(kCgJumpCond, op, target);
}

int cg_cmpvalue(char condition) {
  VmOpcode op;
  if (!op_jump_for(condition, &op)) return 1;
  Emitter& e = cg_emitter();
  cg_lastop(kCgCmpValue);
  uint32_t at = pb_codepos();
  uint8_t bytes[kCmpValueSize];
  cmpvalue_bytes(op, bytes);
  // The sequence goes out in one write, past cg_opcode, so the kind and the position of its first
  // byte are recorded by hand for cg_jfalse to find.
  if (pb_bytes(bytes, kCmpValueSize) != 0) return 1;
  e.s.last_kind = kCgCmpValue;
  e.s.last_position = at;
  return 0;
}

int32_t cg_jfalse(char condition) {
  VmOpcode op;
  if (!op_jump_for(condition, &op)) return -1;
  Emitter& e = cg_emitter();
  // Only a jump on true or on false has a meaning for the comparison's own
  // jump; other conditions test the logical value it left.
  if ((condition == '=' || condition == '#') && cmpvalue_ends_code(e.s)) {
    uint32_t at = e.s.last_position;
    // Removes the part that turns the condition into a logical value. For a sequence at 200 this
    // deletes 205 to 213, keeps the jump at 200 and returns operand position 201.
    if (pb_delete(at + 5, kCmpValueTail) != 0) return -1;
    // The kept jump is taken when the comparison holds. '=' wants just that; '#' must jump when it
    // fails, so the opposite jump replaces it.
    if (condition == '#') {
      uint8_t negated = code_byte(op_negate_jump(static_cast<VmOpcode>(pb_codebase()[at])));
      if (pb_patch(at, &negated, 1) != 0) return -1;
    }
    // The operand still holds the 7 that led to the deleted load, so it is handled again with 0
    // until the caller patches it.
    if (pb_jumpop(at + 1, 0) == kObjNone) return -1;
    e.s.last_kind = kCgJumpCond;
    return int32_t(at + 1);
  }
  // This kind does not last: cg_cmpt and cg_jcond report their own, so both paths end with
  // kCgJumpCond. Target 0 is a placeholder for the caller's patch.
  cg_lastop(kCgJumpFalse);
  if (cg_cmpt() != 0) return -1;
  return cg_jcond(condition, 0);
}

int cg_call(uint32_t index, uint8_t call_kind, uint32_t words) {
  Emitter& e = cg_emitter();
  // Both conditions are needed: a routine of call kind 0 gets a plain `CALLEXT` even in the swap
  // call mode. Otherwise the routine's index is pushed and `CALLV` names the vector routine, which
  // is looked up first so that a failed lookup writes nothing.
  if (e.s.call_mode != 0 && call_kind != 0) {
    uint32_t vecall = 0;
    uint8_t ignored = 0;
    if (!cg_routine("KXPSDVECALL", &vecall, &ignored)) return 1;
    if (cg_opcode(kCgCall, VmOpcode::PUSHRTN) != 0 || cg_extoperand(index) != 0 ||
        pb_byte(code_byte(VmOpcode::CALLV)) != 0 || cg_extoperand(vecall) != 0) {
      return 1;
    }
  } else if (cg_opcode(kCgCall, VmOpcode::CALLEXT) != 0 || cg_extoperand(index) != 0) {
    return 1;
  }
  return drops(words);
}

int cg_callname(const char* name) {
  uint32_t index = 0;
  uint8_t ignored = 0;
  if (!cg_routine(name, &index, &ignored)) return 1;
  // Does not look at the call mode, so routines called this way always use `CALLEXT`.
  if (cg_opcode(kCgCall, VmOpcode::CALLEXT) != 0) return 1;
  return cg_extoperand(index);
}

int cg_return() { return cg_opcode(kCgReturn, VmOpcode::RET); }

int cg_block(const uint8_t* object) {
  if (object == nullptr) return 1;
  if (cg_opcode(kCgBlock, VmOpcode::BLOCK) != 0) return 1;
  uint32_t length_at = pb_codepos();
  // The length is known only after pb_inline has placed the object, so a zero holds its place and
  // is patched below.
  if (pb_dword(0) != 0) return 1;
  // 'C' is passed in the swap call mode and 'A' otherwise; a size of 0 means the object could not
  // be placed.
  uint32_t size = pb_inline(object, cg_getcallmode() != 0 ? 'C' : 'A');
  if (size == 0) return 1;
  uint8_t length[4];
  le_put32(length, size);
  if (pb_patch(length_at, length, 4) != 0) return 1;
  // The code now ends with the object's bytes, so nothing that follows may be folded into them.
  cg_resetpeep();
  return 0;
}

int cg_codeblock(const uint8_t* object) {
  uint32_t register_block = 0;
  uint8_t ignored = 0;
  // Looked up before the block is written, so a missing callback fails with no code added.
  if (!cg_routine("KXSTCODEB", &register_block, &ignored)) return 1;
  cg_lastop(kCgCodeBlock);
  // The block's slot is not yet registered: all bits set until run time.
  const uint8_t slot[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  if (cg_block(object) != 0 || cg_pushconst(19, slot, 4) != 0) return 1;
  // Call kind 0 keeps this a direct call in either call mode; the two argument words end as `DROP`
  // 8.
  return cg_call(register_block, 0, 2);
}

int cg_line(uint32_t line) {
  if (line <= 255) {
    if (cg_opcode(kCgLine, VmOpcode::LINE8) != 0) return 1;
    return pb_byte(uint8_t(line)) != 0 ? 1 : 0;
  }
  if (cg_opcode(kCgLine, VmOpcode::LINE32) != 0) return 1;
  return pb_dword(line) != 0 ? 1 : 0;
}

int cg_linesrc(uint32_t name_offset, uint32_t line) {
  bool small = line <= 255;
  if (cg_opcode(kCgLine, small ? VmOpcode::LINESRC8 : VmOpcode::LINESRC32) != 0) return 1;
  if ((small ? pb_byte(uint8_t(line)) : pb_dword(line)) != 0) return 1;
  // The line number comes first and the name's offset second, in both sizes. Zero is written as
  // the operand, then pb_setref gets its position and the offset.
  uint32_t at = pb_codepos();
  if (pb_dword(0) != 0) return 1;
  return pb_setref(at, name_offset) != 0 ? 1 : 0;
}

int cg_pop() { return cg_callname("POP_KXRPN"); }
int cg_stfield() { return cg_callname("KVN_STFIELD"); }
int cg_expndstrmc() { return cg_callname("EXPNDSTRMC_KXRPN"); }
int cg_pshtmpsel() { return cg_callname("KVN_PSHTMPSEL"); }
int cg_poptmpsel() { return cg_callname("KVN_POPTMPSEL"); }
// Call kind 1 sends this and cg_exec through `KXPSDVECALL` in the swap call mode, unlike the calls
// above. With no argument words they still end in `DROP` 0.
int cg_stnam() { return call_routine("STNAM_KXMAC", 1, 0); }
int cg_exec() { return call_routine("EXEC_KXMAC", 1, 0); }
