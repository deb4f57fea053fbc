// Macros as values and names, the expansion of a macro variable's name, and EVALCOMP, EVALEXEC and EVALUATE.
#include "vm/macro_routines.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/arena.h"
#include "base/text.h"
#include "compiler/core/code_object.h"
#include "compiler/core/le_bytes.h"
#include "vm/assignment.h"
#include "vm/code_blocks.h"
#include "vm/code_check.h"
#include "vm/macro_compiler.h"
#include "vm/module_loader.h"
#include "vm/reference_store.h"
#include "vm/operand_access.h"
#include "vm/routine_linking.h"
#include "vm/routine_table.h"
#include "vm/run_error.h"
#include "vm/stack_ops.h"
#include "vm/stack_results.h"
#include "vm/text_expansion.h"
#include "vm/value.h"
#include "vm/value_stack.h"
#include "vm/variable_store.h"

namespace {

// Turns macro texts on the value stack into variable references or into code that is compiled and
// run, and gives programs the same compiler through the EVAL routines. name_parse decides between
// the two ways: a plain name becomes a symbol and needs no compile, while other text goes through
// compile_top and run_macro. The EVAL routines instead take texts as arguments and store a status
// in reference arguments. Much of the order here follows from the stack: a text must stay on top
// until it is compiled, and be popped before its code runs.
bool name_start(char c) { return (c >= 'A' && c <= 'Z') || c == '_'; }
bool name_char(char c) { return name_start(c) || (c >= '0' && c <= '9'); }

// The top item as a text of its own; a reference gives its value.
StackItem* top_text() {
  StackItem* top = rpn_top();
  if (top->kind == kItemReference) rpn_resolve(top, kResolveHandle);
  if (top->kind != kItemText) rt_error(kErrArgType, reinterpret_cast<const uint8_t*>(top));
  return top;
}

// Pushes a reference to the symbol, its descriptor copied off the stack frame.
void push_reference(uint8_t tag, uint32_t symbol) {
  uint8_t descriptor[5] = {tag};
  le_put32(descriptor + 1, symbol);
  ldv_op(descriptor);
  rpn_topown();
}

// Compiles the text, which stays on the stack until it is compiled; a
// failure is run-time error 120 with the compile error.
MacroObject compile_top() {
  StackItem* top = rpn_top();
  MacroObject m = mac_compile(top->text.chars, top->text.length);
  if (m.object == nullptr) mac_error(kErrMacro);
  // The compiler builds and checks the object as a routine; its first byte, the kind, becomes the
  // macro kind only afterwards. A failed compile does not get here, since mac_error does not
  // return.
  m.object[0] = kObjMacro;
  return m;
}

// The object lies in a string handle's buffer, so the buffer is released only after the run. The
// caller must not use the object afterwards.
void run_macro(const MacroObject& m) {
  cob_runonce(m.object);
  mac_release(m);
}

// The text argument as a string of its own: the value register changes with
// the next load.
std::string text_argument(VmWord word) {
  uint32_t length = 0;
  const char* chars = prm_getstr(word_item(word), &length);
  return std::string(chars, length);
}

void store_number(VmWord word, int number) {
  stk_pushnum(number);
  store_into_argument(word);
}

void store_text(VmWord word, const char* text) {
  stk_pushstr(text);
  store_into_argument(word);
}

// (CallFlags, text, @number, @text): the text compiled, the error number
// and text stored (0 and the empty text after success).
MacroObject compile_argument(const VmWord* words) {
  if (callflags_count(words[0]) != 3) rt_error(kErrParamCount);
  std::string text = text_argument(words[1]);
  MacroObject m = mac_compile(text.data(), uint32_t(text.size()));
  // Both outputs are stored after a failure as well as after success, before the caller tests for
  // a null object. A non-null object belongs to the caller, who must release it.
  store_number(words[2], mac_errnum());
  store_text(words[3], mac_errtext());
  return m;
}

// Whether every variable the object names exists; fields and names computed
// at run time are not checked.
bool variables_exist(const uint8_t* object) {
  // Follows the offsets in the header without bounds checks, so the object must have passed
  // code_verify. An object without a data section names no variables and passes.
  CodeObjectHeader h = obj_read_header(object);
  if (h.data_offset == kObjNone) return true;
  const uint8_t* code = object + kObjHeaderSize;
  const uint8_t* data = code + h.data_offset;
  const char* pool = reinterpret_cast<const char*>(code + h.pool_offset);
  for (uint32_t i = 0; i < h.varref_count; ++i) {
    const uint8_t* constant = data + le_get32(code + h.varref_offset + 4 * i);
    const char* name = pool + le_get32(constant + 1);
    if (constant[0] == kTagField || name[0] == '&') continue;
    int32_t id = var_find(name);
    // A name in the symbol table is not enough: the symbol must also have a value cell.
    if (id < 0 || var_symvalue(uint32_t(id)) == nullptr) return false;
  }
  return true;
}

}  // namespace

// Text such as " m->ab c" becomes "M->ABC": the prefix sets the memory-variable tag and at = 3,
// and the symbol looked up is "ABC". "A+B" stops at the "+" and "M->" has nothing after its
// prefix, so both come back with plain false. Test plain first, because the tag may already be set
// by a prefix and the symbol is still 0.
MacroName name_parse() {
  top_text();
  text_expand();
  // The top is fetched and checked again, since expansion may have replaced the text.
  StackItem* top = top_text();
  std::string name;
  for (uint32_t i = 0; i < top->text.length && name.size() < kMacroNameLength; ++i)
    if (top->text.chars[i] != ' ') name += char_upper(top->text.chars[i]);
  MacroName result;
  result.tag = kTagVariable;
  size_t at = 0;
  if (name.compare(0, 3, "M->") == 0) {
    at = 3;
    result.tag = kTagMemvar;
  } else if (name.compare(0, 2, "M.") == 0) {
    at = 2;
    result.tag = kTagMemvar;
  }
  if (at >= name.size() || !name_start(name[at])) return result;
  for (size_t i = at + 1; i < name.size(); ++i)
    if (!name_char(name[i])) return result;
  result.plain = true;
  result.symbol = var_lookupn(name.data() + at, uint32_t(name.size() - at));
  return result;
}

