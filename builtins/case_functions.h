// Case and character classes: UPPER, LOWER, INITCAP, RAW, ISALPHA, ISLOWER, ISUPPER, SOUNDEX and DIFFERENCE.
//
// Letters are A-Z, a-z and the accented letter pairs of the code page's
// case maps (base/text.h); every other byte has no case. UPPER, LOWER,
// INITCAP and RAW write their result into the argument's own temporary
// buffer when it has room. Each routine receives its arguments from
// words[0] on.
#pragma once

#include "vm/call_convention.h"

VmWord fn_upper(const VmWord* words);
VmWord fn_lower(const VmWord* words);
// Lower case, then the first letter of every word in capitals, except the
// Portuguese particles "e", "de", "da", "das", "do" and "dos" followed by a
// blank; after "d'" both the 'D' and the next letter are capitals.
VmWord fn_initcap(const VmWord* words);
// Capitals without accents.
VmWord fn_raw(const VmWord* words);
// The class of the first character; .F. for an empty text.
VmWord fn_isalpha(const VmWord* words);
VmWord fn_islower(const VmWord* words);
VmWord fn_isupper(const VmWord* words);
// The four-character sound code, and how far two codes agree (0 to 4).
VmWord fn_soundex(const VmWord* words);
VmWord fn_difference(const VmWord* words);
