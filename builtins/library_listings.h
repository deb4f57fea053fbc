// TYPE and DIR: commands whose lines the program's library module writes.
//
// The runtime gathers what the command names and hands it to a routine of
// the library module: TYPE its four arguments to KVN_TYPEF, DIR each file it
// finds to KVN_DIRFILE. A library module without the routine ends the
// session with the fatal page of error 49 naming it.
#pragma once
#include "vm/call_convention.h"

// (file, colour, "P" or "", TO file): KVN_TYPEF with CallFlags 4 and the
// four arguments.
VmWord cmd_type(const VmWord* words);
// (mask, colour): without a mask the tables (*.dbf) under a heading; for
// each matching file KVN_DIRFILE(table listing, name, size, date, colour).
VmWord cmd_dir(const VmWord* words);
