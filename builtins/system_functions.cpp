// GETENV, OS, NETNAME, MEMORY, PROGNAME, PROCNAME, PROCLINE, ISFUNC, STORE, READEXIT and the terminal routines.
#include "builtins/system_functions.h"

#include <cstring>
#include <string>

#include "base/arena.h"
#include "base/os_env.h"
#include "base/text.h"
#include "builtins/routine_args.h"
#include "compiler/core/prototypes.h"
#include "vm/assignment.h"
#include "vm/extension_registry.h"
#include "vm/line_info.h"
#include "vm/module_loader.h"
#include "vm/operand_access.h"
#include "vm/reference_parse.h"
#include "vm/routine_table.h"
#include "vm/run_state.h"
#include "vm/set_settings.h"
#include "vm/stack_ops.h"
#include "vm/stack_results.h"
#include "vm/stack_support.h"
#include "vm/value.h"
#include "vm/value_stack.h"

namespace {

constexpr const char* kPlatform = "WIN32";
// ISFUNC looks at this much of a name.
constexpr uint32_t kFunctionNameCut = 200;

VmWord push_empty() {
  stk_pushstrn("", 0);
  return 0;
}

std::string upper(std::string_view text) {
  std::string s(text);
  mem_upper(s.data(), s.size());
  return s;
}

// The value of a variable whose name holds no NUL byte, or null.
const char* env_value(const std::string& name) {
  return name.find('\0') == std::string::npos ? os::get_env(name.c_str()) : nullptr;
}

// The written name of a built-in function whose routine has another name
// (AT for _AT, DATE for _DATE): exactly, never as an abbreviation.
bool written_name(const std::string& name) {
  for (int row = 0; row < kProtoRows; ++row) {
    const char* written = proto_row(row).user_name;
    if (written != nullptr && name == written) return true;
  }
  return false;
}

}  // namespace

VmWord fn_getenv(const VmWord* words) {
  TextArg name = RoutineArgs::fixed(words, 1).text(1);
  std::string given(name.view());
  const char* value = env_value(upper(given));
  if (value == nullptr) value = env_value(given);
  stk_pushsz(value != nullptr ? value : "");
  return 0;
}

VmWord fn_os(const VmWord*) {
  stk_pushsz(kPlatform);
  return 0;
}

VmWord fn_netname(const VmWord*) { return push_empty(); }
VmWord fn_progname(const VmWord*) { return push_empty(); }

VmWord fn_memory_(const VmWord*) {
  stk_pushnum(double(arena_bigfree() / 1024));
  return 0;
}

VmWord fn_memory(const VmWord*) {
  stk_pushnum(double(arena_bigfree()));
  return 0;
}

VmWord fn_procname(const VmWord*) {
  const char* name = vm_procname();
  stk_pushsz(name != nullptr ? name : "");
  return 0;
}

VmWord fn_procline(const VmWord*) {
  stk_pushnum(double(linfo_current().line));
  return 0;
}

VmWord fn_isfunc(const VmWord* words) {
  TextArg text = RoutineArgs::fixed(words, 1).text(1);
  std::string_view view = text.view();
  std::string name = upper(view.substr(0, kFunctionNameCut));
  bool known = name.find('\0') == std::string::npos &&
               (rtn_find(name.c_str()) != nullptr || written_name(name) || ldr_find(name.c_str()) >= 0 ||
                xlib_findfunc(name.c_str()) >= 0);
  stk_pushlog(known);
  return 0;
}

VmWord fn_store(const VmWord* words) {
  RoutineArgs args = RoutineArgs::fixed(words, 2);
  TextArg name = args.text(2);
  uint8_t reference[kParsedReferenceSize];
  if (ref_parse(name.chars(), name.length(), reference) == 0 || vi_tag(reference) == kTagField) {
    stk_pushlog(0);
    return 0;
  }
  // The assignment of the language: the value below the variable, then
  // stored into it and taken off. A value left out is NIL, which no
  // variable takes.
  static const uint8_t kNil[] = {kTagNil};
  const uint8_t* value = args.item(1) != nullptr ? args.item(1) : kNil;
  if (vi_tag(value) == kTagPointer)
    stk_pushval(value);
  else
    rpn_push(value);
  ldv_op(reference);
  rpn_swap();
  assgnl_kxrpn(nullptr);
  rpn_pop();
  stk_pushlog(1);
  return 0;
}

VmWord fn_readexit(const VmWord* words) {
  RoutineArgs args = RoutineArgs::with_flags(words);
  SetSettings& s = set_settings();
  bool before = s.IsOn(kSetReadexit);
  // A logical constant arrives as an immediate; any other argument sets the
  // switch only when it is a logical.
  const uint8_t* argument = args.item(1);
  if (args.given(1) && (argument == nullptr || prm_get(argument, kMaskLogical) == 0))
    s.flags[kSetReadexit] = args.logical(1, before) ? 1 : 0;
  stk_pushlog(before);
  return 0;
}

VmWord fn_termlog(const VmWord*) { return push_empty(); }
VmWord fn_termname(const VmWord*) { return push_empty(); }

VmWord fn_termwrite(const VmWord*) {
  stk_pushfalse();
  return 0;
}
