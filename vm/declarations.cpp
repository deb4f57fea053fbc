// The declaration commands and the binding of parameters.
#include "vm/declarations.h"

#include <cstring>

#include "base/arena.h"
#include "compiler/core/code_object.h"
#include "compiler/core/le_bytes.h"
#include "vm/array_values.h"
#include "vm/assignment.h"
#include "vm/interpreter.h"
#include "vm/operand_access.h"
#include "vm/proc_frames.h"
#include "vm/routine_linking.h"
#include "vm/run_error.h"
#include "vm/run_state.h"
#include "vm/stack_ops.h"
#include "vm/stack_support.h"
#include "vm/value_register.h"
#include "vm/value_stack.h"
#include "vm/variable_scopes.h"
#include "vm/variable_store.h"

namespace {

// An initialiser with a data area of its own runs as a copy whose names are
// bound to their variables, so the code in the module keeps its name
// offsets for the next run (a recursive call runs it again).
void run_in_place(const uint8_t* object) {
  CodeObjectHeader h = obj_read_header(object);
  if (h.data_offset == kObjNone || h.varref_count == 0) {
    vm_runcode(object);
    rpn_topown();
    return;
  }
  uint32_t size = kObjHeaderSize + h.size;
  auto* copy = static_cast<uint8_t*>(vm_alloc(1, size));
  if (copy == nullptr) rt_error(kErrNoMemory);
  std::memcpy(copy, object, size);
  ldr_bindnames(copy);
  vm_runcode(copy);
  rpn_topown();
  arena_free(copy);
}

RunOnce runOnce = run_in_place;

// The longest reference descriptor: an element with 255 subscripts.
constexpr size_t kLongestReference = 6 + 4 * 255;

size_t reference_size(const uint8_t* reference) {
  return vi_tag(reference) == kTagElement ? 6 + 4u * reference[5] : 5;
}

// The symbol of a declared name; anything but a variable or element
// reference is a wrong argument.
uint32_t declared_symbol(const uint8_t* reference) {
  if (reference == nullptr) rt_error(kErrParamType);
  switch (vi_tag(reference)) {
    case kTagVariable:
    case kTagMemvar:
    case kTagByRef:
    case kTagElement:
      if (var_entry(vi_u32(reference)) == nullptr) rt_error(kErrUndefined, reference);
      return vi_u32(reference);
    default:
      rt_error(kErrParamType, reference);
  }
}

// The id of the procedure's own name for a LOCAL ("@") or STATIC ("#"):
// the mark, the current procedure's name, ":" and the variable's name. A
// name that already carries the mark is kept.
uint32_t procedure_symbol(char mark, uint32_t id) {
  const char* own = var_symname(id);
  if (own[0] == mark) return id;
  const char* proc = vm_procname() != nullptr ? vm_procname() : "";
  char name[kStoredNameLength + 1];
  size_t p = strnlen(proc, kProcNameLength);
  size_t o = strnlen(own, kNameLength);
  name[0] = mark;
  std::memcpy(name + 1, proc, p);
  name[1 + p] = ':';
  std::memcpy(name + 2 + p, own, o);
  name[2 + p + o] = 0;
  return var_lookup(name);
}

// The reference with another symbol, in `out`.
const uint8_t* renamed(const uint8_t* reference, uint32_t id, uint8_t* out) {
  std::memcpy(out, reference, reference_size(reference));
  le_put32(out + 1, id);
  return out;
}

void initialise(const uint8_t* reference, const uint8_t* init) {
  if (init == nullptr) return;
  ldv_op(reference);
  runOnce(init);
  assgnr_kxrpn(nullptr);
}

// A new variable for the id with the store's new-value default.
void make_default(uint32_t id) {
  StoredValue* v = var_symcell(id, kTagNil, 0);
  sv_setdefault(v, var_default(), true);
}

// The value in the register becomes the id's variable.
void store_loaded(uint32_t id, const ValueRegister& r) {
  switch (r.type) {
    case kTypeArray: {
      ArrayDesc* copy = arr_copy(r.currentCell->array);
      var_symcell(id, kTypeArray, int32_t(copy->count))->array = copy;
      return;
    }
    case kTagByte: var_symcell(id, kTagByte, 1)->byte = r.byte; return;
    case kTagWord: var_symcell(id, kTagWord, 2)->word = r.word; return;
    case kTagDouble: var_symcell(id, kTagDouble, 8)->number = r.number; return;
    case kTagNull: var_symcell(id, kTagNull, kNullLength); return;
    case kTagNil: var_symcell(id, kTagNil, 0); return;
    default: {
      StoredValue* v = var_symcell(id, r.type, r.length);
      if (r.length > 0) std::memmove(sv_data(v), r.data, size_t(r.length));
    }
  }
}

// One parameter name and its argument word.
void bind_one(const uint8_t* name, uint32_t index, VmWord flags, VmWord word) {
  uint32_t id = declared_symbol(name);
  if (callflags_immediate(flags, index)) {
    int32_t n = int32_t(word);
    if (n >= 0 && n <= 0xFFFF)
      var_hidecell(id, kTagWord, 2)->word = uint16_t(n);
    else
      var_hidecell(id, kTagDouble, 8)->number = n;
    return;
  }
  const uint8_t* arg = word_item(word);
  uint8_t tag = arg != nullptr ? vi_tag(arg) : uint8_t(kTagNil);
  switch (tag) {
    case kTagVariable:
    case kTagMemvar:
    case kTagByRef:
    case kTagArrayName:
    case kTagName:
      // By reference: the name borrows the caller's variable.
      if (tag != kTagArrayName && tag != kTagName && vi_u32(arg) == id) return;
      if (var_alias(name, arg) < 0) var_hidesym(id);
      return;
    case kTagStackItem:
      if (const StackItem* item = as_stack_item(arg); item->kind == kItemNumber) {
        param_bind_number(id, as_stack_item(arg));
        return;
      }
      [[fallthrough]];
    case kTagBlock: {
      uint8_t descriptor[5] = {kTagVariable};
      le_put32(descriptor + 1, id);
      var_hidesym(id);
      stk_assignto(arg, descriptor);
      return;
    }
    case kTagNull:
      var_hidesym(id);
      var_symcell(id, kTagNull, kNullLength);
      return;
    case kTagByte: case kTagWord: case kTagDouble: case kTagText: case kTagCounted:
    case kTagLogical: case kTagDate: case kTagPointer: case kTagNil: case kTagDateTime:
    case kTagField: case kTagElement: {
      // By value: a copy that belongs to this level. The value is loaded
      // before the name is hidden, as it may be the name's own element.
      prm_load(arg);
      ValueRegister loaded = value_reg();
      var_hidesym(id);
      store_loaded(id, loaded);
      return;
    }
    default:
      rt_error(kErrParamType, arg);
  }
}

template <void (*Declare)(const uint8_t*, const uint8_t*)>
VmWord declare_pairs(const VmWord* words) {
  uint32_t pairs = callflags_count(words[0]) / 2;
  for (uint32_t p = 0; p < pairs; ++p) Declare(word_item(words[1 + 2 * p]), word_item(words[2 + 2 * p]));
  return 0;
}

}  // namespace

