// The array built-ins: copying, filling, inserting and deleting, searching, sorting, resizing and arrays by name.
//
// An array argument arrives as a reference: a variable reference names the
// whole array, an element reference with fewer subscripts than the array
// has dimensions one of its levels. Positions are 1-based; outside an array
// they give .F. or 0 rather than an error.
#pragma once

#include "vm/call_convention.h"

VmWord fn_acopy_(const VmWord* words);  // existing target arrays kept
VmWord fn_acopy(const VmWord* words);   // a target shorter than the count re-made
VmWord fn_mcopy(const VmWord* words);
VmWord fn_afill(const VmWord* words);
VmWord fn_ainit(const VmWord* words);
VmWord fn_minit(const VmWord* words);
VmWord fn_adel(const VmWord* words);
VmWord fn_mdel(const VmWord* words);
VmWord fn_ains(const VmWord* words);
VmWord fn_mins(const VmWord* words);
VmWord fn_aredim(const VmWord* words);
VmWord fn_alen(const VmWord* words);
VmWord fn_adim(const VmWord* words);
VmWord fn_arraylen(const VmWord* words);
VmWord fn_arraycont(const VmWord* words);
VmWord fn_arraystore(const VmWord* words);
VmWord fn_axchg(const VmWord* words);
VmWord fn_ascan(const VmWord* words);
VmWord fn_asort(const VmWord* words);
VmWord fn_adeclare(const VmWord* words);
