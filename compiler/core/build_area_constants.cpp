// The build area's data area: typed constants and their sharing, the name
// pool, and element references inserted after their subscripts.
#include <cstring>

#include "compiler/core/build_area_state.h"

namespace {

// Builds the typed constants of the data area and keeps every record that points at them in step.
// Code operands hold data offsets, the relocation list holds the positions of those operands, and
// name constants hold pool offsets and are listed in the variable-reference list. pb_constref goes
// through pb_const, which may reuse an equal constant or add a name with pb_poolname, and then
// records the operand. pb_dropconst and pb_elemref later remove or insert constants, so they must
// correct these lists as well. Additions that fail partway are rolled back to a snapshot.
PbState& st() { return pb_area().s; }

// memcmp and memchr must not see a null pointer, even for no bytes.
bool bytes_equal(const uint8_t* a, const uint8_t* b, uint32_t n) {
  return n == 0 || std::memcmp(a, b, n) == 0;
}

bool holds_nul(const void* p, size_t n) { return n != 0 && std::memchr(p, 0, n) != nullptr; }

bool is_name_kind(uint8_t kind) { return kind == 11 || kind == 12 || kind == 13 || kind == 17; }

// Payload bytes of a new constant of this kind made from `length` bytes of
// value; false for a kind the build area does not make or a wrong length.
bool payload_size(uint8_t kind, const uint8_t* value, uint32_t length, uint32_t* size) {
  auto fixed = [&](uint32_t n) {
    *size = n;
    return length == n;
  };
  switch (kind) {
    case 1: case 6: return fixed(1);
    case 2: return fixed(2);
    case 3: case 7: case 20: return fixed(8);
    case 8: return fixed(5);
    case 4: case 14: case 16:
      *size = length + 1;
      // The bound keeps length + 1 from wrapping to 0. A NUL inside the value is refused because
      // it would end the stored text early.
      return length < 0xFFFFFFFFu && !holds_nul(value, length);
    case 5:
      *size = length + 1;
      return length <= 255;
    case 9: case 10: *size = 0; return true;
    // Four bytes of pool offset and the 0 byte after them.
    case 11: *size = 5; return true;
    case 12: case 13: case 17: case 19: *size = 4; return true;
    default: return false;
  }
}

bool shareable(uint8_t kind, const uint8_t* value, uint32_t length) {
  if (kind == 8 || kind == 11 || kind == 15 || kind == 19) return false;
  // A macro name is resolved at run time by each reference on its own.
  return !(kind == 12 && length > 0 && value[0] == '&');
}

// The name at a pool offset, when one starts there.
bool pool_name_at(const PbState& s, uint32_t offset, std::string_view* name) {
  if (offset >= s.pool.length) return false;
  const char* p = reinterpret_cast<const char*>(s.pool.base + offset);
  const void* nul = std::memchr(p, 0, s.pool.length - offset);
  if (nul == nullptr) return false;
  *name = std::string_view(p, size_t(static_cast<const char*>(nul) - p));
  return true;
}

// The constant at `offset` has this kind and the value given to pb_const.
bool const_equal(const PbState& s, uint32_t offset, uint8_t kind, const uint8_t* value,
                 uint32_t length) {
  if (offset >= s.data.length || s.data.base[offset] != kind) return false;
  const uint8_t* payload = s.data.base + offset + 1;
  uint64_t avail = s.data.length - offset - 1;
  switch (kind) {
    case 4: case 14: case 16:
      return avail >= uint64_t(length) + 1 && bytes_equal(payload, value, length) &&
             payload[length] == 0;
    case 5:
      return avail >= uint64_t(length) + 1 && payload[0] == length &&
             bytes_equal(payload + 1, value, length);
    case 9: case 10:
      return true;
    case 12: case 13: case 17: {
      std::string_view stored;
      // The stored payload is a pool offset while the caller passes text, so the name is looked up
      // and compared as text.
      return avail >= 4 && pool_name_at(s, le_get32(payload), &stored) &&
             stored == std::string_view(reinterpret_cast<const char*>(value), length);
    }
    default:
      return avail >= length && bytes_equal(payload, value, length);
  }
}

uint32_t find_shared(const PbState& s, uint8_t kind, const uint8_t* value, uint32_t length) {
  // Constants are found through the operands that name them, so one added by pb_const alone is not
  // shared until an operand for it is recorded.
  for (uint32_t i = 0; i < s.reloc.count; ++i) {
    uint32_t position = list_get(s.reloc, i);
    if (!operand_in_code(s, position)) continue;
    uint32_t offset = le_get32(s.code.base + position);
    if (const_equal(s, offset, kind, value, length)) return offset;
  }
  return kObjNone;
}

// Later marks count an entry inserted before their code position.
void count_inserted_reloc(uint32_t position) {
  BuildArea& a = pb_area();
  for (int m = 0; m < a.s.mark_count; ++m) {
    // With marks at code 20 and 40, an entry for the operand at 25 raises only the second mark's
    // count.
    if (a.s.marks[m].code > position) ++a.s.marks[m].relocs;
  }
}

}  // namespace

