// Calls into extension libraries: the linker's call forms, the call context the ParamApi reads, and the one-result rule.
//
// A call of a library function is linked as XCALL with the function's
// linked value, or as PUSHRTN of that value followed by a CALLV through the
// extension trampoline. Either way the library's `call` runs with the
// call's arguments in the call context; what it leaves on the value stack
// is the call's result: .F. when it left nothing, and run-time error 221
// naming the function when it left more than one.
#pragma once
#include <array>
#include <cstdint>
#include <list>
#include <string>

#include "vm/call_convention.h"

class XlibObject;

// The extension call in progress.
struct XlibCall {
  uint32_t count;
  VmWord flags;
  // args[0] is argument 1.
  const VmWord* args;
  const char* name;
  // Copies of what the ParamApi handed out; they live as long as the call.
  // Lists: nothing is taken from the heap before the first copy, so a call
  // that ends the run at once holds nothing there.
  std::list<std::string> copies;
  // Immediate arguments as number constants.
  std::list<std::array<uint8_t, 9>> immediates;
};

// The call in progress, or null.
XlibCall* xlib_current();
// The argument count of the current extension call (0 outside one).
uint32_t api_argc();

// Runs function `id` of the library with the arguments (flags: the call's
// CallFlags word, args its argument words) and leaves exactly one result.
void xlib_call(XlibObject* object, int32_t id, VmWord flags, const VmWord* args, const char* name);

// The linker's resolution of XCALL: remembers the value for the call that
// follows and gives the routine that makes it.
VmRoutine xlib_stub(uint32_t value);
// (CallFlags, arguments...): the call of the remembered value.
VmWord xlib_stubcall(const VmWord* words);
// The extension trampoline's callable, registered on first use.
uint32_t xlib_trampoline();
// (code-pointer slot, linked value, CallFlags, arguments...): a CALLV of a
// library function.
VmWord xlib_vecall(const VmWord* words);
