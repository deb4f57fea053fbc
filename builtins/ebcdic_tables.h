// ASC2EBC and EBC2ASC: texts translated byte by byte between ASCII and EBCDIC, the same length.
#pragma once

#include "vm/call_convention.h"

// One text argument in words[0].
VmWord fn_asc2ebc(const VmWord* words);
VmWord fn_ebc2asc(const VmWord* words);
