// Extension libraries: the registry of the libraries LOADOEDLL loaded and drivers registered, and finding their functions by name.
//
// Each entry holds one library object. A library is the object its exported
// symbol gives, so loading a file that is registered already, under any
// name or case, finds its entry again and its `init` runs once. At most 49
// libraries are registered at a time. The linker asks every registered
// library, in registry order, for a name that no module and no built-in
// defines; the answer it keeps names the entry, the entry's registration
// and the library's function id, so a call through an entry that was freed,
// or that another library took since, is refused instead of reaching the
// wrong library.
#pragma once
#include <cstdint>
#include <string>

#include "vm/call_convention.h"

class ParamApi;
class XlibObject;

inline constexpr int kXlibEntries = 50;
// Entry kinds.
inline constexpr int32_t kXlibFree = 0;
inline constexpr int32_t kXlibLoaded = 1;  // by LOADOEDLL
inline constexpr int32_t kXlibDriver = 2;  // a driver's function library

// The function of a registered library as the linker keeps it: the function
// id in the low 16 bits, the entry above it, the entry's registration above
// that.
struct XlibFunction {
  XlibObject* object;
  int32_t id;
  // The name the program called it by.
  const char* name;
};

// Loads the library file `name` names (beside the program, in any case, or
// by the loader's search), finds its object ("Oedll", else "_Oedll"), and
// when the object is not registered yet, lends it `api` and calls `init`.
// A library whose object is registered already gives that object without a
// second `init`. Null when it cannot be loaded (`error`: the name upper-
// cased and ".dll Not Found", the loader's text in the log) or exports no
// object (the name upper-cased and " : DLL Invalid"). A full registry is
// run-time error 2 "TOO MANY OEDLL" before anything of the library runs.
XlibObject* xlib_load(const char* name, ParamApi* api, std::string& error);
// `term`, then the library is unloaded.
void xlib_unload(XlibObject* object);
// A driver's function library, once: a kind-2 entry, the ParamApi lent and
// `init` called; nothing when the object is registered already.
void xlib_register(const void* driver, XlibObject* object);
// The linked value of the first registered library whose `lookup` knows the
// upper-case name, or -1.
int64_t xlib_findfunc(const char* name);
// The library and function a linked value names; run-time error 2 "OEDLL
// unloaded" when its entry is free or holds another registration.
XlibFunction xlib_function(uint32_t value);
// End of the run: every kind-1 entry gets `term` and its library unloaded,
// every kind-2 entry `term`; all entries become free.
void xlib_freeall();
// The registered entries now (for tests): count of entries in use.
int xlib_registered();

// Routine-table forms.
// LOADOEDLL (name): the object's address as a number, 0 when the library
// could not be loaded.
VmWord loadoedll(const VmWord* words);
// FREEOEDLL (number): the library LOADOEDLL gave that number is released;
// any other value is run-time error 4 with it. Pushes .F.
VmWord freeoedll(const VmWord* words);
