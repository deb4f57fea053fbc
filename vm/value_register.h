// The value register: the one process-wide place that holds "the current value" a load produced.
//
// Every load (of an argument, a variable, an element, a field or a stack
// item) overwrites it; its contents are valid only until the next load, so
// callers copy what they need. When the value came from a variable or an
// element, `currentCell` is that value, else null.
#pragma once
#include <cstdint>

struct StoredValue;

struct ValueRegister {
  uint8_t type;   // a ValueItem tag; a counted text loads as 4
  char* data;     // the value's bytes
  int32_t length;
  // The numeric value in three widths.
  uint8_t byte;
  uint16_t word;
  double number;
  StoredValue* currentCell;
};

// The register lives in reference_access.cpp; reached inline, as nearly
// every load and store touches it.
extern ValueRegister valueRegister;
inline ValueRegister& value_reg() { return valueRegister; }
// A number truncated toward zero; 0 for values no 64-bit integer holds.
int64_t number_whole(double value);
// Sets the three numeric widths from a number: truncated toward zero, then
// cut to the width.
void reg_numbers(double value);
