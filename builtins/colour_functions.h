// The colour functions and the colour settings: colour texts read into attribute bytes of the SET record and written back.
//
// The web host draws nothing, so colours are stored values that programs
// set and read back. Routines marked "CallFlags" receive the CallFlags word
// in words[0]; the others their first argument.
#pragma once

#include "vm/call_convention.h"

// ISCOLOR() and ISCOLOUR(): .T.
VmWord fn_iscolor(const VmWord* words);
// SETCOLOR([c]): CallFlags. The standard, enhanced, border and unselected
// colours as a colour text; a text argument then sets them as SET COLOR TO.
VmWord fn_setcolor(const VmWord* words);
// ASCIICOR(c): the attribute of the text's first colour, the current
// colour when it gives none.
VmWord fn_asciicor(const VmWord* words);
// DECODCOR(n): CallFlags. The colour text of the attribute byte n.
VmWord fn_decodcor(const VmWord* words);
// SET COLOR TO (text): the text read over the colours 7, 0x70, 0 and 7
// into standard, enhanced, border and unselected; the scoreboard colour
// becomes 0.
VmWord cmd_stcor(const VmWord* words);
// SET SCOREBOARD (logical; text): the switch, and while it is on the
// text's first colour as the scoreboard colour.
VmWord cmd_stsco(const VmWord* words);
