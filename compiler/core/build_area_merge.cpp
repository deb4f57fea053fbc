// Bringing finished objects into the current build: merging one object's code
// and constants, and placing one whole as an inline block.
#include <cstring>

#include "compiler/core/build_area_state.h"

namespace {

PbState& st() { return pb_area().s; }

// A finished object, read from its header.
struct ObjView {
  CodeObjectHeader h;
  const uint8_t* code = nullptr;  // the first code byte
  const uint8_t* data = nullptr;
  uint32_t data_length = 0;
  const uint8_t* pool = nullptr;
  uint32_t pool_length = 0;

  uint32_t reloc(uint32_t i) const { return le_get32(code + h.reloc_offset + 4 * i); }
  uint32_t external(uint32_t i) const { return le_get32(code + h.extern_offset + 4 * i); }
};

bool view_object(const uint8_t* object, ObjView* v) {
  if (object == nullptr) return false;
  v->h = obj_read_header(object);
  if (!obj_header_consistent(v->h)) return false;
  v->code = object + kObjHeaderSize;
  if (v->h.data_offset != kObjNone) {
    v->data = v->code + v->h.data_offset;
    v->data_length = v->h.reloc_offset - v->h.data_offset;
    v->pool = v->code + v->h.pool_offset;
    v->pool_length = v->h.size - v->h.pool_offset;
  }
  return true;
}

// The NUL-ended text at `offset` of an area, without its NUL.
bool text_at(const uint8_t* area, uint32_t length, uint32_t offset, std::string_view* text) {
  if (offset >= length) return false;
  const char* p = reinterpret_cast<const char*>(area + offset);
  const void* nul = std::memchr(p, 0, length - offset);
  if (nul == nullptr) return false;
  *text = std::string_view(p, size_t(static_cast<const char*>(nul) - p));
  return true;
}

// The object's extern entries, with its code now starting at `base`.
bool join_externs(const ObjView& v, uint32_t base) {
  PbState& s = st();
  for (uint32_t i = 0; i < v.h.extern_count; ++i) {
    if (!list_append(s.externs, base + v.external(i))) return false;
  }
  return true;
}

// Adds the constant at the object's data offset again; its new offset.
uint32_t readd_constant(const ObjView& v, uint32_t offset) {
  std::string_view text;
  if (offset == v.h.name || offset == v.h.source_name) {
    // The object's own name texts carry no kind byte.
    if (!text_at(v.data, v.data_length, offset, &text)) return kObjNone;
    return pb_data(text.data(), uint32_t(text.size()) + 1);
  }
  if (offset >= v.data_length) return kObjNone;
  const uint8_t* c = v.data + offset;
  uint32_t size = obj_const_size(c, v.data_length - offset);
  if (size == 0) return kObjNone;
  switch (c[0]) {
    case 11: case 12: case 13: case 17:
      if (!text_at(v.pool, v.pool_length, le_get32(c + 1), &text)) return kObjNone;
      return pb_const(c[0], text.data(), uint32_t(text.size()));
    case 4: case 14: case 16:
      return pb_const(c[0], c + 1, size - 2);
    case 5:
      return pb_const(5, c + 2, c[1]);
    default:
      return pb_const(c[0], c + 1, size - 1);
  }
}

// An element reference goes in through its own path: its name into the pool,
// the constant at the end of the data area with its reference entry.
bool readd_element(const ObjView& v, uint32_t offset, uint32_t position) {
  if (offset >= v.data_length) return false;
  const uint8_t* c = v.data + offset;
  std::string_view name;
  if (c[0] != 15 || obj_const_size(c, v.data_length - offset) == 0 ||
      !text_at(v.pool, v.pool_length, le_get32(c + 1), &name)) {
    return false;
  }
  uint32_t name_offset = pb_poolname(name);
  if (name_offset == kObjNone) return false;
  uint32_t subscripts[255];
  for (uint32_t i = 0; i < c[5]; ++i) subscripts[i] = le_get32(c + 6 + 4 * i);
  PbCounts at = pb_counts();
  return pb_elemref(name_offset, c[5], subscripts, position, at.data_length, at.reloc_count,
                    at.varref_count) == 0;
}

// The constants that the object's relocation entries name, added to this
// build, with the object's code (now starting at `base`) pointed at them.
bool join_constants(const ObjView& v, uint32_t base) {
  PbState& s = st();
  for (uint32_t i = 0; i < v.h.reloc_count; ++i) {
    uint32_t p = v.reloc(i);
    if (uint64_t(p) + 4 > v.h.code_length) return false;
    uint32_t offset = le_get32(v.code + p);
    uint32_t position = base + p;
    if (offset < v.data_length && v.data[offset] == 15 && offset != v.h.name &&
        offset != v.h.source_name) {
      if (!readd_element(v, offset, position)) return false;
      continue;
    }
    uint32_t moved = readd_constant(v, offset);
    if (moved == kObjNone || !list_append(s.reloc, position)) return false;
    le_put32(s.code.base + position, moved);
  }
  return true;
}

}  // namespace

int pb_merge(const uint8_t* object) {
  ObjView v;
  if (!view_object(object, &v)) return 1;
  PbState& s = st();
  PbSnapshot before = pb_snapshot(s);
  uint32_t base = s.code.length;
  static const uint8_t kJoin[2] = {',', 0};
  bool ok = area_append(s.code, v.code, v.h.code_length);
  if (ok && v.h.source_length != 0) {
    ok = area_append(s.source, kJoin, 2) &&
         area_append(s.source, v.code + v.h.code_length, v.h.source_length);
  }
  ok = ok && join_externs(v, base) && join_constants(v, base);
  if (!ok) {
    pb_rollback(s, before);
    return 1;
  }
  return 0;
}

uint32_t pb_inline(const uint8_t* object, char mode) {
  ObjView v;
  if ((mode != 'A' && mode != 'C') || !view_object(object, &v)) return 0;
  PbState& s = st();
  uint32_t whole = kObjHeaderSize + v.h.size;
  if (!area_fits(s.code, whole)) return 0;
  PbSnapshot before = pb_snapshot(s);
  uint8_t* copy = s.code.base + s.code.length;
  std::memcpy(copy, object, whole);
  s.code.length += whole;
  uint32_t base = before.code + kObjHeaderSize;
  bool ok = join_externs(v, base) && (mode == 'C' || join_constants(v, base));
  if (!ok) {
    pb_rollback(s, before);
    return 0;
  }
  CodeObjectHeader h = v.h;
  if (mode == 'A') {
    // Its constants now live in this build: the copy keeps code and source.
    h.size = h.code_length + h.source_length;
    h.data_offset = h.reloc_offset = h.extern_offset = h.varref_offset = h.pool_offset = kObjNone;
    h.reloc_count = h.extern_count = h.varref_count = 0;
  } else if (h.extern_offset != kObjNone) {
    // Its externs are linked through this build: the copy drops its list.
    uint32_t cut = 4 * h.extern_count;
    uint8_t* body = copy + kObjHeaderSize;
    std::memmove(body + h.extern_offset, body + h.varref_offset, h.size - h.varref_offset);
    h.size -= cut;
    h.varref_offset -= cut;
    h.pool_offset -= cut;
    h.extern_offset = kObjNone;
    h.extern_count = 0;
  }
  obj_write_header(copy, h);
  s.code.length = before.code + kObjHeaderSize + h.size;
  return kObjHeaderSize + h.size;
}
