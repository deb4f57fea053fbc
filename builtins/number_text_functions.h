// Numbers to text and back: STR, STRZERO, VAL and LENNUM, every digit from the fixed-point rule.
#pragma once
#include <cstdint>
#include <string>

#include "vm/call_convention.h"

// STR(n [, len, dec, fill]) and STRZERO(n [, len, dec]): CallFlags.
VmWord fn_str(const VmWord* words);
VmWord fn_strzero(const VmWord* words);
// VAL(c): the number at the start of the text, SET POINT as its point.
VmWord fn_val(const VmWord* words);
// LENNUM(n): CallFlags; the length of n written with 15 decimals, the last
// of them dropped, then trailing zeros and a bare point.
VmWord fn_lennum(const VmWord* words);

// How STR lays a number out.
struct NumberLayout {
  int length = 10;         // 0 .. 100
  bool lengthGiven = false;  // else a number too wide grows the text
  int decimals = 0;        // 0 .. 100
  char fill = ' ';         // 0: no fill, the digits alone
  char point = '.';
};

// The text of STR: fill characters (the sign before the digits, or first
// under the fill '0'), the integer digits and the decimals. A number that
// does not fit gives `length` asterisks when the length was given, else the
// text grows; an infinity or not-a-number gives `length` asterisks.
std::string number_layout(double n, const NumberLayout& layout);
