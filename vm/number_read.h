// Reading a number from the start of a text: VAL(), N fields of tables and
// texts taken in by APPEND FROM all read numbers here.
//
// The syntax is leading blanks, an optional sign ('+' or '-'), digits, the
// point character and more digits, then an optional exponent ('e' or 'E', an
// optional sign and at least one digit). The number ends at the first byte
// that does not continue it; a text that does not start a number reads as 0.
// Nothing else is a number: "0x1A" reads as 0 (the 'x' ends it), and "inf" and
// "nan" read as 0. The nearest double to the digits is the value (no locale,
// no C library conversion); magnitudes past the largest double read as an
// infinity of their sign, those below the smallest as zero, and every zero
// reads as +0.
#pragma once
#include <cstddef>

// The number at the start of text[0 .. length); never reads past length.
double number_read(const char* text, std::size_t length, char point);
