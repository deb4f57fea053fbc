// What the table commands read from their argument words: designators that may come as immediates, texts, and the field references of assignments.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "vm/call_convention.h"

// Where a field reference (tag 11) keeps its area: after the tag and the
// four bytes of its symbol.
inline constexpr size_t kFieldAreaByte = 5;

// True for an absent argument, NIL and a text of length 0: the clause a
// program left out.
bool item_is_empty(const uint8_t* item);
// The characters of a text argument, copied; NIL and an absent argument
// give the empty text, another type is run-time error 4 with the item.
std::string item_string(const uint8_t* item);

// The reference an assignment names: a reference item as compiled, or the
// one a value-stack item holds (alias->field, bound by KVN_STFIELD).
const uint8_t* assigned_reference(const uint8_t* item);
// The work area a field reference writes into: a field reference its own
// area, a plain name the current area. Any other item, a memory variable
// ("M->name") among them, is run-time error 28 with `operand`.
uint8_t assigned_area(const uint8_t* reference, const uint8_t* operand);
// The field name of a reference (its symbol's name, upper case).
const char* reference_field(const uint8_t* reference);

// True for a reference item: a variable, field or element reference as
// compiled, or a stack item holding one.
bool item_is_reference(const uint8_t* item);
// Assigns the number to the variable or field the reference names, as an
// assignment statement would.
void assign_number(const uint8_t* reference, double value);
