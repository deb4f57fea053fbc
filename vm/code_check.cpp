// Code object checks: header, instruction walk, jumps, operands and the reference lists.
#include "vm/code_check.h"

#include <array>
#include <cstring>
#include <memory>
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

// What each byte of the outermost code is, for the level that it belongs
// to: an instruction's first byte (with the level's depth), a data operand
// (with the depth of the level whose data area it names) or an extern
// operand (with the depth of the level whose list holds it, or kUnlisted
// while none does). Inline blocks lie inside the code that holds them, so
// one byte per position serves every level.
constexpr uint8_t kStartMark = 0x40;
constexpr uint8_t kDataMark = 0x80;
constexpr uint8_t kExternMark = 0xC0;
constexpr uint8_t kUnlisted = 0x3F;
static_assert(kMaxNesting < kUnlisted);

class Marks {
 public:
  // The marks are cleared by open, for the length of the code only.
  Marks() {}
  // Clear marks for code of `length` bytes: held in place for small code.
  void open(uint32_t length) {
    if (length <= sizeof(held_)) {
      bytes_ = held_;
    } else {
      more_.reset(new uint8_t[length]);
      bytes_ = more_.get();
    }
    std::memset(bytes_, 0, length);
  }
  uint8_t* at(uint32_t offset) { return bytes_ + offset; }

 private:
  uint8_t held_[1024];
  uint8_t* bytes_ = nullptr;
  std::unique_ptr<uint8_t[]> more_;
};

// Made by its constructor alone: the marks' room is cleared by open, for
// the length of the code, not as a whole when the walk starts.
struct Walk {
  explicit Walk(const CodeLimits* l) : limits(l) {}
  const CodeLimits* limits;
  const char* why = nullptr;
  Marks marks;
  bool fail(const char* reason) {
    if (why == nullptr) why = reason;
    return false;
  }
};

bool text_in(const DataArea& d, uint32_t offset) {
  return offset < d.length && std::memchr(d.base + offset, 0, d.length - offset) != nullptr;
}

// The size of the complete constant at `offset`, or 0 when none starts there.
uint32_t constant_size(const DataArea& d, uint32_t offset) {
  return offset < d.length ? obj_const_size(d.base + offset, d.length - offset) : 0;
}

// Whether the constant a data operand of `op` names may be read by it; if
// so, *extent is what it reads from `offset` on: its constant, or for the
// texts of codes 73 and 74 the text with its NUL.
bool data_operand_ok(uint8_t op, bool second, const DataArea& d, uint32_t offset, uint32_t* extent) {
  uint8_t tag;
  switch (op) {
    case 2: tag = 0; break;  // PUSHDA: any constant
    case 16: tag = kTagDouble; break;
    case 18: tag = kTagText; break;
    case 19: tag = kTagCounted; break;
    case 20: tag = kTagDate; break;
    case 21: tag = 0; break;
    case 22: case 23: case 24: *extent = 0; return true;  // the operand is not read
    case 25: tag = kTagBlock; break;
    case 73: case 74: {
      if (!second || offset >= d.length) return false;
      const void* end = std::memchr(d.base + offset, 0, d.length - offset);
      if (end == nullptr) return false;
      *extent = uint32_t(static_cast<const uint8_t*>(end) - (d.base + offset)) + 1;
      return true;
    }
    default: return false;
  }
  *extent = constant_size(d, offset);
  if (*extent == 0) return false;
  if (op == 21) return tag_is_reference(d.base[offset]);
  return tag == 0 || d.base[offset] == tag;
}

uint32_t text_extent(const DataArea& d, uint32_t offset) {
  uint32_t extent = 0;
  data_operand_ok(73, true, d, offset, &extent);
  return extent;
}

// Whether the run-once flag at `flag` lies in the `length` bytes from `at`.
// The run sets the flag before it binds the names, so a flag inside a
// constant or a text would change what the check passed: it is a byte of
// its own.
bool flag_inside(uint32_t flag, uint32_t at, uint32_t length) {
  return flag != kObjNone && flag >= at && flag - at < length;
}

// Codes that only linking writes; a code object about to be linked holds none.
constexpr bool linker_code(uint8_t op) {
  return op == 7 || op == 11 || (op >= 78 && op <= 84);
}

// The module calls that linking writes in place of a call by name.
constexpr bool module_call(uint8_t op) { return op == 7 || op == 11; }

