// The code emitters' state, the peephole folds of argument hand-overs, and
// the emitters of constants, words and loads.
#include "compiler/core/emit.h"

#include <cstring>

#include "compiler/core/build_area.h"
#include "compiler/core/emit_state.h"
#include "compiler/core/le_bytes.h"

namespace {

// How a load carries its constant.
enum class LoadOperand : uint8_t {
  // Takes five bytes of code, the code byte and a u32 operand; cg_load widens one or two value
  // bytes without sign, so bytes FF FF load as 65535.
  kImmediate,  // the value as a u32 word (`LDI_KXRPN`)
  // Takes two bytes of code, so fold_load uses size 2 for this operand and 5 for the other two.
  kByte,       // the value as one byte (`LDL_KXRPN`)
  kConstant,   // the data offset of the constant
};

// Ties a constant's tag to its load instruction. cg_load searches by tag; fold_load goes back from
// the peephole kind to the row, so rows sharing a foldable kind must agree in code byte and
// operand form, as tags 1 and 2 do.
struct LoadRow {
  uint8_t kind;  // the constant's tag
  VmOpcode op;
  uint8_t peep;
  LoadOperand operand;
};

// An element reference (tag 15) is no load of its own: cg_ldvslot writes its
// operand and the build area inserts the constant after the subscripts.
constexpr LoadRow kLoads[] = {
    {1, VmOpcode::LDI_KXRPN, kCgLoadInt, LoadOperand::kImmediate},
    {2, VmOpcode::LDI_KXRPN, kCgLoadInt, LoadOperand::kImmediate},
    {3, VmOpcode::LDF_KXRPN, kCgLoadDouble, LoadOperand::kConstant},
    {4, VmOpcode::LDC_KXRPN, kCgLoadText, LoadOperand::kConstant},
    {5, VmOpcode::LDCX_KXRPN, kCgLoadShortText, LoadOperand::kConstant},
    {6, VmOpcode::LDL_KXRPN, kCgLoadLogical, LoadOperand::kByte},
    {7, VmOpcode::LDD_KXRPN, kCgLoadDate, LoadOperand::kConstant},
    {8, VmOpcode::LDP_KXRPN, kCgLoadDesc, LoadOperand::kConstant},
    {9, VmOpcode::LDN_KXRPN, kCgLoadNil, LoadOperand::kConstant},
    {10, VmOpcode::LDNL_KXRPN, kCgLoadNull, LoadOperand::kConstant},
    {11, VmOpcode::LDV_KXRPN, kCgLoadRef, LoadOperand::kConstant},
    {12, VmOpcode::LDV_KXRPN, kCgLoadRef, LoadOperand::kConstant},
    {13, VmOpcode::LDV_KXRPN, kCgLoadRef, LoadOperand::kConstant},
    {14, VmOpcode::LDV_KXRPN, kCgLoadArray, LoadOperand::kConstant},
    {16, VmOpcode::LDV_KXRPN, kCgLoadRef, LoadOperand::kConstant},
    {17, VmOpcode::LDV_KXRPN, kCgLoadRef, LoadOperand::kConstant},
    {19, VmOpcode::LDCB_KXRPN, kCgLoadBlock, LoadOperand::kConstant},
};

// Null for a tag without a row, such as 15 or 18; cg_load then fails before it writes anything.
const LoadRow* load_of_kind(uint8_t kind) {
  for (const LoadRow& row : kLoads)
    if (row.kind == kind) return &row;
  return nullptr;
}

// The first matching row wins. Several tags share kCgLoadRef, but cg_lastop asks for a fold only
// up to kCgLoadNull, so that kind never gets here.
const LoadRow* load_of_peep(uint8_t peep) {
  for (const LoadRow& row : kLoads)
    if (row.peep == peep) return &row;
  return nullptr;
}

// Sets the last position but not the last kind: callers have already reported theirs, and a fold
// must end up as a hand-over.
int push_constant(uint8_t kind, const void* value, uint32_t length) {
  Emitter& e = cg_emitter();
  e.s.last_position = pb_codepos();
  if (pb_byte(code_byte(VmOpcode::PUSHDA)) != 0) return 1;
  return pb_constref(kind, value, length) != 0 ? 1 : 0;
}

// Folds the constant load that ends the code into the argument's `PUSHDA`:
// 1 folded, 0 the last instruction is not that load, -1 the `PUSHDA` could
// not be written.
int fold_load(Emitter& e) {
  // The last kind alone proves nothing, since bytes can be written without reporting a kind. The
  // load must also end exactly at the code position and still start with the row's code byte. A
  // five-byte load at 100 folds only when the code position is 105; the sum is taken in 64 bits so
  // that it cannot wrap.
  const LoadRow* row = load_of_peep(e.s.last_kind);
  if (row == nullptr) return 0;
  uint32_t at = e.s.last_position;
  uint32_t size = row->operand == LoadOperand::kByte ? 2 : 5;
  const uint8_t* code = pb_codebase();
  if (uint64_t(at) + size != pb_codepos() || code[at] != code_byte(row->op)) return 0;
  switch (row->operand) {
    case LoadOperand::kImmediate: {
      // The value is copied out before the load is deleted, because `code` points into the code
      // being shortened. Sixteen bits are enough, as cg_load writes no larger immediate. A tag 1
      // value also becomes a two-byte tag 2 constant here: 7 is stored as 07 00.
      uint8_t value[2];
      le_put16(value, uint16_t(le_get32(code + at + 1)));
      if (pb_delete(at, size) != 0) return -1;
      return push_constant(2, value, 2) == 0 ? 1 : -1;
    }
    case LoadOperand::kByte: {
      // The same order as above: read the byte, delete the two-byte load, then write the five-byte
      // `PUSHDA` in its place.
      uint8_t value = code[at + 1];
      if (pb_delete(at, size) != 0) return -1;
      return push_constant(6, &value, 1) == 0 ? 1 : -1;
    }
    case LoadOperand::kConstant: {
      // Load and `PUSHDA` both carry the constant's data offset in the same four bytes, so
      // replacing the code byte is enough. The operand and the last position stay as they are.
      uint8_t push = code_byte(VmOpcode::PUSHDA);
      return pb_patch(at, &push, 1) == 0 ? 1 : -1;
    }
  }
  return 0;
}

// A folded argument whose constant is one or two bytes is passed as the
// value itself; the constant is given back to the data area.
bool make_immediate(const Emitter& e) {
  // Relies on fold_load having left the last position at the `PUSHDA`. A false result from the
  // checks leaves the argument as the constant's address, which is still a complete hand-over.
  uint32_t at = e.s.last_position;
  const uint8_t* code = pb_codebase();
  if (uint64_t(at) + 5 != pb_codepos() || code[at] != code_byte(VmOpcode::PUSHDA)) return false;
  uint32_t offset = le_get32(code + at + 1);
  PbArea data = pb_dataarea();
  if (offset >= data.length) return false;
  // A constant starts with its tag and its payload follows. The size counts both: 3 for tag 2, 2
  // for tags 1 and 6. Any other tag gives 0 and stays a `PUSHDA`.
  uint8_t kind = data.base[offset];
  uint32_t size = kind == 2 ? 3 : (kind == 1 || kind == 6) ? 2 : 0;
  if (size == 0 || uint64_t(offset) + size > data.length) return false;
  const uint8_t* payload = data.base + offset + 1;
  // Read before pb_dropconst gives the constant's bytes back.
  uint32_t value = kind == 2 ? le_get16(payload) : payload[0];
  if (pb_dropconst(at + 1, kind, size) != 0) return false;
  // `PUSHW` and its word take five bytes like the `PUSHDA` they replace, so no code moves. A
  // logical 1 thus goes from `LDL_KXRPN` 1 to `PUSHDA` and ends as `PUSHW` 1.
  uint8_t word[5] = {code_byte(VmOpcode::PUSHW)};
  le_put32(word + 1, value);
  return pb_patch(at, word, 5) == 0;
}

// Common path of the three hand-overs. `op` is written only when nothing was folded, and only then
// is the hand-over counted. A null out_immediate means the caller accepts no immediate, so a
// folded constant stays an address.
int hand_over(VmOpcode op, bool counted, uint8_t* out_immediate) {
  if (out_immediate != nullptr) *out_immediate = 0;
  Emitter& e = cg_emitter();
  int folded = cg_lastop(kCgHandOver);
  if (folded < 0) return 1;
  if (folded > 0) {
    if (out_immediate != nullptr && make_immediate(e)) *out_immediate = 1;
    return 0;
  }
  // cg_opcode would report the kind a second time and ignores the fold's result, so the position
  // and the byte are written directly here.
  e.s.last_position = pb_codepos();
  if (pb_byte(code_byte(op)) != 0) return 1;
  if (counted) ++e.s.handovers;
  return 0;
}

// Tags 11 to 14, 16 and 17. Tag 15 is left out because an element reference gets its operand
// through cg_ldvslot.
bool is_name_kind(uint8_t kind) { return kind >= 11 && kind <= 17 && kind != 15; }

}  // namespace

