// Reading prototype signatures: a result letter, then one letter per
// parameter, each giving an expected type and whether the argument may be
// left out or passed by reference.
#pragma once
#include <cstdint>

struct SigParam {
  // 'N' (numbers, dates, datetimes), 'C', 'L', 'A' any, 'I' an array or
  // variable passed by reference, 'X' any value passed by its pointer, or '@'
  // an argument that must be written by reference.
  char type = 'A';
  bool optional = false;
  bool by_ref = false;  // may be written by reference
};

struct SigReader {
  const char* p = "";
  bool optional_part = false;  // "[" read: this and every later parameter may be left out
  bool open_rest = false;      // ";" read: any number of further arguments of any type
};

// Starts reading a signature (a null one accepts anything, as "*;") and gives
// its result type: 'N' for N, D and T, 'C' and 'L' themselves, else 'A'.
SigReader sig_start(const char* signature, char* result);
// The next parameter; false when the signature has no more.
bool sig_next(SigReader& reader, SigParam* param);
