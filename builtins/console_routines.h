// CLEAR, SCROLL and TONE: the screen and sound routines a page may call, which end in the console layer and draw nothing.
#pragma once

#include "vm/call_convention.h"

// CLEAR [colour] (text): the colour made current, then the screen filled
// and cleared through the console layer.
VmWord cmd_clear(const VmWord* words);
// SCROLL(top, left, bottom, right [, n, colour]): CallFlags. Hands the
// scroll to the console layer; .F.
VmWord fn_scroll(const VmWord* words);
// TONE(nFreq, nDuration): CallFlags. Hands the tone to the console layer; .F.
VmWord fn_tone(const VmWord* words);