VmWord exec_kxmac(const VmWord*) {
  StackItem* marker = rpn_popitem();
  // The descriptor is copied because the marker is freed before its tag and symbol are used. A
  // marker that is no reference, or whose descriptor does not fit, gives tag 0; neither branch
  // below then runs and the text stays on the stack.
  uint8_t descriptor[6 + 4 * 255];
  uint8_t tag = 0;
  if (marker->kind == kItemReference) {
    tag = vi_tag(marker->ref.descriptor);
    uint32_t size = descriptor_size(marker->ref.descriptor);
    if (size > 0 && size <= sizeof descriptor) std::memcpy(descriptor, marker->ref.descriptor, size);
    else tag = 0;
  }
  item_free(marker);
  if (tag == kTagVariable) {
    MacroName name = name_parse();
    if (name.plain) {
      rpn_pop();
      push_reference(name.tag, name.symbol);
      return 0;
    }
    MacroObject m = compile_top();
    rpn_pop();
    run_macro(m);
  } else if (tag == kTagElement) {
    MacroName name = name_parse();
    if (!name.plain || name.tag != kTagVariable) rt_error(kErrParamType, reinterpret_cast<const uint8_t*>(rpn_top()));
    rpn_pop();
    // Only the symbol after the tag byte is replaced; the rest of the element's descriptor stays
    // as the marker gave it. A memory-variable prefix is refused here.
    le_put32(descriptor + 1, name.symbol);
    ldv_op(descriptor);
    rpn_topown();
  }
  return 0;
}

VmWord stnam_kxmac(const VmWord*) {
  // The reference arrives on top of the text, and name_parse needs the text on top.
  rpn_swap();
  MacroName name = name_parse();
  if (name.plain) {
    rpn_pop();
    if (name.tag != kTagVariable) rt_error(kErrParamType);
    StackItem* target = rpn_top();
    if (target->kind != kItemReference) rt_error(kErrParamType);
    // The "&" reference is a shared constant: the name goes into a copy.
    rpn_topown();
    le_put32(const_cast<uint8_t*>(target->ref.descriptor) + 1, name.symbol);
    return 0;
  }
  // These swaps bring up the reference for its check and then put the text back on top, where
  // compile_top reads it.
  rpn_swap();
  StackItem* target = rpn_top();
  if (target->kind != kItemReference || vi_tag(target->ref.descriptor) != kTagVariable) rt_error(kErrParamType);
  rpn_swap();
  MacroObject m = compile_top();
  // Text and reference both go before the run, so the item on top afterwards is the macro's
  // result, which must be a reference to serve as the target.
  rpn_pop();
  rpn_pop();
  run_macro(m);
  if (rpn_top()->kind != kItemReference) rt_error(kErrParamType, reinterpret_cast<const uint8_t*>(rpn_top()));
  return 0;
}

// The text is looked up as it stands, with no blanks dropped, no upper-casing and no prefix
// handling. The variable's value takes its place and must itself be a text.
VmWord expndmc_kxrpn(const VmWord*) {
  StackItem* top = top_text();
  uint32_t symbol = var_lookupn(top->text.chars, top->text.length);
  rpn_pop();
  push_reference(kTagVariable, symbol);
  top_text();
  return 0;
}

VmWord evalcomp(const VmWord* words) {
  MacroObject m = compile_argument(words);
  if (m.object == nullptr) {
    stk_pushstrn("", 0);
    return 0;
  }
  // The object's bytes are pushed as the result before their buffer is released.
  stk_pushstrn(reinterpret_cast<const char*>(m.object), m.size);
  mac_release(m);
  return 0;
}

VmWord evalexec(const VmWord* words) {
  if (callflags_count(words[0]) != 2) rt_error(kErrParamCount);
  std::string code = text_argument(words[1]);
  if (code.empty()) rt_error(kErrExpression, word_item(words[1]));
  uint8_t kind = uint8_t(code[0]);
  // The size is tested along with the kind byte, so a text shorter than an object header is
  // refused before code_verify sees it.
  bool object = code.size() >= kObjHeaderSize && kind >= kObjNativeBlock && kind <= kObjMacro;
  std::vector<uint8_t> bytes(code.begin(), code.end());
  // The code was linked when it was compiled, so it is checked against the routines and modules
  // present now. A negative module count is taken as 0.
  CodeLimits linked{0, true, rtn_callable_count(), uint32_t(std::max(ldr_count(), 0)), lnk_trampoline()};
  if (!object || !code_verify(bytes.data(), uint32_t(bytes.size()), linked, nullptr)) {
    store_number(words[2], kEvalNotCode);
    stk_pushfalse();
    return 0;
  }
  if (!variables_exist(bytes.data())) {
    store_number(words[2], kEvalNoVariable);
    stk_pushfalse();
    return 0;
  }
  // On this path the status argument is not written; only the two refusals above store a number
  // and push .F.
  cob_runonce(bytes.data());
  return 0;
}

// The stored number and text describe the compile alone, as they are written before the macro
// runs.
VmWord evaluate(const VmWord* words) {
  MacroObject m = compile_argument(words);
  if (m.object == nullptr) {
    stk_pushfalse();
    return 0;
  }
  run_macro(m);
  return 0;
}
