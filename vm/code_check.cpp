// Code object checks: header, instruction walk, jumps, operands and the reference lists.
#include "vm/code_check.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "compiler/core/code_object.h"
#include "compiler/core/le_bytes.h"
#include "compiler/core/opcodes.h"
#include "vm/run_error.h"
#include "vm/value.h"

namespace {

// Inline blocks nest inside one another at most this deep.
constexpr int kMaxNesting = 32;

struct DataArea {
  const uint8_t* base = nullptr;
  uint32_t length = 0;
};

struct Walk {
  const CodeLimits* limits;
  const char* why = nullptr;
  bool fail(const char* reason) {
    if (why == nullptr) why = reason;
    return false;
  }
};

bool complete_constant(const DataArea& d, uint32_t offset) {
  return offset < d.length && obj_const_size(d.base + offset, d.length - offset) != 0;
}

bool constant_of(const DataArea& d, uint32_t offset, uint8_t tag) {
  return complete_constant(d, offset) && d.base[offset] == tag;
}

bool text_in(const DataArea& d, uint32_t offset) {
  return offset < d.length && std::memchr(d.base + offset, 0, d.length - offset) != nullptr;
}

// Whether the constant a data operand of `op` names may be read by it.
bool data_operand_ok(uint8_t op, bool second, const DataArea& d, uint32_t offset) {
  switch (op) {
    case 2: return complete_constant(d, offset);                       // PUSHDA
    case 16: return constant_of(d, offset, kTagDouble);
    case 18: return constant_of(d, offset, kTagText);
    case 19: return constant_of(d, offset, kTagCounted);
    case 20: return constant_of(d, offset, kTagDate);
    case 21: return complete_constant(d, offset) && tag_is_reference(d.base[offset]);
    case 22: case 23: case 24: return true;  // the operand is not read
    case 25: return constant_of(d, offset, kTagBlock);
    case 73: case 74: return second && text_in(d, offset);
    default: return false;
  }
}

// The bytes from `offset` on that a data operand of `op` reads: its constant,
// or for the texts of codes 73 and 74 the text with its NUL.
uint32_t operand_extent(uint8_t op, bool second, const DataArea& d, uint32_t offset) {
  if (op >= 22 && op <= 24) return 0;
  if (op == 73 || op == 74) {
    if (!second) return 0;
    const void* end = std::memchr(d.base + offset, 0, d.length - offset);
    return uint32_t(static_cast<const uint8_t*>(end) - (d.base + offset)) + 1;
  }
  return obj_const_size(d.base + offset, d.length - offset);
}

uint32_t text_extent(const DataArea& d, uint32_t offset) { return operand_extent(73, true, d, offset); }

// Whether the run-once flag at `flag` lies in the `length` bytes from `at`.
// The run sets the flag before it binds the names, so a flag inside a
// constant or a text would change what the check passed: it is a byte of
// its own.
bool flag_inside(uint32_t flag, uint32_t at, uint32_t length) {
  return flag != kObjNone && flag >= at && flag - at < length;
}

// Codes that only linking writes; a code object about to be linked holds none.
bool linker_code(uint8_t op) {
  return op == 7 || op == 11 || (op >= 78 && op <= 84);
}

// The module calls that linking writes in place of a call by name.
bool module_call(uint8_t op) { return op == 7 || op == 11; }

// A linked call operand at the instruction at `pos`: a routine pointer
// followed by the module trampoline holds a module routine's index, every
// other one a callable.
bool linked_call_ok(const CodeLimits& limits, const uint8_t* code, uint32_t codeLength, uint32_t pos) {
  uint32_t value = le_get32(code + pos + 1);
  if (code[pos] == uint8_t(VmOpcode::PUSHRTN) && pos + 10 <= codeLength &&
      le_get32(code + pos + 6) == limits.trampoline)
    return value < limits.modules;
  return value < limits.callables;
}

bool sorted_contains(const std::vector<uint32_t>& v, uint32_t x) {
  return std::binary_search(v.begin(), v.end(), x);
}

// Checks one object. Data operands of code that uses the area of `inherited`
// (an inline block without a data area of its own) are handed up as
// positions relative to `upBase` in *doffUp, like extern operands that its
// own extern list does not hold in *extUp.
bool verify(Walk& w, const uint8_t* obj, uint64_t available, const DataArea* inherited, int depth,
            uint32_t upBase, std::vector<uint32_t>* doffUp, std::vector<uint32_t>* extUp,
            uint32_t flagUp) {
  if (depth > kMaxNesting) return w.fail("inline blocks nested too deep");
  if (available < kObjHeaderSize) return w.fail("shorter than its header");
  CodeObjectHeader h = obj_read_header(obj);
  if (h.kind == kObjNativeBlock || h.kind == kObjNativeRoutine) return w.fail("native code");
  if (h.kind != kObjBlock && h.kind != kObjRoutine && h.kind != kObjMacro) return w.fail("unknown object kind");
  if (!obj_header_consistent(h)) return w.fail("header sizes or list offsets inconsistent");
  if (uint64_t(kObjHeaderSize) + h.size > available) return w.fail("object larger than its bytes");
  const uint8_t* code = obj + kObjHeaderSize;
  uint32_t codeLength = h.code_length;
  if (codeLength == 0) return w.fail("no code");

  bool ownData = h.data_offset != kObjNone;
  DataArea data;
  if (ownData) {
    data = {code + h.data_offset, h.reloc_offset - h.data_offset};
  } else if (inherited != nullptr) {
    data = *inherited;
  }
  if (ownData) {
    if (h.name != kObjNone && !text_in(data, h.name)) return w.fail("name outside the data area");
    if (h.source_name != kObjNone && !text_in(data, h.source_name))
      return w.fail("source name outside the data area");
    if (h.run_once != kObjNone && h.run_once >= data.length) return w.fail("run-once flag outside the data area");
    if ((h.name != kObjNone && flag_inside(h.run_once, h.name, text_extent(data, h.name))) ||
        (h.source_name != kObjNone && flag_inside(h.run_once, h.source_name, text_extent(data, h.source_name))))
      return w.fail("run-once flag inside what the code reads");
  }

  std::vector<uint8_t> starts(codeLength, 0);
  std::vector<uint32_t> doffs, exts;
  // The run-once flag of the data area the code uses: this object's own, or
  // the enclosing one's for an inline block that has none.
  uint32_t flag = ownData ? h.run_once : flagUp;
  std::vector<std::pair<uint32_t, int64_t>> jumps;
  uint8_t lastOp = 0;
  for (uint32_t pos = 0; pos < codeLength;) {
    uint8_t op = code[pos];
    starts[pos] = 1;
    lastOp = op;
    const VmOpcodeInfo* info = op_info(op);
    if (info == nullptr || info->trap_error != 0) {  // traps when it runs
      ++pos;
      continue;
    }
    if (linker_code(op) && !(w.limits->linked && module_call(op)))
      return w.fail("instruction that only linking writes");
    uint64_t next = uint64_t(pos) + 1 + uint32_t(op_operand_bytes(op));
    if (next > codeLength) return w.fail("instruction runs past the code");
    // Linking a routine pointer rewrites the call by value that uses it.
    if (op == uint8_t(VmOpcode::PUSHRTN) && (next >= codeLength || code[next] != uint8_t(VmOpcode::CALLV)))
      return w.fail("routine pointer not followed by its call");
    uint32_t at = pos + 1;
    OperandKind kinds[2] = {info->operand1, info->operand2};
    for (int k = 0; k < 2; ++k) {
      switch (kinds[k]) {
        case OperandKind::kDoff: {
          const uint32_t offset = le_get32(code + at);
          if (!data_operand_ok(op, k == 1, data, offset)) return w.fail("data operand names no fitting constant");
          if (flag_inside(flag, offset, operand_extent(op, k == 1, data, offset)))
            return w.fail("run-once flag inside what the code reads");
          doffs.push_back(at);
          at += 4;
          break;
        }
        case OperandKind::kExt:
          if (!w.limits->linked && le_get32(code + at) >= w.limits->externs)
            return w.fail("extern operand names no routine");
          if (w.limits->linked && !linked_call_ok(*w.limits, code, codeLength, pos))
            return w.fail("call operand names no callable");
          exts.push_back(at);
          at += 4;
          break;
        case OperandKind::kRel:
          jumps.push_back({pos, int64_t(at) + 4 + int32_t(le_get32(code + at))});
          at += 4;
          break;
        case OperandKind::kBlock: {
          uint32_t n = le_get32(code + at);
          next += n;
          if (next > codeLength) return w.fail("inline block runs past the code");
          uint32_t nestedAt = at + 4;
          uint32_t nestedCode = nestedAt + kObjHeaderSize;
          if (!verify(w, code + nestedAt, n, &data, depth + 1, nestedCode, &doffs, &exts, flag)) return false;
          at += 4 + n;
          break;
        }
        case OperandKind::kImm32:
          if (w.limits->linked && module_call(op) && le_get32(code + at) >= w.limits->modules)
            return w.fail("call operand names no module routine");
          at += 4;
          break;
        case OperandKind::kU8: at += 1; break;
        case OperandKind::kNone: break;
      }
    }
    pos = uint32_t(next);
  }
  if (lastOp != uint8_t(VmOpcode::RET) && lastOp != uint8_t(VmOpcode::JMP)) {
    const VmOpcodeInfo* info = op_info(lastOp);
    if (info != nullptr && info->trap_error == 0) return w.fail("code runs off its end");
  }
  for (const auto& j : jumps)
    if (j.second < 0 || j.second >= int64_t(codeLength) || !starts[size_t(j.second)])
      return w.fail("jump target is no instruction");

  std::sort(doffs.begin(), doffs.end());
  std::sort(exts.begin(), exts.end());
  if (ownData) {
    for (uint32_t i = 0; i < h.reloc_count; ++i)
      if (!sorted_contains(doffs, le_get32(code + h.reloc_offset + 4 * i)))
        return w.fail("relocation entry names no data operand");
    const uint8_t* pool = code + h.pool_offset;
    uint32_t poolLength = h.size - h.pool_offset;
    for (uint32_t i = 0; i < h.varref_count; ++i) {
      uint32_t offset = le_get32(code + h.varref_offset + 4 * i);
      if (!complete_constant(data, offset) || !tag_is_reference(data.base[offset]) ||
          data.base[offset] == kTagArrayName || data.base[offset] == kTagName)
        return w.fail("variable-reference entry names no reference");
      uint32_t name = le_get32(data.base + offset + 1);
      if (name >= poolLength || std::memchr(pool + name, 0, poolLength - name) == nullptr)
        return w.fail("variable-reference name outside the name pool");
      if (flag_inside(h.run_once, offset, obj_const_size(data.base + offset, data.length - offset)))
        return w.fail("run-once flag inside what the code reads");
    }
  } else {
    for (uint32_t p : doffs) doffUp->push_back(upBase + p);
  }
  if (w.limits->linked) return true;
  std::vector<uint32_t> listed;
  if (h.extern_offset != kObjNone)
    for (uint32_t i = 0; i < h.extern_count; ++i) listed.push_back(le_get32(code + h.extern_offset + 4 * i));
  std::sort(listed.begin(), listed.end());
  for (uint32_t p : listed)
    if (!sorted_contains(exts, p)) return w.fail("extern entry names no extern operand");
  for (uint32_t p : exts) {
    if (sorted_contains(listed, p)) continue;
    if (extUp == nullptr) return w.fail("extern operand missing from the extern list");
    extUp->push_back(upBase + p);
  }
  return true;
}

}  // namespace

bool code_verify(const uint8_t* object, uint32_t available, const CodeLimits& limits, const char** why) {
  Walk w{&limits};
  bool ok = verify(w, object, available, nullptr, 0, 0, nullptr, nullptr, kObjNone);
  if (why != nullptr) *why = ok ? "" : w.why;
  return ok;
}

void code_require(const uint8_t* object, uint32_t available, const CodeLimits& limits,
                  const uint8_t* operand) {
  if (!code_verify(object, available, limits, nullptr)) rt_error(kErrCorrupt, operand);
}
