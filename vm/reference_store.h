// The store into a by-reference argument: how a built-in gives a value back
// through an argument the program passed with "@".
#pragma once
#include "vm/call_convention.h"

// Pops the value on top of the value stack and stores it into the variable,
// element or field that the argument names. An argument that was left out,
// or one that names nothing (a value passed without "@"), is left alone;
// the value is popped all the same.
void store_into_argument(VmWord word);
