// The routines of the work areas that compiled code calls: the area argument, the temporary selection of alias->( ) and the binding of alias->field.
#pragma once
#include "vm/call_convention.h"

// KVN_GETAREAX (designator): the index area_getareax gives, as the result word.
VmWord kvn_getareax(const VmWord* words);
// KVN_PSHTMPSEL: the alias item on top of the value stack selects its area
// for the expression that follows (area_target; 250 and above: error 10),
// the area selected before is saved (50 saved: error 2 "OVRFLW TMPSEL"),
// and the item is popped.
VmWord kvn_pshtmpsel(const VmWord* words);
// KVN_POPTMPSEL: the area saved last is current again (none saved: error 2
// "UNDFLW TMPSEL").
VmWord kvn_poptmpsel(const VmWord* words);
// KVN_STFIELD: the field reference on top of the value stack, the alias
// item below it: the alias is resolved (area_designate; "M" names the
// memory variables, an invalid alias is error 10), popped, and its area
// stored in the reference (no field reference there: error 27).
VmWord kvn_stfield(const VmWord* words);
