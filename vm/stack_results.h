// Results of built-ins: the pushes through which a routine leaves its one value on the value stack.
//
// A built-in function pushes exactly one item; one with nothing particular
// to return pushes false. Texts are copied into buffers the item owns; an
// empty text is pushed as a borrowed empty text without a buffer.
#pragma once
#include <cstdint>

#include "vm/value.h"

void stk_pushbyte(uint8_t value);
void stk_pushint(uint16_t value);
void stk_pushnum(double value);
void stk_pushsz(const char* text);
void stk_pushstr(const char* text);
void stk_pushstrn(const char* chars, uint32_t length);
void stk_pushdate(const char* ymd);
// Day code and seconds, as the 8 payload bytes of a datetime.
void stk_pushdtime(const uint8_t* bytes);
void stk_pushbin(const uint8_t* bytes, uint32_t length);
void stk_pushlog(int value);
void stk_pushptr(const uint8_t* desc);
void stk_pushfalse();

// An item whose storage the caller fills: tag 4 or 5 a text of n bytes in an
// owned buffer, 7 a date (8 characters), 20 a datetime (8 bytes), 21 a
// binary of n bytes; returns the storage. Any other tag: evaluator error 3.
char* stk_result(uint8_t tag, uint32_t n);
// As stk_result for a text, reusing the argument's own buffer when the
// argument is a text stack item owning a buffer of capacity n to n + 200.
char* stk_resultarg(const uint8_t* argument, uint32_t n);
// A copy of a value: tags 1 to 8 and 20; a stack item is pushed again
// itself (resolved when it is a reference, its text made its own). Any other
// tag: run-time error 28 with the value.
void stk_pushval(const uint8_t* value);
