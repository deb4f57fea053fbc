// Array literals: the temporary array variables that {e1, e2, ...} builds its value in.
//
// A literal starts with CREAT_TMPARR, hands its values to APPEND_TMPARR and
// ends with TORPN_TMPARR, which pushes a reference to the array it built.
// Every literal builds in a temporary of its own: the first free one is
// "__KVNTMPARR", further ones add their number to the name. Literals nest
// (an element may itself be a literal) and several may be alive at once (as
// the arguments of one call), so a temporary is free again only when no
// literal is being built in it and no item of the value stack or of the
// temporary-item list refers to it.
#pragma once
#include <cstdint>

#include "vm/call_convention.h"

inline constexpr uint32_t kLiteralTemporaries = 120;

// The name of temporary k ("__KVNTMPARR", "__KVNTMPARR1", ...), in `out`
// of at least 24 bytes.
void tmparr_name(uint32_t k, char* out);
// Forgets the literals being built (the start of a run).
void tmparr_reset();

VmWord creat_tmparr(const VmWord* words);
VmWord append_tmparr(const VmWord* words);
VmWord torpn_tmparr(const VmWord* words);
