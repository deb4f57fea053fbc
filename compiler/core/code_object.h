// The code object: its 69-byte header and the rules of the body behind it.
//
// Every piece of virtual-machine code (a module procedure, a code block, an
// expression compiled on its own, a run-time macro) travels as one code
// object: the header below, then the body in this order with no gaps: code,
// source text, data area of typed constants, relocation list, extern list,
// variable-reference list (each a run of u32), and the name pool to the end.
// The module file stores the image unchanged and the loader reads it back,
// so the header is read and written field by field, little-endian.
#pragma once
#include <cstdint>

// Object kinds (header byte 0).
inline constexpr uint8_t kObjNativeBlock = 128;
inline constexpr uint8_t kObjBlock = 129;          // code blocks, expressions
inline constexpr uint8_t kObjNativeRoutine = 130;
inline constexpr uint8_t kObjRoutine = 131;        // every module procedure
inline constexpr uint8_t kObjMacro = 132;          // set by the runtime

inline constexpr uint32_t kObjHeaderSize = 69;
// "No offset": names not yet set, and the list offsets of an inline block
// whose constants went to the enclosing object.
inline constexpr uint32_t kObjNone = 0xFFFFFFFFu;

// Byte offsets of the header fields. The offsets at 37 to 65 count from the
// first code byte (the byte after the header); those at 1, 5 and 17 count
// from the start of the data area.
enum ObjField : uint32_t {
  kFieldKind = 0,           // u8
  kFieldName = 1,           // data offset of the object's NUL-ended name
  kFieldRunOnce = 5,        // data offset of the one-byte run-once flag
  kFieldSpare = 9,          // 0
  kFieldDataAddress = 13,   // 0 in the object; the runtime keeps its binding here
  kFieldSourceName = 17,    // data offset of the source-file name
  kFieldLine = 21,          // line of the header in the source
  kFieldSize = 25,          // size of everything after the header
  kFieldCodeLength = 29,    // = offset of the source text
  kFieldSourceLength = 33,
  kFieldDataOffset = 37,
  kFieldRelocOffset = 41,
  kFieldRelocCount = 45,
  kFieldExternOffset = 49,
  kFieldExternCount = 53,
  kFieldVarRefOffset = 57,
  kFieldVarRefCount = 61,
  kFieldPoolOffset = 65,
};

struct CodeObjectHeader {
  uint8_t kind = 0;
  uint32_t name = kObjNone;
  uint32_t run_once = kObjNone;
  uint32_t spare = 0;
  uint32_t data_address = 0;
  uint32_t source_name = kObjNone;
  uint32_t line = kObjNone;
  uint32_t size = 0;
  uint32_t code_length = 0;
  uint32_t source_length = 0;
  uint32_t data_offset = 0;
  uint32_t reloc_offset = 0;
  uint32_t reloc_count = 0;
  uint32_t extern_offset = 0;
  uint32_t extern_count = 0;
  uint32_t varref_offset = 0;
  uint32_t varref_count = 0;
  uint32_t pool_offset = 0;
};

// Writes the 69 header bytes at p.
void obj_write_header(uint8_t* p, const CodeObjectHeader& h);
// Reads the 69 header bytes at p.
CodeObjectHeader obj_read_header(const uint8_t* p);

// True when the header describes a body that fits in `size` bytes after the
// header: areas in order, lists inside the body, the pool to the end. An
// inline block without constants (list offsets kObjNone, counts 0, size
// covering code and source only) is accepted too.
bool obj_header_consistent(const CodeObjectHeader& h);

// Size (kind byte and payload) of the constant that starts at data[0], with
// `available` bytes readable from there; 0 when the kind is unknown or the
// constant runs past `available`.
uint32_t obj_const_size(const uint8_t* data, uint32_t available);