Emitter& cg_emitter() {
  static Emitter emitter;
  return emitter;
}

// The position is taken before the byte is written, so it names the code byte itself. The result
// of cg_lastop is dropped, which is right only for kinds other than kCgHandOver; hand_over deals
// with that one.
int cg_opcode(uint8_t kind, VmOpcode op) {
  Emitter& e = cg_emitter();
  cg_lastop(kind);
  e.s.last_position = pb_codepos();
  return pb_byte(code_byte(op)) != 0 ? 1 : 0;
}

// The operand's position must be taken before pb_dword moves past it, since the extern list
// records where the index stands.
int cg_extoperand(uint32_t index) {
  uint32_t at = pb_codepos();
  if (pb_dword(index) != 0) return 1;
  return pb_extref(at) != 0 ? 1 : 0;
}

bool cg_routine(const char* name, uint32_t* index, uint8_t* call_kind) {
  Emitter& e = cg_emitter();
  *call_kind = 0;
  // On failure the call kind is 0 and *index is left unchanged.
  if (e.routine_index == nullptr || name == nullptr) return false;
  *index = e.routine_index(name, call_kind);
  return true;
}

// The call mode is not touched, so a mode set earlier stays in force.
void cg_init(RoutineIndexFn routine_index, LocalNameFn local_name) {
  Emitter& e = cg_emitter();
  e.routine_index = routine_index;
  e.local_name = local_name;
  e.s.last_kind = kCgNothing;
  e.s.last_position = 0;
  e.s.handovers = 0;
}

