// Calls by name: the library module's routines that the runtime calls, and DO with a name expression.
//
// The library module installed beside the program serves the runtime: it
// must define USEREXIT, may define USERERROR, and holds the implementations
// of TYPE, DIR and SORT. Each delegate finds its routine among the loaded
// routines and runs it through the module trampoline with the words it was
// given, so the routine sees its CallFlags word and arguments exactly as a
// direct call would give them. A routine that is missing ends the session
// with the fatal page of error 49 naming it (USERERROR excepted).
#pragma once
#include "vm/call_convention.h"

// (CallFlags 6, code, error text, operand text, source, line, procedure):
// leaves USERERROR's result on the value stack, or .T. when no module
// defines it. The offer may take a procedure level beyond the 30 of
// programs.
void lib_usererror(const VmWord* words);
// USEREXIT with CallFlags 0.
void lib_userexit();
VmWord lib_typef(const VmWord* words);
VmWord lib_dirfile(const VmWord* words);
VmWord lib_sort(const VmWord* words);
VmWord lib_sort_proc(const VmWord* words);

// (CallFlags, name, arguments...): DO name WITH arguments. The routine the
// name gives (a built-in or a loaded routine; error 49 for neither) is
// called with the arguments after the name; its results are discarded.
VmWord cmd_dox(const VmWord* words);
