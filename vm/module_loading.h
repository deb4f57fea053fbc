// Modules loaded while the run is under way: the page module and the libraries of SET ORBLIB, whose failures are run-time errors.
#pragma once
#include "base/string.h"
#include "vm/call_convention.h"

// Loads the page module. A module that cannot be opened is no error here:
// its entry procedure is then missing. Other failures raise their error.
void orb_loadpage(const char* modulePath);

// The run-time error of a loader result other than success or a file that
// cannot be opened: 2 -> 86 and 3 -> 87 with the path, 5 -> 97, 6 -> 88,
// 7 -> 89 with the message, 8 -> 190, 9 -> 191, 10 -> 192, else 2.
[[noreturn]] void ldr_raise(int code, const char* path, const String& message);

// SET ORBLIB TO name: the module found under SET DEFAULT or SET PATH
// (".orb" appended to a name without extension) is loaded, its routines
// replacing those of the same name; an empty name does nothing.
VmWord cmd_storblib(const VmWord* words);
