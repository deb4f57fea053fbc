// Calls through pointer values and descriptors: CALL and the foreign-function call KXCALLAPI.
//
// Both leave exactly one result on the value stack: what the called routine
// left (the last value when it left several), or .F. when it left none.
#pragma once
#include <cstdint>

#include "vm/call_convention.h"

// The foreign call in progress: its argument count and list, and whether
// the called function has set a result. Saved and restored around each call.
struct ApiCallState {
  uint32_t count;
  const VmWord* args;
  bool resultSet;
};
ApiCallState& api_callstate();

// (name): the pointer value of the routine the name text gives (cut to 50
// characters, upper-cased, cut at the first character that is not a
// letter, a digit, "_" or "$"); error 49 when nothing defines it.
VmWord address_of(const VmWord* words);
// (CallFlags, pointer, arguments...)
VmWord call_pointer(const VmWord* words);
// Calls the routine of a call descriptor with the arguments as a direct
// call would hand them: a compiled procedure, a callable registered behind
// the rows and a built-in whose prototype takes one get the CallFlags word
// first; another built-in gets the argument words alone. A row that no
// prototype names (a command or evaluator routine, which no program calls
// as a function) or no callable at all: error 2 "EXECFN".
VmWord call_described(const uint8_t* desc, VmWord flags, const VmWord* args);
// (descriptor, CallFlags, arguments...): the function gets the argument
// words. Only a routine-table callable, in the descriptor that compiled
// code pushes, is called: anything else is error 2 "EXECFN".
VmWord kxcallapi(const VmWord* words);
// The same; the function gets one word, the address of the argument list.
VmWord kxcallapi_list(const VmWord* words);
