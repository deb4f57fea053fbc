// The text functions: trimming, searching, cutting, padding, replacing, wildcard matching, DESCEND, ASC, CHR and LEN.
//
// Texts are byte strings; positions count from 1. Results of REPLICATE,
// SPACE, PAD and STUFF are at most 65000 bytes (an empty text instead of a
// longer one, STUFF cuts its insertion); STRTRAN and STREXPAND, which have no
// such cap, refuse a result of the operators' text limit or more with error
// 109 "string is too long". Routines marked "CallFlags" receive the
// CallFlags word in words[0]; the others their first argument.
#pragma once
#include <cstdint>

#include "vm/call_convention.h"

// Results of the capped routines are at most this long.
inline constexpr uint32_t kTextFunctionCap = 65000;

// ALLTRIM, LTRIM, RTRIM and TRIM: without blanks and NUL bytes at both
// ends, at the start, at the end.
VmWord fn_alltrim(const VmWord* words);
VmWord fn_ltrim(const VmWord* words);
VmWord fn_rtrim(const VmWord* words);
// AT(needle, c [, start]) and RAT(needle, c [, end]): CallFlags.
VmWord fn_at(const VmWord* words);
VmWord fn_rat(const VmWord* words);
// LEFT(c, n), RIGHT(c, n), SUBSTR and MID(c, start [, count]): CallFlags.
VmWord fn_left(const VmWord* words);
VmWord fn_right(const VmWord* words);
VmWord fn_substr(const VmWord* words);
// STUFF(c, start, delete, insert): CallFlags.
VmWord fn_stuff(const VmWord* words);
// STRTRAN(c, search [, replace, start, count]): CallFlags.
VmWord fn_strtran(const VmWord* words);
// STREXPAND(template, c1, ...): CallFlags; each "{$}" takes the next text.
VmWord fn_strexpand(const VmWord* words);
// REPLICATE(c, n), SPACE(n), PAD(c, n [, fill]): CallFlags.
VmWord fn_replicate(const VmWord* words);
VmWord fn_space(const VmWord* words);
VmWord fn_pad(const VmWord* words);
// LIKE(pattern, c): the common wildcard match.
VmWord fn_like(const VmWord* words);
// DESCEND(x): a value whose ascending order is the descending order of x.
VmWord fn_descend(const VmWord* words);
// ASC(c), and CHR(n) (CallFlags).
VmWord fn_asc(const VmWord* words);
VmWord fn_chr(const VmWord* words);
// LEN(x): a text's or binary value's length, an array's element count,
// the size of the dimension an element reference of a sub-array addresses,
// -1 for NULL.
VmWord fn_len(const VmWord* words);
