// Stored values: the value of a memory variable or of an array element, and the rules that keep its storage.
//
// A StoredValue holds a ValueItem tag as its type and its value: numbers,
// logicals, dates, datetimes, pointers and code blocks inline; a text inline
// up to 8 characters, else in an 80-byte text block (only values of the
// variable store's cell table take those) or in an arena buffer; a binary
// value always in an arena buffer; an array as its descriptor. A length of -1
// is the NULL value. Retyping keeps the storage where it can, so a variable
// that is assigned texts of similar length again and again keeps its buffer.
// Values live only in memory; they are ordinary structures.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "vm/string_handles.h"
#include "vm/value.h"

struct ArrayDesc;

inline constexpr uint32_t kInlineText = 8;
// A held text buffer stays while the text changes by at most this much.
inline constexpr uint32_t kTextSlack = 80;
inline constexpr int32_t kNullLength = -1;
// The type of a value that holds an array.
inline constexpr uint8_t kTypeArray = kTagArrayName;

struct StoredValue {
  uint8_t type;     // a ValueItem tag: 1-4, 6-9, 14, 19, 20, 21
  uint8_t storage;  // of a text or binary: kStoreInline, kStoreBlock or kStoreArena
  int32_t length;   // bytes of the value; kNullLength for NULL
  union {
    uint8_t byte;
    uint16_t word;
    double number;
    uint8_t logical;
    char date[8];
    uint8_t desc[kCallDescSize];
    uint32_t slot;     // code block
    int32_t dtime[2];  // day code, seconds
    char chars[kInlineText];
    struct {
      char* chars;
      uint32_t capacity;
    } buffer;
    ArrayDesc* array;
  };
};

// The type and value that new PUBLIC variables and array elements start with.
struct NewValueDefault {
  uint8_t type;
  int32_t length;
  uint8_t byte;
};

// An empty value of the type and length: zeroed bytes, a text of `length`
// bytes of storage. `inTable` says whether the value lies in the cell table
// and may take a text block. No memory for a buffer: run-time error 97.
void sv_init(StoredValue* v, uint8_t type, int32_t length, bool inTable);
// sv_retype for what the inline form leaves: texts, binaries, NULL and
// values that own storage.
void sv_retype_owned(StoredValue* v, uint8_t type, int32_t length, bool inTable);

// Makes the value hold the type and length, keeping the storage when the
// rules allow; the bytes of the new value are the caller's to fill. A plain
// value (a number, logical, date ...) stored over another owns nothing to
// release or keep, so it is only cleared, here without a call: the commonest
// store of all.
// The value becomes an empty one of a plain type, its bytes zero.
[[gnu::always_inline]] inline void sv_clear(StoredValue* v, uint8_t type, int32_t length) {
  v->type = type;
  v->storage = kStoreInline;
  v->length = length;
  std::memset(v->chars, 0, sizeof(StoredValue) - offsetof(StoredValue, chars));
}

[[gnu::always_inline]] inline void sv_retype(StoredValue* v, uint8_t type, int32_t length, bool inTable) {
  auto plain = [](uint8_t t) { return t != kTagText && t != kTagBinary && t != kTagNull && t != kTypeArray; };
  if (plain(type) && plain(v->type)) {
    sv_clear(v, type, length);
    return;
  }
  sv_retype_owned(v, type, length, inTable);
}
// Frees what the value owns (buffer, array) and leaves it NIL of length 0.
void sv_release(StoredValue* v);
// sv_init and sv_release without a call for the types that never own
// storage: a number, logical or date is only cleared.
[[gnu::always_inline]] inline void sv_init_quick(StoredValue* v, uint8_t type, int32_t length, bool inTable) {
  if (type == kTagNull || type == kTagText || type == kTagBinary)
    sv_init(v, type, length, inTable);
  else
    sv_clear(v, type, length);
}
[[gnu::always_inline]] inline void sv_release_quick(StoredValue* v) {
  if (v->type == kTagText || v->type == kTagBinary || v->type == kTypeArray)
    sv_release(v);
  else
    sv_clear(v, kTagNil, 0);
}
// The value's bytes: the characters of a text or binary, else the inline value.
char* sv_data(StoredValue* v);
// The value becomes the default.
void sv_setdefault(StoredValue* v, const NewValueDefault& d, bool inTable);
// A copy of `from` into the released value `to`; arrays are copied deeply.
void sv_copy(StoredValue* to, const StoredValue* from, bool inTable);
