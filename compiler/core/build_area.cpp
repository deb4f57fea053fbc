// The build area: dividing the buffer, the header, code appends and the
// finished object.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "compiler/core/build_area_state.h"

// Assembles one code object at a time in a buffer supplied by the caller, with all state in a
// single process-wide record. Carving gives each area a fixed share of the buffer, the append
// functions fill the areas independently, and pb_finish closes the gaps between them and writes
// the header in front. Operands refer to other areas by offset, so they survive that move. Saving
// and restoring copies only the record with its pointers, not the buffer's bytes, so a nested
// build must carve a different buffer.
BuildArea& pb_area() {
  static BuildArea area;
  return area;
}

namespace {

PbState& st() { return pb_area().s; }

// The state without the marks past its count.
void copy_state(PbState& to, const PbState& from) {
  static_assert(std::is_trivially_copyable_v<PbState>);
  // Only padding may follow the marks: a field placed after them would be missed by the shortened
  // copy below.
  static_assert(sizeof(PbState) - offsetof(PbState, marks) - sizeof(PbState::marks) < alignof(PbState));
  int n = std::clamp(from.mark_count, 0, kPbMarks);
  std::memcpy(&to, &from, offsetof(PbState, marks) + sizeof(PbMark) * size_t(n));
}

// Leaves the bases, capacities, sharing flag and marks alone, so a divided buffer can be filled
// again at once.
void clear_build(PbState& s) {
  s.kind = 0;
  s.name = kObjNone;
  s.run_once = kObjNone;
  s.spare = 0;
  s.source_name = kObjNone;
  s.line = kObjNone;
  s.code.length = 0;
  s.source.length = 0;
  s.data.length = 0;
  s.reloc.count = 0;
  s.externs.count = 0;
  s.varrefs.count = 0;
  s.pool.length = 0;
}

// Moves an area to `dest` and seals it: what follows it in the finished
// object leaves it no room to grow.
void settle(PbArea& a, uint8_t* dest) {
  if (a.length != 0 && dest != a.base) std::memmove(dest, a.base, a.length);
  a.base = dest;
  a.capacity = a.length;
}

void settle(PbList& l, uint8_t* dest) {
  if (l.count != 0 && dest != l.base) std::memmove(dest, l.base, 4 * size_t(l.count));
  l.base = dest;
  l.capacity = l.count;
}

uint32_t body_size(const PbState& s) {
  return s.code.length + s.source.length + s.data.length +
         4 * (s.reloc.count + s.externs.count + s.varrefs.count) + s.pool.length;
}

}  // namespace

int pb_carve(uint8_t* buffer, uint32_t size, bool sharing) {
  static constexpr PbState kEmpty{};
  PbState& s = pb_area().s;
  copy_state(s, kEmpty);
  s.sharing = sharing ? 1 : 0;
  if (buffer == nullptr || size < kObjHeaderSize) return 1;
  uint32_t u = size - kObjHeaderSize;
  uint32_t p = u / 100;
  s.buffer = buffer;
  s.buffer_size = size;
  uint8_t* next = buffer + kObjHeaderSize;
  auto carve_area = [&next](PbArea& area, uint32_t bytes) {
    area.base = next;
    area.capacity = bytes;
    next += bytes;
  };
  auto carve_list = [&next](PbList& list, uint32_t bytes) {
    list.base = next;
    list.capacity = bytes / 4;
    next += bytes;
  };
  carve_area(s.code, 35 * p);
  carve_area(s.source, 11 * p);
  carve_area(s.data, 25 * p);
  carve_list(s.reloc, 8 * p);
  carve_list(s.externs, 8 * p);
  // This list also takes what the division by 100 leaves over. For size 1069, u is 1000 and p is
  // 10: code 350, source 110, data 250, both other lists 80, pool 80, and 50 bytes here, which
  // make 12 entries.
  carve_list(s.varrefs, u - 95 * p);
  carve_area(s.pool, 8 * p);
  clear_build(s);
  return 0;
}

void pb_reset() {
  clear_build(st());
  pb_area().s.mark_count = 0;
}

void pb_savecarve() { copy_state(pb_area().carved, st()); }

void pb_restorecarve() {
  BuildArea& a = pb_area();
  // Besides emptying the areas, this brings back the bases and capacities that pb_finish and
  // pb_shift changed, so the buffer can be used for the next object.
  copy_state(a.s, a.carved);
  a.s.mark_count = 0;
}

void pb_getstate(PbState* block) { copy_state(*block, st()); }

void pb_setstate(const PbState& block) { copy_state(st(), block); }

int pb_header(uint8_t flags, std::string_view name, std::string_view source_name, uint32_t line) {
  PbState& s = st();
  // The name, the flag byte and the source name go in together or not at all.
  uint64_t need = name.size() + 1 + 1 + source_name.size() + 1;
  // Checking the sum first means the appends below need no checks. In an empty data area, name
  // "ab" puts the run-once byte at 3 and the source name at 4.
  if (!area_fits(s.data, need)) return 1;
  bool routine = (flags & 1) != 0;
  bool native = (flags & 2) != 0;
  s.kind = routine ? (native ? kObjNativeRoutine : kObjRoutine)
                   : (native ? kObjNativeBlock : kObjBlock);
  const uint8_t zero = 0;
  s.name = s.data.length;
  area_append(s.data, name.data(), uint32_t(name.size()));
  area_append(s.data, &zero, 1);
  s.run_once = s.data.length;
  area_append(s.data, &zero, 1);
  s.source_name = s.data.length;
  area_append(s.data, source_name.data(), uint32_t(source_name.size()));
  area_append(s.data, &zero, 1);
  s.line = line;
  return 0;
}

