// The numeric functions: arithmetic, the transcendental functions, RAND and the check digits of MOD10 and MOD11.
//
// Numbers arrive through the numeric getters or as immediate integers and
// results go out as doubles. Routines marked "CallFlags" receive the
// CallFlags word in words[0]; the others their argument there.
#pragma once

#include "vm/call_convention.h"

// ABS(n), INT(n) (toward zero), ROUND(n, d), MOD(a, b), SIGN(n): CallFlags.
VmWord fn_abs(const VmWord* words);
VmWord fn_int(const VmWord* words);
VmWord fn_round(const VmWord* words);
VmWord fn_mod(const VmWord* words);
VmWord fn_sign(const VmWord* words);
// MAX(a, b), MIN(a, b) of two numbers or two dates: CallFlags.
VmWord fn_max(const VmWord* words);
VmWord fn_min(const VmWord* words);
// SQRT, EXP, LOG, LOG10: CallFlags; SQRT of a negative number and LOG of
// one that is not positive give 0.
VmWord fn_sqrt(const VmWord* words);
VmWord fn_exp(const VmWord* words);
VmWord fn_log(const VmWord* words);
VmWord fn_log10(const VmWord* words);
// RAND([n]): CallFlags; the first value of the generator seeded with n (1
// when absent), so every call with the same seed gives the same value.
VmWord fn_rand(const VmWord* words);
// MOD10(c), MOD11(c): the check digit of the digits in the text.
VmWord fn_mod10(const VmWord* words);
VmWord fn_mod11(const VmWord* words);

