// The value-stack operations of compiled expressions: constant loads, argument moves and the logical test.
//
// The interpreter runs them directly from their instruction codes; the
// routine-table forms take their operand as the first word.
#pragma once
#include <cstdint>

#include "vm/call_convention.h"
#include "vm/value.h"

void ldi_op(uint32_t operand);           // the low 16 bits, integer form
void ldf_op(const uint8_t* constant);    // a double constant
void ldl_op(uint8_t value);
void ldc_op(const uint8_t* constant);    // a tag-4 text, borrowed
void ldcx_op(const uint8_t* constant);   // a tag-5 text, borrowed
void ldd_op(const uint8_t* constant);
void ldv_op(const uint8_t* constant);    // a reference, unresolved
void ldn_op();
void ldnl_op();
void ldcb_op(const uint8_t* constant);

// Moves the top item to the call's argument words: the word to push.
VmWord tostk_op();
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
