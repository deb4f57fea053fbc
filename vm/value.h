// Values: the tagged ValueItem byte format and the StackItem cells of the value stack.
//
// A ValueItem is one tag byte followed by its payload, little-endian, with no
// padding: compiled code holds its constants in this form, built-ins receive
// their arguments as pointers to it and run-time errors take it as operand.
// It is a stored format, so it is read and written byte by byte.
//
//   tag  payload after the tag
//   1    u8 number               2   u16 number          3   8-byte double
//   4    text up to a NUL        5   u8 length, text     6   u8 logical 1/0
//   7    8 characters YYYYMMDD   8   5-byte CallDesc     9   NIL  10  NULL
//   11   u32 symbol, u8 area (255 none)                  12  u32 symbol
//   13   u32 symbol ("M->")      14  name up to a NUL
//   15   u32 symbol, u8 n, n u32 subscripts counted from 0
//   16   name up to a NUL        17  u32 symbol (by-reference argument)
//   18   a StackItem (below)     19  u32 code-block slot, -1 unregistered
//   20   i32 day code, i32 seconds since midnight
//   21   binary: only carried by a stack item or a variable
//
// A StackItem is a cell of the value stack whose first byte is the tag 18, so
// a pointer to it can go wherever a ValueItem pointer is expected. It lives
// only in memory and is an ordinary structure.
#pragma once
#include <cstdint>
#include <cstring>

#include "compiler/core/le_bytes.h"

enum ValueTag : uint8_t {
  kTagByte = 1,
  kTagWord = 2,
  kTagDouble = 3,
  kTagText = 4,
  kTagCounted = 5,
  kTagLogical = 6,
  kTagDate = 7,
  kTagPointer = 8,
  kTagNil = 9,
  kTagNull = 10,
  kTagField = 11,
  kTagVariable = 12,
  kTagMemvar = 13,
  kTagArrayName = 14,
  kTagElement = 15,
  kTagName = 16,
  kTagByRef = 17,
  kTagStackItem = 18,
  kTagBlock = 19,
  kTagDateTime = 20,
  kTagBinary = 21,
};

inline bool tag_is_reference(uint8_t tag) { return tag >= kTagField && tag <= kTagByRef; }

// CallDesc: a kind letter and a u32. 'D' carries a callable of the routine
// table (its row, or a registered trampoline), 'I' the index of a loaded
// module routine. Five bytes, as pointer values hold it.
inline constexpr uint8_t kDescBuiltin = 'D';
inline constexpr uint8_t kDescModule = 'I';
inline constexpr int kCallDescSize = 5;

inline uint8_t desc_kind(const uint8_t* desc) { return desc[0]; }
inline uint32_t desc_value(const uint8_t* desc) { return le_get32(desc + 1); }
inline void desc_fill(uint8_t* desc, uint8_t kind, uint32_t value) {
  desc[0] = kind;
  le_put32(desc + 1, value);
}

// Payload readers of a ValueItem (p points at the tag byte).
inline uint8_t vi_tag(const uint8_t* p) { return p[0]; }
inline uint16_t vi_u16(const uint8_t* p) { return le_get16(p + 1); }
inline uint32_t vi_u32(const uint8_t* p) { return le_get32(p + 1); }
inline double vi_double(const uint8_t* p) {
  uint64_t bits = uint64_t(le_get32(p + 1)) | uint64_t(le_get32(p + 5)) << 32;
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

// A number constant (tag 3) written at p: nine bytes.
inline void vi_putdouble(uint8_t* p, double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  p[0] = kTagDouble;
  le_put32(p + 1, uint32_t(bits));
  le_put32(p + 5, uint32_t(bits >> 32));
}

// What a stack item holds.
enum ItemKind : uint8_t {
  kItemText = 0,
  kItemLogical = 1,
  kItemNumber = 2,
  kItemDate = 3,
  kItemPointer = 4,
  kItemReference = 5,
  kItemNil = 6,
  kItemNull = 7,
  kItemBlock = 8,
  kItemDateTime = 9,
  kItemBinary = 10,
  kItemFree = 255,
};

// Number forms.
inline constexpr uint8_t kFormInteger = 0;
inline constexpr uint8_t kFormDouble = 1;

// Resolution states of a reference.
inline constexpr uint8_t kRefUnresolved = 0;
inline constexpr uint8_t kRefVariable = 1;
inline constexpr uint8_t kRefField = 2;

struct StoredValue;  // a variable's value cell, owned by the variable store

// Text and binary: the characters either lie in a string-handle buffer that
// the item owns (owned 1, handle and capacity set) or belong to someone else
// and are only pointed to (owned 0, handle -1).
struct ItemText {
  uint8_t owned;
  uint32_t length;
  int32_t handle;
  uint32_t capacity;
  char* chars;
};

struct ItemNumber {
  uint8_t form;
  uint16_t integer;  // form 0
  double real;       // form 1
};

// A variable reference: the descriptor (a ValueItem of tag 11 to 17) and,
// once resolved, the variable's cell. A descriptor copied into the
// temporary-constant area is released with the item.
struct ItemReference {
  const uint8_t* descriptor;
  uint8_t state;
  uint8_t temporary;
  StoredValue* cell;
};

struct StackItem {
  uint8_t tag;   // always kTagStackItem
  uint8_t kind;  // ItemKind
  union {
    ItemText text;  // kinds 0 and 10
    uint8_t logical;
    ItemNumber number;
    char date[8];
    uint8_t desc[kCallDescSize];
    ItemReference ref;
    uint32_t slot;  // code block
    int32_t dtime[2];  // day code, seconds
  };
};

inline StackItem* as_stack_item(const uint8_t* p) {
  return p != nullptr && p[0] == kTagStackItem
             ? reinterpret_cast<StackItem*>(const_cast<uint8_t*>(p))
             : nullptr;
}
