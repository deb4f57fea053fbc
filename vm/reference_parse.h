// Turning a text into a reference: "name", "M->name", "M.name", "alias->name" and "alias.name".
//
// Built-ins that take a variable or field by name (TYPE(), FIELDPUT-like
// routines, RESTORE) parse the name here. The reference is written into the
// caller's buffer, never into a constant of compiled code.
#pragma once
#include <cstdint>

// Room for any descriptor ref_parse writes.
inline constexpr uint32_t kParsedReferenceSize = 6;

// Blanks dropped, cut to 200 characters and upper-cased, the text names a
// variable (tag 12), a memory variable (tag 13, after "M->" or "M.") or a
// field of the work area an alias names (tag 11); the name is entered in the
// symbol table. The descriptor's size, or 0 when the text is no name.
uint32_t ref_parse(const char* text, uint32_t length, uint8_t* out);
// The same for the text on top of the value stack; 0 when it is no text.
uint32_t ref_parsetop(uint8_t* out);
