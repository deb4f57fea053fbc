// Calls into extension libraries: XCALL, the extension trampoline and the call context.
#include "vm/extension_calls.h"

#include "vm/arg_stack.h"
#include "vm/extension_registry.h"
#include "vm/routine_table.h"
#include "vm/run_error.h"
#include "vm/stack_results.h"
#include "vm/value_stack.h"
#include "vm/xlib_object.h"

namespace {

// Runs a library function with its arguments in a call context and holds it to one result on the
// value stack. XCALL enters through xlib_stub, which stores the linked value, and xlib_stubcall,
// which resolves it; CALLV enters through xlib_vecall with the value among its words. Both paths
// meet in xlib_call.
inline constexpr int kErrLibrary = 221;

XlibCall* current = nullptr;
uint32_t remembered = 0;

}  // namespace

XlibCall* xlib_current() { return current; }

uint32_t api_argc() { return current != nullptr ? current->count : 0; }

void xlib_call(XlibObject* object, int32_t id, VmWord flags, const VmWord* args, const char* name) {
  XlibCall call{callflags_count(flags), flags, args, name, {}, {}};
  XlibCall* outer = current;
  current = &call;
  int height = rpn_height();
  object->call(id);
  // The outer context comes back, so a call nested in another library function leaves that one its
  // own arguments and copies.
  current = outer;
  int left = rpn_height() - height;
  if (left == 0) {
    stk_pushfalse();
  } else if (left > 1) {
    while (rpn_height() > height) rpn_pop();
    std::string text = std::string(name) + " left " + std::to_string(left) + " results";
    rt_error_text(kErrLibrary, text.c_str());
  }
}

VmRoutine xlib_stub(uint32_t value) {
  remembered = value;
  return xlib_stubcall;
}

VmWord xlib_stubcall(const VmWord* words) {
  // Resolved before the library runs, since an XCALL made inside it overwrites the remembered
  // value.
  XlibFunction f = xlib_function(remembered);
  xlib_call(f.object, f.id, words[0], words + 1, f.name);
  return 0;
}

uint32_t xlib_trampoline() {
  uint32_t index = rtn_register(xlib_vecall);
  if (index == UINT32_MAX) rt_error(kErrInternal);
  return index;
}

VmWord xlib_vecall(const VmWord* words) {
  vecall_push(reinterpret_cast<VmWord*>(words[0]));
  XlibFunction f = xlib_function(uint32_t(words[1]));
  xlib_call(f.object, f.id, words[2], words + 3, f.name);
  vstk_pop(8);
  return vecall_pop();
}
