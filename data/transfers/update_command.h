// UPDATE: the records of a target area changed from the records of another area whose key equals theirs.
//
// The key is evaluated in both areas (of one type, else error 8: texts
// compared over the FROM key's length, numbers by value). Each FROM record
// that matches a target record runs the REPLACE pairs with the target
// current and stores them there; deleted FROM records never match, SET
// DELETED aside. Sequentially both areas step in key order; RANDOM scans
// the whole FROM area for every target record.
#pragma once
#include "vm/call_convention.h"

// (CallFlags, key block, FROM designator, target designator, RANDOM
// immediate, field reference and value block pairs...)
VmWord cmd_update(const VmWord* words);
