// Procedure frames: entering and leaving levels, PCOUNT, RETURN and WIPEVAR.
#include "vm/proc_frames.h"

#include "base/text.h"
#include "vm/operand_access.h"
#include "vm/run_error.h"
#include "vm/run_state.h"
#include "vm/stack_results.h"
#include "vm/variable_scopes.h"
#include "vm/variable_store.h"

namespace {

// Keeps the stack of call levels in framesCore and sees that a level leaves a result on the value
// stack. kvn_return and retu push a value and set the returned flag; frame_close pushes .F. when
// it finds the flag clear, then restores the caller's name. Each close undoes one frame_open, so
// the two must pair.
ProcFrame* current() { return framesCore.depth > 0 ? &framesCore.frames[framesCore.depth - 1] : nullptr; }

}  // namespace

FramesCore framesCore;

void frame_reset() { framesCore = FramesCore(); }

void frame_overflow() { rt_error_text(kErrInternal, "Phase Overflow"); }

const char* frame_close() {
  if (framesCore.depth == 0) rt_error_text(kErrInternal, "CLOSE_FASE");
  // This runs while depth still counts the level being left, the one that owns the variables to
  // drop; the decrement follows.
  scope_close();
  const char* caller = framesCore.frames[--framesCore.depth].callerName;
  if (!framesCore.returned) stk_pushfalse();
  // Without this, a RETURN in the callee would count for the caller too, which could then end
  // without its .F.
  framesCore.returned = false;
  vm_set_procname(caller);
  return caller;
}

const ProcFrame* frame_at(int level) {
  return level >= 1 && level <= framesCore.depth ? &framesCore.frames[level - 1] : nullptr;
}

void frame_setdata(const uint8_t* data) {
  if (current() != nullptr) current()->data = data;
}

const uint8_t* frame_data() { return current() != nullptr ? current()->data : nullptr; }

VmWord open_fase(const VmWord* words) {
  frame_open(reinterpret_cast<const char*>(words[0]), reinterpret_cast<const VmWord*>(words[1]));
  return 0;
}

VmWord close_fase(const VmWord*) { return item_word(frame_close()); }

VmWord kvn_return(const VmWord* words) {
  const uint8_t* value = word_item(words[0]);
  if (value != nullptr)
    stk_pushval(value);
  else
    stk_pushfalse();
  frame_setreturned();
  return 0;
}

VmWord retu(const VmWord* words) {
  if (callflags_count(words[0]) >= 1)
    stk_pushval(word_item(words[1]));
  else
    stk_pushfalse();
  frame_setreturned();
  return 0;
}

VmWord pcount(const VmWord*) {
  stk_pushint(uint16_t(frame_argcount()));
  return 0;
}

VmWord wipevar(const VmWord* words) {
  if (callflags_count(words[0]) != 1) rt_error(kErrParamCount);
  uint32_t length = 0;
  const char* text = prm_getstr(word_item(words[1]), &length);
  char name[kNameLength + 1];
  uint32_t n = length < kNameLength ? length : kNameLength;
  // A longer name is cut to kNameLength characters; upper-casing changes only this copy.
  for (uint32_t i = 0; i < n; ++i) name[i] = text[i];
  name[n] = 0;
  mem_upper(name, n);
  int32_t id = var_find(name);
  if (id >= 0) {
    // The variable goes with its name.
    SymbolEntry* e = var_entry(uint32_t(id));
    // A negative cell index means there is no cell to free.
    if (e->cell >= 0) cell_free(e->cell);
    var_wipe(uint32_t(id));
  }
  // An unknown name is no error: .F. is the result either way.
  stk_pushfalse();
  return 0;
}