// Clearing the kind is enough: the last position is used only after the kind has matched.
void cg_resetpeep() { cg_emitter().s.last_kind = kCgNothing; }

uint8_t cg_callmode(uint8_t mode) {
  Emitter& e = cg_emitter();
  uint8_t previous = e.s.call_mode;
  e.s.call_mode = mode;
  return previous;
}

uint8_t cg_getcallmode() { return cg_emitter().s.call_mode; }

uint32_t cg_handovers() { return cg_emitter().s.handovers; }

// The saved state leaves out the two callbacks, so a nested build goes on using the same ones
// unless it calls cg_init.
void cg_getstate(CgState* state) { *state = cg_emitter().s; }

void cg_setstate(const CgState& state) { cg_emitter().s = state; }

int cg_lastop(uint8_t kind) {
  Emitter& e = cg_emitter();
  // Depends on the foldable kinds being contiguous in CgKind, 1 to 11; a new constant load must be
  // numbered inside that range.
  if (kind == kCgHandOver && e.s.last_kind >= kCgLoadInt && e.s.last_kind <= kCgLoadNull) {
    int folded = fold_load(e);
    // Set whatever the fold returned, so a second hand-over is never folded into the same
    // constant.
    e.s.last_kind = kCgHandOver;
    return folded;
  }
  e.s.last_kind = kind;
  return 0;
}

int cg_pushconst(uint8_t kind, const void* value, uint32_t length) {
  cg_lastop(kCgPushConst);
  return push_constant(kind, value, length);
}

int cg_pushw(uint32_t word) {
  if (cg_opcode(kCgPushWord, VmOpcode::PUSHW) != 0) return 1;
  return pb_dword(word) != 0 ? 1 : 0;
}

int cg_pushimm(uint32_t word) {
  if (cg_opcode(kCgPushWord, VmOpcode::PUSHIMM) != 0) return 1;
  return pb_dword(word) != 0 ? 1 : 0;
}

int cg_pushtext(const char* text) {
  if (text == nullptr) return 1;
  cg_lastop(kCgPushText);
  // The length leaves out the terminating zero.
  return push_constant(4, text, uint32_t(std::strlen(text)));
}

