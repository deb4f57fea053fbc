// The code object's header, written and read field by field.
#include "compiler/core/code_object.h"

#include <cstring>

#include "compiler/core/le_bytes.h"

// Fields go out one by one because many sit at unaligned offsets, such as the name at byte 1. The
// caller must supply 69 writable bytes at p.
void obj_write_header(uint8_t* p, const CodeObjectHeader& h) {
  p[kFieldKind] = h.kind;
  le_put32(p + kFieldName, h.name);
  le_put32(p + kFieldRunOnce, h.run_once);
  le_put32(p + kFieldSpare, h.spare);
  le_put32(p + kFieldDataAddress, h.data_address);
  le_put32(p + kFieldSourceName, h.source_name);
  le_put32(p + kFieldLine, h.line);
  le_put32(p + kFieldSize, h.size);
  le_put32(p + kFieldCodeLength, h.code_length);
  le_put32(p + kFieldSourceLength, h.source_length);
  le_put32(p + kFieldDataOffset, h.data_offset);
  le_put32(p + kFieldRelocOffset, h.reloc_offset);
  le_put32(p + kFieldRelocCount, h.reloc_count);
  le_put32(p + kFieldExternOffset, h.extern_offset);
  le_put32(p + kFieldExternCount, h.extern_count);
  le_put32(p + kFieldVarRefOffset, h.varref_offset);
  le_put32(p + kFieldVarRefCount, h.varref_count);
  le_put32(p + kFieldPoolOffset, h.pool_offset);
}

// Nothing is validated here, so the result has to pass obj_header_consistent before any offset is
// followed, as view_object does.
CodeObjectHeader obj_read_header(const uint8_t* p) {
  CodeObjectHeader h;
  h.kind = p[kFieldKind];
  h.name = le_get32(p + kFieldName);
  h.run_once = le_get32(p + kFieldRunOnce);
  h.spare = le_get32(p + kFieldSpare);
  h.data_address = le_get32(p + kFieldDataAddress);
  h.source_name = le_get32(p + kFieldSourceName);
  h.line = le_get32(p + kFieldLine);
  h.size = le_get32(p + kFieldSize);
  h.code_length = le_get32(p + kFieldCodeLength);
  h.source_length = le_get32(p + kFieldSourceLength);
  h.data_offset = le_get32(p + kFieldDataOffset);
  h.reloc_offset = le_get32(p + kFieldRelocOffset);
  h.reloc_count = le_get32(p + kFieldRelocCount);
  h.extern_offset = le_get32(p + kFieldExternOffset);
  h.extern_count = le_get32(p + kFieldExternCount);
  h.varref_offset = le_get32(p + kFieldVarRefOffset);
  h.varref_count = le_get32(p + kFieldVarRefCount);
  h.pool_offset = le_get32(p + kFieldPoolOffset);
  return h;
}

// Walks the areas in body order, with `next` as the end of the area before. Name offsets and list
// entries are not checked; readers bound those themselves.
bool obj_header_consistent(const CodeObjectHeader& h) {
  // 64-bit sums: a damaged header must not wrap around into a valid one.
  uint64_t next = uint64_t(h.code_length) + h.source_length;
  // The form pb_inline writes in mode 'A': code and source must fill the size exactly.
  if (h.data_offset == kObjNone) {
    return h.reloc_offset == kObjNone && h.extern_offset == kObjNone &&
           h.varref_offset == kObjNone && h.pool_offset == kObjNone && h.reloc_count == 0 &&
           h.extern_count == 0 && h.varref_count == 0 && next == h.size;
  }
  // The data length is not stored but is the gap up to the relocation list, so a smaller
  // reloc_offset would make view_object's subtraction wrap.
  if (h.data_offset != next || h.reloc_offset == kObjNone || h.reloc_offset < h.data_offset) {
    return false;
  }
  next = uint64_t(h.reloc_offset) + 4ull * h.reloc_count;
  // An absent extern list takes no room: with reloc_offset 100 and 3 relocations, varref_offset
  // must then be 112.
  if (h.extern_offset != kObjNone) {
    if (h.extern_offset != next) return false;
    next += 4ull * h.extern_count;
  } else if (h.extern_count != 0) {
    return false;
  }
  if (h.varref_offset != next) return false;
  next += 4ull * h.varref_count;
  // This one bound covers every list before the pool; equality means an empty pool.
  return h.pool_offset == next && next <= h.size;
}

uint32_t obj_const_size(const uint8_t* data, uint32_t available) {
  if (available == 0) return 0;
  uint32_t size = 0;
  switch (data[0]) {
    case 1: case 6: size = 2; break;
    case 2: size = 3; break;
    case 3: case 7: case 20: size = 9; break;
    case 8: case 11: size = 6; break;
    case 9: case 10: size = 1; break;
    case 12: case 13: case 17: case 19: size = 5; break;
    // The size counts the kind byte and the NUL: for "AB" the NUL is at index 3, giving 4.
    case 4: case 14: case 16: {
      const void* nul = std::memchr(data + 1, 0, available - 1);
      if (nul == nullptr) return 0;
      size = uint32_t(static_cast<const uint8_t*>(nul) - data) + 1;
      break;
    }
    case 5:
      if (available < 2) return 0;
      size = 2u + data[1];
      break;
    // The subscript count at data[5] must be readable first; two subscripts give 14 bytes.
    case 15:
      if (available < 6) return 0;
      size = 6u + 4u * data[5];
      break;
    default:
      return 0;
  }
  // Fixed sizes and counted payloads are checked against `available` only here.
  return size <= available ? size : 0;
}