// Of every code byte: whether the code may stand in code about to be linked
// (bit 0) and in code already linked (bit 1); the walk asks at every
// instruction.
constexpr std::array<uint8_t, 256> allowed_codes() {
  std::array<uint8_t, 256> allowed{};
  for (int op = 0; op < 256; ++op)
    if (!linker_code(uint8_t(op)))
      allowed[op] = 3;
    else if (module_call(uint8_t(op)))
      allowed[op] = 2;
  return allowed;
}
constexpr std::array<uint8_t, 256> kAllowed = allowed_codes();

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

// The forward jump targets of one code, checked once its instructions are
// all known; a few are held in place, more in one allocation.
class Targets {
 public:
  void add(uint32_t target) {
    if (count_ < kHeld) {
      held_[count_++] = target;
    } else {
      more_.push_back(target);
    }
  }
  template <typename F>
  bool all(F ok) const {
    for (uint32_t i = 0; i < count_; ++i)
      if (!ok(held_[i])) return false;
    for (uint32_t t : more_)
      if (!ok(t)) return false;
    return true;
  }

 private:
  static constexpr uint32_t kHeld = 24;
  uint32_t held_[kHeld];
  uint32_t count_ = 0;
  std::vector<uint32_t> more_;
};

// Checks one object whose code starts `base` bytes into the outermost
// code. Data operands of code that uses the area of `inherited` (an inline
// block without a data area of its own) belong to the level `dataLevel`
// whose area that is; extern operands that its own extern list does not
// hold are counted up in *extUp for the enclosing lists.
bool verify(Walk& w, const uint8_t* obj, uint64_t available, const DataArea* inherited, int depth,
            uint32_t base, uint8_t dataLevel, uint32_t* extUp, uint32_t flagUp) {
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
  if (depth == 0) w.marks.open(codeLength);
  uint8_t* marks = w.marks.at(base);

  bool ownData = h.data_offset != kObjNone;
  DataArea data;
  if (ownData) {
    data = {code + h.data_offset, h.reloc_offset - h.data_offset};
    dataLevel = uint8_t(depth);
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

  const CodeLimits& limits = *w.limits;
  const uint8_t start = kStartMark | uint8_t(depth);
  const uint8_t dataOperand = kDataMark | dataLevel;
  // The extern operands of this code and of its inline blocks that their
  // own lists do not hold.
  uint32_t externs = 0;
  // The run-once flag of the data area the code uses: this object's own, or
  // the enclosing one's for an inline block that has none.
  uint32_t flag = ownData ? h.run_once : flagUp;
  // A jump backwards lands where the walk has been: it is judged at once,
  // its verdict kept for after the walk. One forwards waits for the walk.
  Targets forward;
  bool badJump = false;
  const uint8_t allowedMask = limits.linked ? 2 : 1;
  uint8_t last = 0;
  bool lastRuns = false;
  for (uint32_t pos = 0; pos < codeLength;) {
    uint8_t op = code[pos];
    marks[pos] = start;
    const VmOpShape& shape = op_shape(op);
    last = op;
    lastRuns = shape.runs;
    if (!shape.runs) {  // traps when it runs
      ++pos;
      continue;
    }
    if ((kAllowed[op] & allowedMask) == 0) return w.fail("instruction that only linking writes");
    uint64_t next = uint64_t(pos) + shape.length;
    if (next > codeLength) return w.fail("instruction runs past the code");
    // Linking a routine pointer rewrites the call by value that uses it.
    if (op == uint8_t(VmOpcode::PUSHRTN) && (next >= codeLength || code[next] != uint8_t(VmOpcode::CALLV)))
      return w.fail("routine pointer not followed by its call");
    if (shape.operand1 == OperandKind::kNone) {
      pos = uint32_t(next);
      continue;
    }
    uint32_t at = pos + 1;
    const int operands = shape.operand2 != OperandKind::kNone ? 2 : 1;
    for (int k = 0; k < operands; ++k) {
      switch (k == 0 ? shape.operand1 : shape.operand2) {
        case OperandKind::kDoff: {
          const uint32_t offset = le_get32(code + at);
          uint32_t extent;
          if (!data_operand_ok(op, k == 1, data, offset, &extent))
            return w.fail("data operand names no fitting constant");
          if (flag_inside(flag, offset, extent)) return w.fail("run-once flag inside what the code reads");
          marks[at] = dataOperand;
          at += 4;
          break;
        }
        case OperandKind::kExt:
          if (!limits.linked) {
            if (le_get32(code + at) >= limits.externs) return w.fail("extern operand names no routine");
            marks[at] = kExternMark | kUnlisted;
            ++externs;
          } else if (!linked_call_ok(limits, code, codeLength, pos)) {
            return w.fail("call operand names no callable");
          }
          at += 4;
          break;
        case OperandKind::kRel: {
          int64_t target = int64_t(at) + 4 + int32_t(le_get32(code + at));
          if (target < 0 || target >= int64_t(codeLength)) {
            badJump = true;
          } else if (target <= int64_t(pos)) {
            badJump = badJump || marks[target] != start;
          } else {
            forward.add(uint32_t(target));
          }
          at += 4;
          break;
        }
        case OperandKind::kBlock: {
          uint32_t n = le_get32(code + at);
          next += n;
          if (next > codeLength) return w.fail("inline block runs past the code");
          uint32_t nestedAt = at + 4;
          uint32_t nestedCode = nestedAt + kObjHeaderSize;
          if (!verify(w, code + nestedAt, n, &data, depth + 1, base + nestedCode, dataLevel, &externs, flag))
            return false;
          at += 4 + n;
          break;
        }
        case OperandKind::kImm32:
          if (limits.linked && module_call(op) && le_get32(code + at) >= limits.modules)
            return w.fail("call operand names no module routine");
          at += 4;
          break;
        case OperandKind::kU8: at += 1; break;
        case OperandKind::kNone: break;
      }
    }
    pos = uint32_t(next);
  }
  if (lastRuns && last != uint8_t(VmOpcode::RET) && last != uint8_t(VmOpcode::JMP))
    return w.fail("code runs off its end");
  if (badJump || !forward.all([&](uint32_t t) { return marks[t] == start; }))
    return w.fail("jump target is no instruction");

  if (ownData) {
    for (uint32_t i = 0; i < h.reloc_count; ++i) {
      uint32_t p = le_get32(code + h.reloc_offset + 4 * i);
      if (p >= codeLength || marks[p] != dataOperand) return w.fail("relocation entry names no data operand");
    }
    const uint8_t* pool = code + h.pool_offset;
    uint32_t poolLength = h.size - h.pool_offset;
    for (uint32_t i = 0; i < h.varref_count; ++i) {
      uint32_t offset = le_get32(code + h.varref_offset + 4 * i);
      uint32_t size = constant_size(data, offset);
      if (size == 0 || !tag_is_reference(data.base[offset]) || data.base[offset] == kTagArrayName ||
          data.base[offset] == kTagName)
        return w.fail("variable-reference entry names no reference");
      uint32_t name = le_get32(data.base + offset + 1);
      if (name >= poolLength || std::memchr(pool + name, 0, poolLength - name) == nullptr)
        return w.fail("variable-reference name outside the name pool");
      if (flag_inside(h.run_once, offset, size)) return w.fail("run-once flag inside what the code reads");
    }
  }
  if (limits.linked) return true;
  // Each list entry takes an extern operand of this code, or one that an
  // inline block's list left; naming one twice takes it once.
  if (h.extern_offset != kObjNone) {
    const uint8_t held = kExternMark | uint8_t(depth);
    for (uint32_t i = 0; i < h.extern_count; ++i) {
      uint32_t p = le_get32(code + h.extern_offset + 4 * i);
      if (p >= codeLength) return w.fail("extern entry names no extern operand");
      uint8_t& mark = marks[p];
      if (mark == uint8_t(kExternMark | kUnlisted)) {
        mark = held;
        --externs;
      } else if (mark != held) {
        return w.fail("extern entry names no extern operand");
      }
    }
  }
  if (externs != 0) {
    if (extUp == nullptr) return w.fail("extern operand missing from the extern list");
    *extUp += externs;
  }
  return true;
}

}  // namespace

bool code_verify(const uint8_t* object, uint32_t available, const CodeLimits& limits, const char** why) {
  Walk w(&limits);
  bool ok = verify(w, object, available, nullptr, 0, 0, kUnlisted, nullptr, kObjNone);
  if (why != nullptr) *why = ok ? "" : w.why;
  return ok;
}

void code_require(const uint8_t* object, uint32_t available, const CodeLimits& limits,
                  const uint8_t* operand) {
  if (!code_verify(object, available, limits, nullptr)) rt_error(kErrCorrupt, operand);
}
