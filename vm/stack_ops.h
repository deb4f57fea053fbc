// The value-stack operations of compiled expressions: constant loads, argument moves and the logical test.
//
// The interpreter runs them directly from their instruction codes; the
// routine-table forms take their operand as the first word.
#pragma once
#include <cstdint>
#include <cstring>

#include "vm/call_convention.h"
#include "vm/value.h"
#include "vm/value_stack.h"

// The constant loads: each pushes one item. They run at nearly every
// instruction, so they compile inline.

// The low 16 bits, integer form.
inline void ldi_op(uint32_t operand) {
  StackItem* item = rpn_newitem();
  item->kind = kItemNumber;
  item->number = {kFormInteger, uint16_t(operand), 0};
}

// A double constant.
inline void ldf_op(const uint8_t* constant) {
  StackItem* item = rpn_newitem();
  item->kind = kItemNumber;
  item->number = {kFormDouble, 0, vi_double(constant)};
}

inline void ldl_op(uint8_t value) {
  StackItem* item = rpn_newitem();
  item->kind = kItemLogical;
  item->logical = value;
}

// A tag-4 text, borrowed.
inline void ldc_op(const uint8_t* constant) {
  if (vi_tag(constant) != kTagText) rpn_error(kRpnType);
  StackItem* item = rpn_newitem();
  char* chars = reinterpret_cast<char*>(const_cast<uint8_t*>(constant + 1));
  item->kind = kItemText;
  item->text = {0, uint32_t(std::strlen(chars)), -1, 0, chars};
}

// A tag-5 text, borrowed.
inline void ldcx_op(const uint8_t* constant) {
  if (vi_tag(constant) != kTagCounted) rpn_error(kRpnType);
  StackItem* item = rpn_newitem();
  item->kind = kItemText;
  item->text = {0, constant[1], -1, 0, reinterpret_cast<char*>(const_cast<uint8_t*>(constant + 2))};
}

inline void ldd_op(const uint8_t* constant) {
  StackItem* item = rpn_newitem();
  item->kind = kItemDate;
  std::memcpy(item->date, constant + 1, 8);
}

// A reference, unresolved.
inline void ldv_op(const uint8_t* constant) {
  StackItem* item = rpn_newitem();
  item->kind = kItemReference;
  item->ref = {constant, kRefUnresolved, 0, nullptr};
}

inline void ldn_op() { rpn_newitem()->kind = kItemNil; }

inline void ldnl_op() { rpn_newitem()->kind = kItemNull; }

inline void ldcb_op(const uint8_t* constant) {
  StackItem* item = rpn_newitem();
  item->kind = kItemBlock;
  item->slot = vi_u32(constant);
}

// Moves the top item to the call's argument words: the word to push. A
// reference is resolved by tostk_reference, once on the list.
VmWord tostk_reference(StackItem* item);
inline VmWord tostk_op() {
  StackItem* item = rpn_popitem();
  tmpitem_push(item);
  return item->kind != kItemReference ? item_word(item) : tostk_reference(item);
}
VmWord tostka_op();
VmWord tostkx_op();

// Pops a logical and sets the condition byte: .T. "equal", .F. "less";
// the X form leaves the logical on the stack.
void cmpt_op(bool keep);


// The type name of an item in error operands ("<CHR>", "<NUM>" ...).
const char* rpn_typename(const StackItem* item);
// Run-time error 28 with the operand "<type name> : '<what>'"; type names and
// the words are short, so the text stays well within its buffer.
[[noreturn]] void rpn_wrongtype(const char* typeName, const char* what);

// Routine-table forms.
VmWord ldi_kxrpn(const VmWord* words);
VmWord ldf_kxrpn(const VmWord* words);
VmWord ldl_kxrpn(const VmWord* words);
VmWord ldc_kxrpn(const VmWord* words);
VmWord ldcx_kxrpn(const VmWord* words);
VmWord ldd_kxrpn(const VmWord* words);
VmWord ldv_kxrpn(const VmWord* words);
VmWord ldp_kxrpn(const VmWord* words);
VmWord ldn_kxrpn(const VmWord* words);
VmWord ldnl_kxrpn(const VmWord* words);
VmWord ldcb_kxrpn(const VmWord* words);
VmWord tostk_kxrpn(const VmWord* words);
VmWord tostka_kxrpn(const VmWord* words);
VmWord tostkx_kxrpn(const VmWord* words);
VmWord popstk_kxrpn(const VmWord* words);
VmWord pop_kxrpn(const VmWord* words);
VmWord cmpt_kxrpn(const VmWord* words);
VmWord cmptx_kxrpn(const VmWord* words);