void pb_setkind(uint8_t kind) { st().kind = kind; }

void pb_setrunonce(uint32_t offset) { st().run_once = offset; }

int pb_byte(uint8_t b) { return area_append(st().code, &b, 1) ? 0 : 1; }

int pb_dword(uint32_t u) {
  uint8_t bytes[4];
  le_put32(bytes, u);
  return area_append(st().code, bytes, 4) ? 0 : 1;
}

int pb_bytes(const void* p, uint32_t n) { return area_append(st().code, p, n) ? 0 : 1; }

int pb_patch(uint32_t position, const void* p, uint32_t n) {
  PbState& s = st();
  // The sum is taken in 64 bits so that a large position cannot wrap round and pass.
  if (uint64_t(position) + n > s.code.length) return 1;
  if (n != 0) std::memcpy(s.code.base + position, p, n);
  return 0;
}

uint32_t pb_jumpop(uint32_t position, uint32_t target) {
  PbState& s = st();
  if (!operand_in_code(s, position)) return kObjNone;
  // Unsigned wrap gives backward jumps their negative distance: position 100 and target 50 store
  // 50 - 104 = -54, as 0xFFFFFFCA.
  le_put32(s.code.base + position, target - (position + 4));
  return position + 4;
}

uint32_t pb_codepos() { return st().code.length; }

int pb_reserve(uint32_t n) {
  PbState& s = st();
  if (!area_fits(s.code, n)) return 1;
  // The reserved bytes keep whatever the buffer held; the caller must fill them, starting at the
  // old code length.
  s.code.length += n;
  return 0;
}

int pb_srcadvance(int32_t n) {
  PbState& s = st();
  int64_t length = int64_t(s.source.length) + n;
  // Equality is refused as well, so a source area of 110 bytes ends at 109 at most, as with
  // appends.
  if (length < 0 || length >= int64_t(s.source.capacity)) return 1;
  s.source.length = uint32_t(length);
  return 0;
}

int pb_extadvance(uint32_t n) {
  PbState& s = st();
  if (uint64_t(s.externs.count) + n > s.externs.capacity) return 1;
  s.externs.count += n;
  return 0;
}

int pb_srctext(const void* p, uint32_t n) { return area_append(st().source, p, n) ? 0 : 1; }

uint32_t pb_data(const void* p, uint32_t n) {
  PbState& s = st();
  uint32_t offset = s.data.length;
  return area_append(s.data, p, n) ? offset : kObjNone;
}

int pb_extref(uint32_t position) { return list_append(st().externs, position) ? 0 : 1; }

uint32_t pb_finish() {
  PbState& s = st();
  if (s.buffer == nullptr) return 0;
  uint8_t* body = s.buffer + kObjHeaderSize;
  CodeObjectHeader h;
  h.kind = s.kind;
  h.name = s.name;
  h.run_once = s.run_once;
  h.spare = s.spare;
  h.data_address = 0;
  h.source_name = s.source_name;
  h.line = s.line;
  h.size = body_size(s);
  h.code_length = s.code.length;
  h.source_length = s.source.length;
  // Offsets count from the end of the header. Code 10, source 0, data 20 and 2 relocations give
  // data at 10, relocations at 30 and externs at 38.
  h.data_offset = h.code_length + h.source_length;
  h.reloc_offset = h.data_offset + s.data.length;
  h.reloc_count = s.reloc.count;
  h.extern_offset = h.reloc_offset + 4 * s.reloc.count;
  h.extern_count = s.externs.count;
  h.varref_offset = h.extern_offset + 4 * s.externs.count;
  h.varref_count = s.varrefs.count;
  h.pool_offset = h.varref_offset + 4 * s.varrefs.count;
  // Every area lies at or beyond its place in the finished layout, so moving
  // them down in order never overwrites one that is still to move.
  settle(s.code, body);
  settle(s.source, body + h.code_length);
  settle(s.data, body + h.data_offset);
  settle(s.reloc, body + h.reloc_offset);
  settle(s.externs, body + h.extern_offset);
  settle(s.varrefs, body + h.varref_offset);
  settle(s.pool, body + h.pool_offset);
  obj_write_header(s.buffer, h);
  // h.size leaves the header out, so it is added for the caller.
  return h.size + kObjHeaderSize;
}

int pb_shift(uint32_t n) {
  PbState& s = st();
  // The total describes one contiguous block only after pb_finish has closed the gaps, so that
  // call must come first.
  uint64_t total = uint64_t(body_size(s)) + kObjHeaderSize;
  if (s.buffer == nullptr || total + n > s.buffer_size) return 1;
  // The ranges may overlap, hence memmove. The header's offsets are relative and stay right; only
  // the pointers and the remaining buffer size need adjusting.
  std::memmove(s.buffer + n, s.buffer, size_t(total));
  s.buffer += n;
  s.buffer_size -= n;
  for (PbArea* a : {&s.code, &s.source, &s.data, &s.pool}) a->base += n;
  for (PbList* l : {&s.reloc, &s.externs, &s.varrefs}) l->base += n;
  return 0;
}

uint8_t* pb_object() { return st().buffer; }

uint8_t* pb_codebase() { return st().code.base; }

// Returns a copy of the record: its length does not follow later appends.
PbArea pb_dataarea() { return st().data; }

PbCounts pb_counts() {
  const PbState& s = st();
  return {s.data.length, s.reloc.count, s.varrefs.count};
}
