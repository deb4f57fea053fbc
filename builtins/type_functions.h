// TYPE() in both its forms and VTYPE(): the one-letter type of a value, a variable, a field or an expression text.
//
// Letters: N number, C text (M a memo field's), L logical, D date, T
// datetime, P pointer, A array, B binary, U NIL, NULL and anything else,
// also a name that resolves to nothing. Each routine receives its argument
// in words[0].
#pragma once

#include "vm/call_convention.h"

// TYPE under the compiler's extended option: the letter of the argument
// itself (a reference: the variable's or field's).
VmWord fn_type(const VmWord* words);
// TYPE in its default form: a reference gives its value's letter; a text
// that is a plain name gives the letter of that variable or field; any
// other text is compiled as a macro and run once, and its result's letter
// is taken ("UE" when it does not compile).
VmWord fn_type_(const VmWord* words);
// VTYPE(name): the letter of the variable or field of that name; "U" when
// the text is no name or nothing has it.
VmWord fn_vtype(const VmWord* words);

// The letter of the value a reference names; 'U' when it names nothing.
char reference_type_letter(const uint8_t* reference);
