// The memo text functions: display lines of long texts, line-end conversion, and whole files read and written as one text.
//
// Hard line ends are CR LF, soft ones (inserted by editors that wrap)
// 0x8D LF; 0x1A ends a text. Routines marked "CallFlags" receive the
// CallFlags word in words[0]; the others their first argument.
#pragma once
#include <cstdint>

#include "vm/call_convention.h"

// MEMOREAD reads at most this many bytes of a file.
inline constexpr uint32_t kMemoReadMax = 65450;

// MLCOUNT(c [, width, tab, lWrap, lRestart]): CallFlags. The number of
// display lines (width 79 and tab 4 by default, word wrap on); with
// lRestart .F. the count of the last MLCOUNT that restarted.
VmWord fn_mlcount(const VmWord* words);
// MEMOLINE(c [, width, line, tab, lWrap, lRestart]): CallFlags. Display
// line `line` padded with blanks to the width; a width of blanks beyond the
// last line, an empty text for an empty c.
VmWord fn_memoline(const VmWord* words);
// MLPOS(c [, width, line, tab, lWrap, lRestart]): CallFlags. Where line
// `line` starts in c, from 1; the length + 1 beyond the last line, 0 for an
// empty c.
VmWord fn_mlpos(const VmWord* words);
// HARDCR(c): each 0x8D that LF follows turned into CR.
VmWord fn_hardcr(const VmWord* words);
// MEMOTRAN(c [, cHard, cSoft]): CallFlags. Each CR LF replaced by the first
// character of cHard (";"), each 0x8D LF by that of cSoft (" ").
VmWord fn_memotran(const VmWord* words);
// MEMOREAD(cFile): the file (shared for reading) as a text of at most
// kMemoReadMax bytes, without a final 0x1A; an empty text when it cannot
// be opened.
VmWord fn_memoread(const VmWord* words);
// MEMOWRIT(cFile, c): the file created or truncated with c in it, and one
// 0x1A after it unless c ends with one; .T. when every byte was written.
VmWord fn_memowrit(const VmWord* words);
