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

// (CallFlags, pointer, arguments...)
VmWord call_pointer(const VmWord* words);
// (descriptor, CallFlags, arguments...): the function gets the argument words.
VmWord kxcallapi(const VmWord* words);
// The same; the function gets one word, the address of the argument list.
VmWord kxcallapi_list(const VmWord* words);
