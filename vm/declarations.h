// The declaration commands: PARAMETERS, the parameters of code blocks, PRIVATE, PUBLIC, LOCAL, STATIC and STORE.
//
// The declarations receive (reference, initialiser) pairs: the reference of
// the variable (an element reference when dimensions are given) and the
// address of a run-once code object that computes the initial value, or the
// absent word. LOCAL and STATIC variables live in the store under the names
// "@" or "#", the procedure's name, ":" and their own name; a LOCAL of a
// procedure that is called again while it runs is hidden like a PRIVATE
// and comes back when the inner call returns.
#pragma once
#include <cstdint>

#include "vm/call_convention.h"
#include "vm/value_stack.h"
#include "vm/variable_scopes.h"
#include "vm/variable_store.h"

// How an initialiser runs: it leaves its value, self-contained, on top of the
// value stack. The code-block registry installs its own; until then the
// object runs in place with its own data area.
using RunOnce = void (*)(const uint8_t* object);
void decl_set_runonce(RunOnce run);

// Binds the current level's arguments to the n name references, taken in
// order (PARAMETERS) or from the last to the first (code-block parameters).
void bind_params(const VmWord* names, uint32_t n, bool lastFirst);
// Argument i of an argument block (its CallFlags word, then the words) when
// it is a number item passed by value, else null.
inline StackItem* param_number(const VmWord* block, uint32_t i) {
  if (callflags_immediate(block[0], i)) return nullptr;
  StackItem* item = as_stack_item(word_item(block[1 + i]));
  return item != nullptr && item->kind == kItemNumber ? item : nullptr;
}
// A parameter of symbol `id` (one that names an entry) bound to an argument
// that is a number item on the temporary list: the name hidden, its new
// variable holding the number, the item given back.
inline void param_bind_number(uint32_t id, StackItem* item) {
  tmpitem_forget(item);
  var_hidenumber(id, item->number);
  item_give_back(item);
}

// The declarations of one name; `init` is the initialiser or null.
void declare_private(const uint8_t* reference, const uint8_t* init);
void declare_public(const uint8_t* reference, const uint8_t* init);
void declare_local(const uint8_t* reference, const uint8_t* init);
void declare_static(const uint8_t* reference, const uint8_t* init);

// Routine-table forms: (CallFlags, references...) or (CallFlags, pairs...);
// CMD_STORE (CallFlags, value, references...).
VmWord cmd_param(const VmWord* words);
VmWord prm_codeb(const VmWord* words);
VmWord cmd_private(const VmWord* words);
VmWord cmd_public(const VmWord* words);
VmWord cmd_local(const VmWord* words);
VmWord cmd_static(const VmWord* words);
VmWord cmd_store(const VmWord* words);
