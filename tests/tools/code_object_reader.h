// Reads a code object image the way the loader and interpreter see it.
//
// Written from the stored format alone (it shares no code with the writer but
// the instruction table), so tests can check what the compiler produces: a
// 69-byte little-endian header, then code, source text, data area,
// relocation, extern and variable-reference lists of u32, and the name pool
// to the end.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testtools {

// One typed constant of the data area.
struct ObjConstant {
  uint8_t kind = 0;
  uint32_t offset = 0;
  uint32_t size = 0;              // kind byte included
  std::vector<uint8_t> payload;   // the bytes after the kind byte
  std::string text;               // kinds 4, 5, 14, 16: the characters
  uint32_t name_offset = 0;       // kinds 11, 12, 13, 15, 17: pool offset
  std::string name;               // ... and the name found there
  std::vector<uint32_t> subscripts;  // kind 15
};

struct CodeObjectImage {
  uint8_t kind = 0;
  uint32_t name = 0, run_once = 0, spare = 0, data_address = 0, source_name = 0, line = 0;
  uint32_t size = 0, code_length = 0, source_length = 0;
  uint32_t data_offset = 0, reloc_offset = 0, reloc_count = 0, extern_offset = 0,
           extern_count = 0, varref_offset = 0, varref_count = 0, pool_offset = 0;
  // An inline block whose constants went to the enclosing object: list
  // offsets all bits set, counts 0, no data area.
  bool embedded = false;
  std::vector<uint8_t> code, source, data, pool;
  std::vector<uint32_t> relocs, externs, varrefs;

  // The u32 operand at a code position (0 when it runs past the code).
  uint32_t operand(uint32_t position) const;
  // The constant that starts at a data offset.
  bool constant_at(uint32_t offset, ObjConstant* c, std::string* error) const;
  // A NUL-ended text in the data area (the object's name and source name).
  std::string data_text(uint32_t offset) const;
  std::string pool_name(uint32_t offset) const;
};

// Reads and checks the image: header sizes, areas in order without gaps, the
// lists inside the body, the pool to the end.
bool read_code_object(const uint8_t* image, size_t available, CodeObjectImage* out,
                      std::string* error);

// Checks the reference lists: the code decodes instruction by instruction,
// every relocation is the data-area operand of an instruction and names a
// constant (or the object's own name or source-name text), every
// extern operand lies in the code, every variable-reference entry names a
// constant of a reference kind whose name is in the pool.
bool check_references(const CodeObjectImage& obj, std::string* error);

}  // namespace testtools