int cg_pushlogical(uint32_t value) {
  // Only the low byte is kept, so 256 is pushed as 0.
  uint8_t byte = uint8_t(value);
  cg_lastop(kCgPushLogical);
  return push_constant(6, &byte, 1);
}

int cg_pushrtn(uint32_t index) {
  if (cg_opcode(kCgPushWord, VmOpcode::PUSHRTN) != 0) return 1;
  return cg_extoperand(index);
}

int cg_pushdesc(uint32_t index) {
  if (cg_opcode(kCgPushWord, VmOpcode::PUSHDESC) != 0) return 1;
  return cg_extoperand(index);
}

int cg_load(uint8_t kind, const void* value, uint32_t length) {
  const LoadRow* row = load_of_kind(kind);
  if (row == nullptr) return 1;
  const auto* bytes = static_cast<const uint8_t*>(value);
  switch (row->operand) {
    case LoadOperand::kImmediate: {
      uint32_t size = kind == 1 ? 1 : 2;
      // The length must match the tag exactly. This is checked before cg_opcode, so a wrong
      // operand leaves code and peephole state unchanged.
      if (bytes == nullptr || length != size) return 1;
      if (cg_opcode(row->peep, row->op) != 0) return 1;
      return pb_dword(size == 1 ? bytes[0] : le_get16(bytes)) != 0 ? 1 : 0;
    }
    case LoadOperand::kByte:
      if (bytes == nullptr || length != 1) return 1;
      if (cg_opcode(row->peep, row->op) != 0) return 1;
      return pb_byte(bytes[0]) != 0 ? 1 : 0;
    // Null and length are not checked here but passed on to pb_constref after the code byte has
    // been written.
    case LoadOperand::kConstant:
      if (cg_opcode(row->peep, row->op) != 0) return 1;
      return pb_constref(kind, value, length) != 0 ? 1 : 0;
  }
  return 1;
}

int cg_loadname(uint8_t kind, const char* name) {
  // Checked before the length is taken, as strlen needs a real string.
  if (name == nullptr || !is_name_kind(kind)) return 1;
  Emitter& e = cg_emitter();
  const char* stored = e.local_name != nullptr ? e.local_name(name) : nullptr;
  if (stored == nullptr) stored = name;
  return cg_load(kind, stored, uint32_t(std::strlen(stored)));
}

int32_t cg_ldvslot() {
  // Reported as a reference load, which lies outside the foldable range, so a following hand-over
  // is always written out.
  if (cg_opcode(kCgLoadRef, VmOpcode::LDV_KXRPN) != 0) return -1;
  uint32_t at = pb_codepos();
  return pb_dword(0) != 0 ? -1 : int32_t(at);
}

int cg_stndx(uint32_t i) {
  // Subscript 0 is refused, and the upper limit keeps 4 * i + 2 within 32 bits: the largest i,
  // 1073741823, gives 4294967294. Subscripts 1 and 2 give operands 6 and 10.
  if (i == 0 || i > (0xFFFFFFFFu - 2) / 4) return 1;
  if (cg_opcode(kCgSubscript, VmOpcode::STNDX_KXRPN) != 0) return 1;
  return pb_dword(4 * i + 2) != 0 ? 1 : 0;
}

int cg_expndmc() { return cg_opcode(kCgExpandMacro, VmOpcode::EXPNDMC_KXRPN); }

int cg_tostk(bool allow_immediate, uint8_t* out_immediate) {
  // Stays 0 when immediates are not allowed or the hand-over fails, so the caller's flag is set on
  // every path.
  uint8_t immediate = 0;
  int r = hand_over(VmOpcode::TOSTK_KXRPN, true, allow_immediate ? &immediate : nullptr);
  if (out_immediate != nullptr) *out_immediate = immediate;
  return r;
}

int cg_tostka() { return hand_over(VmOpcode::TOSTKA_KXRPN, false, nullptr); }

int cg_tostkx() { return hand_over(VmOpcode::TOSTKX_KXRPN, true, nullptr); }

int cg_popstk(uint32_t n) {
  if (n > 255) return 1;
  // Reports no kind, but the two bytes move the code position, so a load before them no longer
  // ends the code and cannot be folded.
  uint8_t bytes[2] = {code_byte(VmOpcode::POPSTK_KXRPN), uint8_t(n)};
  return pb_bytes(bytes, 2) != 0 ? 1 : 0;
}
