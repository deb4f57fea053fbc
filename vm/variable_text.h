// Texts between variables and string handles: storing a text into a variable and handing a variable's text to a routine.
//
// A routine that builds a text in a string-handle buffer can give the buffer
// to a variable instead of copying it, and a routine can take a variable's
// text away under a handle of its own; a buffer moves whenever the rules of
// the variable's storage allow it, so long texts are not copied back and
// forth.
#pragma once
#include <cstdint>

#include "vm/string_handles.h"

// Stores the text into the referenced variable or element, creating or
// retyping it.
void var_putstr(const char* text, const uint8_t* reference, uint32_t length);
// Hands the current cell's text to a new string handle: a text in a buffer
// moves (the cell becomes NIL of length 0), an inline text is copied.
StrBuffer str_take();
// Stores the handle's buffer as the variable's text of `length` characters:
// adopted when it is longer than 8 characters and the variable may hold it
// (a text block only in the cell table; an arena block whose capacity
// exceeds the length by less than 64), else copied and freed. The handle is
// released either way.
void var_takestr(const uint8_t* reference, int32_t handle, uint32_t length);
