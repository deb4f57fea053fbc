// Arguments of command routines: loaded onto the value stack as values, or read as immediate integers.
#pragma once
#include <cstdint>

#include "base/string.h"
#include "vm/call_convention.h"
#include "vm/value.h"

// Pushes the argument's value onto the value stack and returns it: a
// constant is copied, a reference resolved, NIL and NULL pushed as such. An
// argument that cannot be loaded (none, or a tag that holds no value) raises
// error 4 with it.
StackItem* arg_load(const uint8_t* argument);

// Argument i (1-based, after the CallFlags word in words[0]) as an integer:
// the immediate word itself when the CallFlags word marks it, else the
// loaded number (NIL or none: `absent`). Another type raises error 4.
int64_t arg_int(const VmWord* words, uint32_t i, int64_t absent);

// An immediate integer written into `room` (kImmediateItemSize bytes) as
// the number item a constant of that value would be: 0-65535 as a 16-bit
// number, anything else as a double. Returns room.
inline constexpr uint32_t kImmediateItemSize = 9;
const uint8_t* imm_item(VmWord immediate, uint8_t* room);
// Argument i (1-based, after the CallFlags word in words[0]) as a ValueItem:
// an immediate the CallFlags word marks becomes a number item in `room`;
// null for an absent argument.
const uint8_t* arg_item(const VmWord* words, uint32_t i, uint8_t* room);

// The text of a text argument; none gives the empty text, another type
// raises error 4 with the argument.
String arg_text(VmWord word);

// The characters of an argument that is a text constant, read where it
// lies (nothing is loaded); false for any other argument. A clause the
// statement left out is often the empty text constant.
bool arg_constant_text(const uint8_t* argument, const char** chars, uint32_t* length);
// That text as a String; the empty text takes no block of its own.
String constant_string(const char* chars, uint32_t length);

// A loaded item as text; false for any other type.
bool item_text(const StackItem* item, String& out);
// A loaded number.
bool item_number(const StackItem* item, double* out);
