// XlibObject: the object an extension library exports, through which the runtime finds and calls its functions.
//
// An extension library exports one data symbol, "Oedll" (or "_Oedll"), an
// object of a class derived from XlibObject; a driver's function library is
// such an object too, reached through WeldDriver::funcLibrary. The runtime
// writes `paramApi` (and `module`) before it calls `init`, asks `lookup` for
// the names that no module and no built-in defines, runs a function with
// `call` and calls `term` when it releases the library. The runtime never
// constructs, copies or destroys the object.
//
// This header is shared by the runtime and the libraries and holds nothing
// of the runtime: the operations are virtual, in slot order, and neither
// side lets an exception cross them.
#pragma once
#include <cstddef>

class ParamApi;

class XlibObject {
 public:
  virtual void init() noexcept = 0;                      // 0
  virtual void term() noexcept = 0;                      // 1
  // The function id of an upper-case routine name, from 0 up, or -1.
  virtual int lookup(const char* name) noexcept = 0;     // 2
  // Runs function `id` with the arguments the ParamApi shows.
  virtual void call(int id) noexcept = 0;                // 3

  // Written by the runtime before init.
  ParamApi* paramApi = nullptr;
  // The library's handle, written by the runtime; null for a driver's
  // function library.
  void* module = nullptr;

 protected:
  ~XlibObject() = default;
};

// The names an extension library may export its object under, the first found wins.
inline constexpr const char* kXlibEntry = "Oedll";
inline constexpr const char* kXlibEntryAlternate = "_Oedll";

// The one symbol a library makes visible: its exported object is defined
// as `extern "C" { ZEP_LIBRARY_ENTRY MyLibrary Oedll; }`.
#define ZEP_LIBRARY_ENTRY __attribute__((visibility("default")))

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(XlibObject, paramApi) == sizeof(void*), "paramApi follows the operations table");
static_assert(offsetof(XlibObject, module) == 2 * sizeof(void*), "module follows paramApi");
static_assert(sizeof(XlibObject) == 3 * sizeof(void*), "an XlibObject holds its table and two pointers");
#pragma GCC diagnostic pop
