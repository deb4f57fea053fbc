// Operand access: the loads and typed argument getters through which every built-in reads its arguments.
//
// An argument is a ValueItem pointer as a routine receives it: a constant,
// a reference (resolved to a variable, an element or a field) or a stack
// item. Loading puts its value into the value register; the getters check
// its type and hand out what the built-in needs. A wrong type is run-time
// error 4 with the argument, a reference to a variable without value error
// 7. The NULL check (on from the start of the run) makes a NULL where a
// value is needed error 4 ".NULL.".
#pragma once
#include <cstdint>

#include "vm/value.h"

// prm_get mask bits; bit 1 asks for a reference, 4094 accepts any type.
inline constexpr uint32_t kMaskReference = 1;
inline constexpr uint32_t kMaskArray = 2;
inline constexpr uint32_t kMaskByte = 4;
inline constexpr uint32_t kMaskWord = 8;
inline constexpr uint32_t kMaskDouble = 16;
inline constexpr uint32_t kMaskText = 32;
inline constexpr uint32_t kMaskDate = 64;
inline constexpr uint32_t kMaskDateTime = 128;
inline constexpr uint32_t kMaskBinary = 256;
inline constexpr uint32_t kMaskLogical = 512;
inline constexpr uint32_t kMaskPointer = 1024;
inline constexpr uint32_t kMaskNil = 2048;
inline constexpr uint32_t kMaskBlock = 4096;
inline constexpr uint32_t kMaskNumber = kMaskByte | kMaskWord | kMaskDouble;
inline constexpr uint32_t kMaskAny = 4094;

// The NULL check; only EMPTY and the extension interface's type query
// suspend it while they load.
bool prm_nullcheck();
void prm_setnullcheck(bool on);

// The mask bit of a loaded type.
uint32_t prm_typebit(uint8_t type);

// Loads the argument into the value register. An absent argument loads as
// NIL.
void prm_load(const uint8_t* item);
// Loads a stack item; a NULL item is error 4 ".NULL." while the check is on.
void rpn_load(const StackItem* item);
// prm_load, then 0 when the loaded type's bit is in the mask, 1 otherwise;
// with mask bit 1 an argument that is no reference gives 1 unloaded.
int prm_get(const uint8_t* item, uint32_t mask);
// True for the NULL constant, a NULL variable, field or stack item; a
// variable without value: error 7.
bool prm_isnull(const uint8_t* item);

// The text's characters (valid until the next load) and length; NIL gives
// an empty text.
const char* prm_getstr(const uint8_t* item, uint32_t* length);
// A date's 8 characters, length 8; NIL: length 0.
const char* prm_getdate(const uint8_t* item, uint32_t* length);
// A datetime's 8 bytes (day code, seconds), length 8; NIL: length 0.
const uint8_t* prm_getdtime(const uint8_t* item, uint32_t* length);
// The getters of one width; NIL leaves the output unchanged.
void prm_getlog(const uint8_t* item, uint8_t* out);
void prm_getbyte(const uint8_t* item, uint8_t* out);
void prm_getword(const uint8_t* item, uint16_t* out);
void prm_getlong(const uint8_t* item, int32_t* out);
void prm_getnum(const uint8_t* item, double* out);
