// Constant loads, argument moves and the logical test on the value stack.
#include "vm/stack_ops.h"

#include <cstring>
#include <vector>

#include "vm/interpreter.h"
#include "vm/run_error.h"
#include "vm/value_stack.h"

namespace {

const uint8_t* word_constant(VmWord word) { return reinterpret_cast<const uint8_t*>(word); }

}  // namespace

[[noreturn]] void rpn_wrongtype(const char* typeName, const char* what) {
  char text[64];
  size_t n = std::strlen(typeName);
  std::memcpy(text, typeName, n);
  std::memcpy(text + n, " : '", 4);
  n += 4;
  size_t w = std::strlen(what);
  std::memcpy(text + n, what, w);
  n += w;
  text[n++] = '\'';
  text[n] = 0;
  rt_error_text(kErrArgType, text);
}

VmWord tostk_reference(StackItem* item) {
  // A by-reference argument that this procedure received goes on as it came.
  if (vi_tag(item->ref.descriptor) == kTagByRef) return item_word(item->ref.descriptor);
  rpn_resolve(item, kResolveBorrow);
  // A variable holding an array goes as its reference.
  if (item->kind == kItemReference) return item_word(item->ref.descriptor);
  return item_word(item);
}

namespace {

// A reference whose descriptor lies in the temporary-constant area (an
// element with computed subscripts, a field bound to its area at run time)
// hands the called routine a copy of its own: the block goes back with the
// item, and the next argument of the same call, which may take that block,
// never changes what this one names. The copies last until the ring comes
// round again, long past the call (a procedure binds its parameters as it
// starts).
constexpr int kHandedCopies = 256;
int handedNext = 0;

// Made at the first copy and kept to the end of the process, which frees it:
// a run that hands none, and the end of every run, touch none of it.
std::vector<uint8_t>* handed_copies() {
  static std::vector<uint8_t>* copies = new std::vector<uint8_t>[kHandedCopies];
  return copies;
}

const uint8_t* handed_copy(const uint8_t* descriptor) {
  std::vector<uint8_t>& copy = handed_copies()[handedNext];
  handedNext = (handedNext + 1) % kHandedCopies;
  copy.assign(descriptor, descriptor + descriptor_size(descriptor));
  return copy.data();
}

}  // namespace

VmWord tostka_op() {
  StackItem* item = rpn_popitem();
  if (item->kind != kItemReference) {
    item_free(item);
    rpn_error(kRpnNotVariable);
  }
  const uint8_t* descriptor = item->ref.temporary ? handed_copy(item->ref.descriptor) : item->ref.descriptor;
  item_free(item);
  return item_word(descriptor);
}

VmWord tostkx_op() {
  StackItem* item = rpn_popitem();
  tmpitem_push(item);
  return item->kind == kItemReference ? item_word(item->ref.descriptor) : item_word(item);
}

void cmpt_op(bool keep) {
  StackItem* item = rpn_top();
  if (item->kind == kItemReference) rpn_resolve(item, kResolveBorrow);
  if (item->kind != kItemLogical) rpn_wrongtype(rpn_typename(item), "? LOG");
  vm_setcondition(item->logical ? kCondEqual : kCondLess);
  if (!keep) rpn_pop();
}

const char* rpn_typename(const StackItem* item) {
  switch (item->kind) {
    case kItemText: return "<CHR>";
    case kItemLogical: return "<LOG>";
    case kItemNumber: return "<NUM>";
    case kItemDate: return "<DAT>";
    case kItemPointer: return "<PTR>";
    case kItemReference: return "<VAR>";
    case kItemNil: return "<NIL>";
    case kItemNull: return "<NULL>";
    case kItemBlock: return "<CodeBlock>";
    case kItemDateTime: return "<DTIME>";
    case kItemBinary: return "<BIN>";
    default: return "<}";
  }
}

VmWord ldi_kxrpn(const VmWord* words) {
  ldi_op(uint32_t(words[0]));
  return 0;
}
VmWord ldf_kxrpn(const VmWord* words) {
  ldf_op(word_constant(words[0]));
  return 0;
}
VmWord ldl_kxrpn(const VmWord* words) {
  ldl_op(uint8_t(words[0]));
  return 0;
}
VmWord ldc_kxrpn(const VmWord* words) {
  ldc_op(word_constant(words[0]));
  return 0;
}
VmWord ldcx_kxrpn(const VmWord* words) {
  ldcx_op(word_constant(words[0]));
  return 0;
}
VmWord ldd_kxrpn(const VmWord* words) {
  ldd_op(word_constant(words[0]));
  return 0;
}
VmWord ldv_kxrpn(const VmWord* words) {
  ldv_op(word_constant(words[0]));
  return 0;
}
VmWord ldp_kxrpn(const VmWord*) { return 0; }
VmWord ldn_kxrpn(const VmWord*) {
  ldn_op();
  return 0;
}
VmWord ldnl_kxrpn(const VmWord*) {
  ldnl_op();
  return 0;
}
VmWord ldcb_kxrpn(const VmWord* words) {
  ldcb_op(word_constant(words[0]));
  return 0;
}
VmWord tostk_kxrpn(const VmWord*) { return tostk_op(); }
VmWord tostka_kxrpn(const VmWord*) { return tostka_op(); }
VmWord tostkx_kxrpn(const VmWord*) { return tostkx_op(); }
VmWord popstk_kxrpn(const VmWord* words) {
  tmpitem_pop(int(uint8_t(words[0])));
  return 0;
}
VmWord pop_kxrpn(const VmWord*) {
  rpn_pop();
  return 0;
}
VmWord cmpt_kxrpn(const VmWord*) {
  cmpt_op(false);
  return 0;
}
VmWord cmptx_kxrpn(const VmWord*) {
  cmpt_op(true);
  return 0;
}
