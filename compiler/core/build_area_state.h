// The build area's process-wide record, shared by the files that implement it.
#pragma once
#include <cstdint>
#include <cstring>

#include "compiler/core/build_area.h"
#include "compiler/core/le_bytes.h"

struct BuildArea {
  PbState s;
  PbState carved;
  int mark_limit = kPbMarks;  // 20 in the runtime's macro compiler
};

BuildArea& pb_area();

// An append of n bytes keeps the length below the capacity.
inline bool area_fits(const PbArea& a, uint64_t n) { return a.length + n < a.capacity; }

inline bool area_append(PbArea& a, const void* p, uint32_t n) {
  if (!area_fits(a, n)) return false;
  if (n != 0) std::memcpy(a.base + a.length, p, n);
  a.length += n;
  return true;
}

inline uint32_t list_get(const PbList& l, uint32_t i) { return le_get32(l.base + 4 * i); }
inline void list_set(PbList& l, uint32_t i, uint32_t v) { le_put32(l.base + 4 * i, v); }

inline bool list_append(PbList& l, uint32_t v) {
  if (l.count >= l.capacity) return false;
  list_set(l, l.count++, v);
  return true;
}

// Inserts at index, moving the later entries up; the caller checked the room.
inline void list_insert(PbList& l, uint32_t index, uint32_t v) {
  std::memmove(l.base + 4 * (index + 1), l.base + 4 * index, 4 * (l.count - index));
  list_set(l, index, v);
  ++l.count;
}

inline void list_remove(PbList& l, uint32_t index) {
  std::memmove(l.base + 4 * index, l.base + 4 * (index + 1), 4 * (l.count - index - 1));
  --l.count;
}

// An operand of four bytes lies inside the code written so far.
inline bool operand_in_code(const PbState& s, uint32_t position) {
  return uint64_t(position) + 4 <= s.code.length;
}

// The lengths and counts of the state. Everything an operation appends lies
// beyond them, so putting them back undoes a failed operation.
struct PbSnapshot {
  uint32_t code, source, data, reloc, externs, varrefs, pool;
};

inline PbSnapshot pb_snapshot(const PbState& s) {
  return {s.code.length, s.source.length, s.data.length, s.reloc.count,
          s.externs.count, s.varrefs.count, s.pool.length};
}

inline void pb_rollback(PbState& s, const PbSnapshot& k) {
  s.code.length = k.code;
  s.source.length = k.source;
  s.data.length = k.data;
  s.reloc.count = k.reloc;
  s.externs.count = k.externs;
  s.varrefs.count = k.varrefs;
  s.pool.length = k.pool;
}
