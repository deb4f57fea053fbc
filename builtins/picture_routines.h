// TRANSFORM() and SET PICTURE: the routines over the picture writer that `?` and LPRINT use.
#pragma once

#include "vm/call_convention.h"

// TRANSFORM(value [, picture]): CallFlags; the value's text under the
// picture, or under its type's default picture when none is given.
VmWord fn_transform(const VmWord* words);
// SET PICTURE CHARACTER | DATE | LOGICAL | NUMERIC TO [text]: the kind (1 to
// 4) as an immediate in words[0], the text in words[1].
VmWord cmd_stpic(const VmWord* words);
