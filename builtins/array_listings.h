// Arrays filled from a listing: ADIR and MDIR from a directory, AFIELDS and MFIELDS from the fields of a work area.
//
// The "_" forms, which the compiler binds by default, fill the arrays they
// are given as far as those reach; the plain forms make a variable anew as
// an array of one element per entry.
#pragma once

#include "vm/call_convention.h"

VmWord fn_adir_(const VmWord* words);
VmWord fn_adir(const VmWord* words);
VmWord fn_mdir(const VmWord* words);
VmWord fn_afields_(const VmWord* words);
VmWord fn_afields(const VmWord* words);
VmWord fn_mfields(const VmWord* words);