uint32_t pb_poolname(std::string_view name) {
  PbState& s = st();
  // A NUL inside would make one entry read back as two names.
  if (holds_nul(name.data(), name.size())) return kObjNone;
  uint32_t offset = 0;
  std::string_view stored;
  // Names lie back to back, so each step skips a name and its NUL: after "AB" and "C" the walk
  // visits 0 and 3, and a new name goes in at 5.
  while (pool_name_at(s, offset, &stored)) {
    if (stored == name) return offset;
    offset += uint32_t(stored.size()) + 1;
  }
  offset = s.pool.length;
  if (!area_fits(s.pool, uint64_t(name.size()) + 1)) return kObjNone;
  const uint8_t zero = 0;
  area_append(s.pool, name.data(), uint32_t(name.size()));
  area_append(s.pool, &zero, 1);
  return offset;
}

uint32_t pb_const(uint8_t kind, const void* value, uint32_t length) {
  PbState& s = st();
  const auto* bytes = static_cast<const uint8_t*>(value);
  uint32_t size = 0;
  if (!payload_size(kind, bytes, length, &size)) return kObjNone;
  if (s.sharing && shareable(kind, bytes, length)) {
    uint32_t shared = find_shared(s, kind, bytes, length);
    if (shared != kObjNone) return shared;
  }
  // The pool and the variable-reference list grow before the data area is checked, so a later
  // failure has to undo them.
  PbSnapshot before = pb_snapshot(s);
  uint32_t offset = s.data.length;
  // A name's offset fills the first four bytes; the fifth stays 0 and is used only by kind 11.
  uint8_t payload[5] = {0, 0, 0, 0, 0};
  const uint8_t* source = bytes;
  if (is_name_kind(kind)) {
    uint32_t name = pb_poolname(std::string_view(reinterpret_cast<const char*>(bytes), length));
    if (name == kObjNone || !list_append(s.varrefs, offset)) {
      pb_rollback(s, before);
      return kObjNone;
    }
    le_put32(payload, name);
    source = payload;
  } else if (kind == 19) {
    le_put32(payload, 0xFFFFFFFFu);
    source = payload;
  }
  // One byte more than the payload, for the kind.
  if (!area_fits(s.data, uint64_t(size) + 1)) {
    pb_rollback(s, before);
    return kObjNone;
  }
  uint8_t* p = s.data.base + offset;
  *p++ = kind;
  if (kind == 5) {
    *p++ = uint8_t(length);
    if (length != 0) std::memcpy(p, bytes, length);
  } else if (kind == 4 || kind == 14 || kind == 16) {
    if (length != 0) std::memcpy(p, bytes, length);
    p[length] = 0;
  } else if (size != 0) {
    std::memcpy(p, source, size);
  }
  s.data.length += size + 1;
  return offset;
}

int pb_constref(uint8_t kind, const void* value, uint32_t length) {
  PbState& s = st();
  PbSnapshot before = pb_snapshot(s);
  uint32_t offset = pb_const(kind, value, length);
  if (offset == kObjNone) return 1;
  int failure = !area_fits(s.code, 4) ? 2 : s.reloc.count >= s.reloc.capacity ? 3 : 0;
  if (failure != 0) {
    // Takes back the constant just added, together with its name and variable-reference entry.
    pb_rollback(s, before);
    return failure;
  }
  // Must come before pb_dword, while the code length is still the position of the operand about to
  // be written.
  list_append(s.reloc, s.code.length);
  pb_dword(offset);
  return 0;
}

