// Numbers as little-endian binary texts and back: BIN2F, BIN2I, BIN2L, BIN2W, F2BIN, I2BIN, L2BIN and W2BIN.
//
// A text shorter than the width reads as if padded with zero bytes. F2BIN
// receives the CallFlags word; the others their argument in words[0].
#pragma once

#include "vm/call_convention.h"

// The first 8 bytes as a double, 2 as a signed and 4 as a signed integer,
// 2 as an unsigned 16-bit number.
VmWord fn_bin2f(const VmWord* words);
VmWord fn_bin2i(const VmWord* words);
VmWord fn_bin2l(const VmWord* words);
VmWord fn_bin2w(const VmWord* words);
// The 8 bytes of a double; the low 2 and 4 bytes of the integer part; the
// number as an unsigned 16-bit word.
VmWord fn_f2bin(const VmWord* words);
VmWord fn_i2bin(const VmWord* words);
VmWord fn_l2bin(const VmWord* words);
VmWord fn_w2bin(const VmWord* words);
