// Code object reader for tests, from the stored format.
#include "tests/tools/code_object_reader.h"

#include <cstring>
#include <map>

#include "compiler/core/opcodes.h"
#include "tests/tools/instruction_walk.h"

namespace testtools {
namespace {

// Decodes a stored code object into its separate areas, then compares its reference lists with
// what the code really holds. read_code_object comes first: it proves that the areas fit and touch
// and copies them into vectors, but does not look at what a list entry points to. check_references
// does that afterwards, using DataOperands to collect where data offsets stand in the code and
// constant_at to decode what they address. The first check that fails ends the work with false and
// a text for the caller.
constexpr uint32_t kHeader = 69;
constexpr uint32_t kNone = 0xFFFFFFFFu;

uint32_t u32_at(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool fail(std::string* error, const std::string& text) {
  if (error != nullptr) *error = text;
  return false;
}

// Has no bounds check of its own: the caller must already know that offset + 4 * count lies inside
// the body.
std::vector<uint32_t> read_list(const uint8_t* body, uint32_t offset, uint32_t count) {
  std::vector<uint32_t> list;
  for (uint32_t i = 0; i < count; ++i) list.push_back(u32_at(body + offset + 4 * i));
  return list;
}

bool is_reference_kind(uint8_t kind) {
  return kind == 11 || kind == 12 || kind == 13 || kind == 15 || kind == 17;
}

// The data-offset operands of a code, by position, with the code of their
// instruction; an inline block whose constants went to the enclosing object
// adds its own at its place in that code.
class DataOperands : public InstructionVisitor {
 public:
  // base is where this code starts in the outermost object's code, so positions from any depth
  // share one map and one numbering.
  DataOperands(std::map<uint32_t, VmOpcode>* found, uint32_t base, std::string* error)
      : found_(found), base_(base), error_(error) {}

  bool instruction(const Instruction& in) override {
    if (in.info->operand1 == OperandKind::kDoff) (*found_)[base_ + in.operand_at[0]] = VmOpcode(in.info->code);
    if (in.info->operand2 == OperandKind::kDoff) (*found_)[base_ + in.operand_at[1]] = VmOpcode(in.info->code);
    return true;
  }

  bool block(const std::vector<uint8_t>& code, uint32_t at, uint32_t length) override {
    CodeObjectImage inner;
    std::string why;
    if (!read_code_object(code.data() + at, length, &inner, &why)) {
      return fail(error_, "nested object at " + std::to_string(base_ + at) + ": " + why);
    }
    // A block with a data area of its own numbers its operands against that area, so they must not
    // enter the enclosing object's map.
    if (!inner.embedded) return true;
    // The nested code starts after its header: for a block at 20 under base 0 the new base is 20 +
    // 69 = 89, and an operand at its position 1 is recorded as 90.
    DataOperands nested(found_, base_ + at + kHeader, error_);
    return walk_code(inner.code, nested, error_);
  }

 private:
  std::map<uint32_t, VmOpcode>* found_;
  uint32_t base_;
  std::string* error_;
};

}  // namespace

uint32_t CodeObjectImage::operand(uint32_t position) const {
  // The sum is taken in 64 bits because a position near the u32 limit would wrap and pass the
  // test.
  if (uint64_t(position) + 4 > code.size()) return 0;
  return u32_at(code.data() + position);
}

std::string CodeObjectImage::data_text(uint32_t offset) const {
  std::string s;
  for (uint32_t i = offset; i < data.size() && data[i] != 0; ++i) s += char(data[i]);
  return s;
}

std::string CodeObjectImage::pool_name(uint32_t offset) const {
  std::string s;
  for (uint32_t i = offset; i < pool.size() && pool[i] != 0; ++i) s += char(pool[i]);
  return s;
}

// Works out the payload length from the kind, then bounds and copies it; on failure c may be left
// partly filled. The bytes 5, 3, 'a', 'b', 'c' give payload 4, size 5 and text abc.
bool CodeObjectImage::constant_at(uint32_t offset, ObjConstant* c, std::string* error) const {
  if (offset >= data.size()) return fail(error, "constant offset past the data area");
  *c = ObjConstant{};
  c->kind = data[offset];
  c->offset = offset;
  const uint8_t* p = data.data() + offset + 1;
  uint32_t left = uint32_t(data.size()) - offset - 1;
  uint32_t payload = 0;
  auto nul_text = [&]() -> bool {
    const void* nul = std::memchr(p, 0, left);
    if (nul == nullptr) return false;
    payload = uint32_t(static_cast<const uint8_t*>(nul) - p) + 1;
    c->text.assign(reinterpret_cast<const char*>(p), payload - 1);
    return true;
  };
  switch (c->kind) {
    case 1: case 6: payload = 1; break;
    case 2: payload = 2; break;
    case 3: case 7: case 20: payload = 8; break;
    case 8: payload = 5; break;
    case 9: case 10: payload = 0; break;
    case 11: payload = 5; break;
    case 12: case 13: case 17: case 19: payload = 4; break;
    case 4: case 14: case 16:
      if (!nul_text()) return fail(error, "text constant without its NUL");
      break;
    case 5:
      if (left < 1) return fail(error, "counted text past the data area");
      payload = 1u + p[0];
      // A count that is too large copies no text here and is reported by the common length check
      // after the switch.
      if (payload <= left) c->text.assign(reinterpret_cast<const char*>(p + 1), p[0]);
      break;
    case 15:
      if (left < 5) return fail(error, "element reference past the data area");
      // Four bytes of name offset, one count byte, then a u32 per subscript: two subscripts make 5
      // + 8 = 13.
      payload = 5u + 4u * p[4];
      break;
    default:
      return fail(error, "unknown constant kind " + std::to_string(c->kind));
  }
  if (payload > left) return fail(error, "constant runs past the data area");
  c->size = payload + 1;
  c->payload.assign(p, p + payload);
  if (is_reference_kind(c->kind)) {
    c->name_offset = u32_at(p);
    if (c->name_offset >= pool.size()) return fail(error, "name offset past the pool");
    c->name = pool_name(c->name_offset);
  }
  if (c->kind == 15) {
    for (uint32_t i = 0; i < p[4]; ++i) c->subscripts.push_back(u32_at(p + 5 + 4 * i));
  }
  return true;
}

bool read_code_object(const uint8_t* image, size_t available, CodeObjectImage* out,
                      std::string* error) {
  if (available < kHeader) return fail(error, "shorter than the header");
  CodeObjectImage& o = *out;
  o = CodeObjectImage{};
  o.kind = image[0];
  // The order of this table is the stored order. With the kind byte, 17 fields of four bytes fill
  // 1 + 68 = 69 bytes; size, at index 6, is read from byte 25.
  uint32_t* fields[] = {&o.name, &o.run_once, &o.spare, &o.data_address, &o.source_name,
                        &o.line, &o.size, &o.code_length, &o.source_length, &o.data_offset,
                        &o.reloc_offset, &o.reloc_count, &o.extern_offset, &o.extern_count,
                        &o.varref_offset, &o.varref_count, &o.pool_offset};
  for (size_t i = 0; i < sizeof fields / sizeof fields[0]; ++i) {
    *fields[i] = u32_at(image + 1 + 4 * i);
  }
  // size leaves out the header, so a size of 100 needs 169 bytes. Bytes left over after the object
  // are accepted here.
  if (uint64_t(o.size) + kHeader > available) return fail(error, "size past the image");
  const uint8_t* body = image + kHeader;
  uint64_t code_end = uint64_t(o.code_length) + o.source_length;
  if (code_end > o.size) return fail(error, "code and source past the size");
  o.code.assign(body, body + o.code_length);
  o.source.assign(body + o.code_length, body + code_end);

  if (o.data_offset == kNone) {
    o.embedded = true;
    if (o.reloc_offset != kNone || o.extern_offset != kNone || o.varref_offset != kNone ||
        o.pool_offset != kNone || o.reloc_count || o.extern_count || o.varref_count) {
      return fail(error, "inline block with lists");
    }
    if (code_end != o.size) return fail(error, "inline block size is not code and source");
    return true;
  }
  if (o.data_offset != code_end) return fail(error, "data area does not follow the source");
  // The data length is not stored: it is the distance from data_offset to reloc_offset, zero when
  // they are equal.
  if (o.reloc_offset < o.data_offset) return fail(error, "relocation list before the data");
  // next is the offset where the following list must begin: relocations at 40 with 3 entries give
  // 52, and with no externs and 2 variable references the pool must start at 60.
  uint64_t next = uint64_t(o.reloc_offset) + 4ull * o.reloc_count;
  if (o.extern_offset == kNone) {
    if (o.extern_count != 0) return fail(error, "extern count without a list");
  } else {
    if (o.extern_offset != next) return fail(error, "extern list does not follow");
    next += 4ull * o.extern_count;
  }
  if (o.varref_offset != next) return fail(error, "variable-reference list does not follow");
  next += 4ull * o.varref_count;
  // Since the offsets form one chain, next within size bounds the data, the lists and the pool
  // start; the copies below depend on it.
  if (o.pool_offset != next || next > o.size) return fail(error, "name pool misplaced");
  o.data.assign(body + o.data_offset, body + o.reloc_offset);
  o.relocs = read_list(body, o.reloc_offset, o.reloc_count);
  if (o.extern_offset != kNone) o.externs = read_list(body, o.extern_offset, o.extern_count);
  o.varrefs = read_list(body, o.varref_offset, o.varref_count);
  o.pool.assign(body + o.pool_offset, body + o.size);
  if (!o.pool.empty() && o.pool.back() != 0) return fail(error, "name pool not NUL-ended");
  return true;
}

bool check_references(const CodeObjectImage& obj, std::string* error) {
  std::map<uint32_t, VmOpcode> operands;
  DataOperands walk(&operands, 0, error);
  if (!walk_code(obj.code, walk, error)) return false;
  for (uint32_t position : obj.relocs) {
    if (uint64_t(position) + 4 > obj.code.size()) return fail(error, "relocation past the code");
    auto found = operands.find(position);
    if (found == operands.end()) {
      return fail(error, "relocation at " + std::to_string(position) + " is no data-area operand");
    }
    uint32_t offset = obj.operand(position);
    // The object's name and source name have no kind byte, so constant_at would take their first
    // character for a kind.
    if (offset == obj.name || offset == obj.source_name) continue;
    // A line instruction with a source name addresses a plain text.
    if (found->second == VmOpcode::LINESRC8 || found->second == VmOpcode::LINESRC32) {
      if (offset >= obj.data.size() || std::memchr(obj.data.data() + offset, 0, obj.data.size() - offset) == nullptr)
        return fail(error, "source name of a line instruction outside the data area");
      continue;
    }
    ObjConstant c;
    if (!obj.constant_at(offset, &c, error)) return false;
  }
  for (uint32_t position : obj.externs) {
    if (uint64_t(position) + 4 > obj.code.size()) return fail(error, "extern past the code");
  }
  // These entries are data offsets themselves, not code positions as in the other two lists.
  for (uint32_t offset : obj.varrefs) {
    ObjConstant c;
    if (!obj.constant_at(offset, &c, error)) return false;
    if (!is_reference_kind(c.kind)) return fail(error, "variable reference to a non-reference");
    // A name must start the pool or follow a NUL: in AB, NUL, CD, NUL the offsets 0 and 3 pass
    // while 1 and 4 fail.
    if (c.name_offset != 0 && obj.pool[c.name_offset - 1] != 0) {
      return fail(error, "name offset inside a pool name");
    }
  }
  return true;
}

}  // namespace testtools
