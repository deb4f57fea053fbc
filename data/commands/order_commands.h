// The order commands: the INDEX clause of USE, SET INDEX, INDEX ON, REINDEX, SET ORDER, SEEK (and FIND, which compiles to it) and the function SEEK().
//
// Every command reaches the area's orders through its AreaMethods, so it
// works the same on every engine. A key is sought in the controlling order;
// when it is not found the area goes to its phantom record unless SET
// SOFTSEEK is on, which leaves it on the next greater key.
#pragma once
#include "vm/call_convention.h"

// (file, designator, UNIQUE immediate, KEY block, FOR block); an empty file
// name closes the area's orders and comes alone, with the designator.
VmWord cmd_induse(const VmWord* words);
VmWord cmd_stind(const VmWord* words);
// (order item, designator)
VmWord cmd_stord(const VmWord* words);
// (key, designator)
VmWord cmd_seek(const VmWord* words);
// (TO file, TAG name, UNIQUE logical, key block, FOR block): INDEX ON in
// the current area, the new order controlling.
VmWord cmd_indexon(const VmWord* words);
// (designator) REINDEX: every order of the area built anew.
VmWord cmd_reindex(const VmWord* words);
// (CallFlags, key, area) -> FOUND
VmWord seek_fn(const VmWord* words);