void decl_set_runonce(RunOnce run) { runOnce = run != nullptr ? run : run_in_place; }

void bind_params(const VmWord* names, uint32_t n, bool lastFirst) {
  const VmWord* block = frame_args();
  uint32_t k = frame_argcount() < n ? frame_argcount() : n;
  for (uint32_t i = 0; i < n; ++i) {
    const uint8_t* name = word_item(names[lastFirst ? n - 1 - i : i]);
    if (i < k)
      bind_one(name, i, block[0], block[1 + i]);
    else
      var_hidesym(declared_symbol(name));
  }
}

void declare_private(const uint8_t* reference, const uint8_t* init) {
  uint32_t id = declared_symbol(reference);
  if (vi_tag(reference) == kTagElement) {
    var_hidesym(id);
    arr_declare(reference);
  } else if (var_hidesym(id)) {
    var_symcell(id, kTagNil, 0);
  }
  initialise(reference, init);
}

void declare_public(const uint8_t* reference, const uint8_t* init) {
  uint32_t id = declared_symbol(reference);
  if (vi_tag(reference) == kTagElement)
    arr_declare(reference);
  else if (var_symvalue(id) == nullptr)
    make_default(id);
  var_setlevelsym(id, kLevelPublic);
  initialise(reference, init);
}

void declare_local(const uint8_t* reference, const uint8_t* init) {
  uint8_t own[kLongestReference];
  uint32_t id = procedure_symbol(kLocalMark, declared_symbol(reference));
  const uint8_t* local = renamed(reference, id, own);
  // The same procedure running further up keeps its own variable.
  var_hidesym(id);
  if (vi_tag(local) == kTagElement)
    arr_declare(local);
  else
    var_symcell(id, kTagNil, 0);
  initialise(local, init);
}

void declare_static(const uint8_t* reference, const uint8_t* init) {
  uint8_t own[kLongestReference];
  uint32_t id = procedure_symbol(kStaticMark, declared_symbol(reference));
  if (var_symvalue(id) != nullptr) return;
  const uint8_t* local = renamed(reference, id, own);
  if (vi_tag(local) == kTagElement)
    arr_declare(local);
  else
    make_default(id);
  var_setlevelsym(id, kLevelPublic);
  initialise(local, init);
}

VmWord cmd_param(const VmWord* words) {
  bind_params(words + 1, callflags_count(words[0]), false);
  return 0;
}

VmWord prm_codeb(const VmWord* words) {
  bind_params(words + 1, callflags_count(words[0]), true);
  return 0;
}

VmWord cmd_private(const VmWord* words) { return declare_pairs<declare_private>(words); }
VmWord cmd_public(const VmWord* words) { return declare_pairs<declare_public>(words); }
VmWord cmd_local(const VmWord* words) { return declare_pairs<declare_local>(words); }
VmWord cmd_static(const VmWord* words) { return declare_pairs<declare_static>(words); }

VmWord cmd_store(const VmWord* words) {
  uint32_t count = callflags_count(words[0]);
  if (count == 0) return 0;
  rpn_push(word_item(words[1]));
  for (uint32_t i = 2; i <= count; ++i) {
    ldv_op(word_item(words[i]));
    rpn_swap();
    assgnl_kxrpn(nullptr);
  }
  rpn_pop();
  return 0;
}