int pb_setref(uint32_t position, uint32_t offset) {
  PbState& s = st();
  // The position is tested first so that a bad one leaves the list untouched.
  if (!operand_in_code(s, position) || !list_append(s.reloc, position)) return 1;
  le_put32(s.code.base + position, offset);
  return 0;
}

int pb_dropconst(uint32_t position, uint8_t kind, uint32_t size) {
  PbState& s = st();
  if (s.reloc.count == 0 || list_get(s.reloc, s.reloc.count - 1) != position ||
      !operand_in_code(s, position)) {
    return 1;
  }
  uint32_t offset = le_get32(s.code.base + position);
  if (offset >= s.data.length || s.data.base[offset] != kind) return 1;
  // The operand's bytes stay in the code; only the record of them goes.
  --s.reloc.count;
  // Cutting is possible only at the end of the area. With length 30, a kind-12 constant at 25 has
  // size 5 and qualifies.
  if (uint64_t(offset) + size != s.data.length) return 0;
  for (uint32_t i = 0; i < s.reloc.count; ++i) {
    uint32_t other = list_get(s.reloc, i);
    if (operand_in_code(s, other) && le_get32(s.code.base + other) == offset) return 0;
  }
  s.data.length = offset;
  // Entries for the bytes cut off sit at the end of the list, so trimming stops at the first lower
  // offset. The name itself stays in the pool.
  while (s.varrefs.count > 0 && list_get(s.varrefs, s.varrefs.count - 1) >= offset) {
    --s.varrefs.count;
  }
  return 0;
}

int pb_elemref(uint32_t name_offset, uint32_t n, const uint32_t* subscripts,
               uint32_t reloc_position, uint32_t data_offset, uint32_t reloc_index,
               uint32_t ref_index) {
  PbState& s = st();
  // Kind, four-byte name offset, count byte and the subscripts: 14 bytes for two subscripts.
  uint32_t size = 6 + 4 * n;
  if (n > 255 || name_offset >= s.pool.length || data_offset > s.data.length ||
      reloc_index > s.reloc.count || ref_index > s.varrefs.count ||
      !operand_in_code(s, reloc_position) || !area_fits(s.data, size) ||
      s.reloc.count >= s.reloc.capacity || s.varrefs.count >= s.varrefs.capacity) {
    return 1;
  }
  uint8_t* at = s.data.base + data_offset;
  std::memmove(at + size, at, s.data.length - data_offset);
  s.data.length += size;
  at[0] = 15;
  le_put32(at + 1, name_offset);
  at[5] = uint8_t(n);
  for (uint32_t i = 0; i < n; ++i) le_put32(at + 6 + 4 * i, subscripts[i]);

  // The new constant's own entry must not be in the list yet, or its operand would be moved up as
  // well.
  for (uint32_t i = reloc_index; i < s.reloc.count; ++i) {
    uint32_t position = list_get(s.reloc, i);
    if (!operand_in_code(s, position)) continue;
    uint32_t offset = le_get32(s.code.base + position);
    if (offset >= data_offset) le_put32(s.code.base + position, offset + size);
  }
  for (uint32_t i = ref_index; i < s.varrefs.count; ++i) {
    uint32_t offset = list_get(s.varrefs, i);
    if (offset >= data_offset) list_set(s.varrefs, i, offset + size);
  }
  // The object's own names and run-once flag live in the same area and may lie behind the
  // insertion.
  for (uint32_t* own : {&s.name, &s.run_once, &s.source_name}) {
    if (*own != kObjNone && *own >= data_offset) *own += size;
  }
  le_put32(s.code.base + reloc_position, data_offset);
  list_insert(s.reloc, reloc_index, reloc_position);
  // Inserting at the earlier count keeps the offsets ascending, which the trimming in pb_dropconst
  // relies on.
  list_insert(s.varrefs, ref_index, data_offset);
  count_inserted_reloc(reloc_position);
  return 0;
}
