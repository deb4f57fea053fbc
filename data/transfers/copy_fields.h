// COPY FIELDS TO MEMORY: every field of a record as a memory variable of its name, after a prefix.
#pragma once
#include "vm/call_convention.h"

// (designator, prefix, BLANK immediate, mode immediate): the current record
// of the area (an empty designator: the current area). Each variable is the
// prefix (upper case) and the field's name; mode 0 declares it PUBLIC, 2
// PRIVATE, 1 assigns the LOCAL of that name of the running procedure (or
// the variable as it stands); another mode is error 2. With BLANK a
// variable gets its field's empty value: 0, .F., the empty date, a text of
// the field's width in blanks.
VmWord cmd_copyf(const VmWord* words);
