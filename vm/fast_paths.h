// The fast paths of the decoded run: variable reads and stores, numbers of operands and room checks, each giving what the generic operations give.
//
// A fused statement runs only when it can prove, before it changes
// anything, that the instructions it stands for would meet no error and
// find what it finds: the variable a name reads (no field in its place), a
// number in it, a cell to store into, room on the value stack and wherever
// the generic path would take memory. Each test here is free of side
// effects; whatever it cannot prove is left to the plain instructions.
#pragma once
#include <cstdint>

#include "base/arena.h"
#include "vm/number_rules.h"
#include "vm/reference_access.h"
#include "vm/stored_value.h"
#include "vm/value.h"
#include "vm/value_register.h"
#include "vm/value_stack.h"
#include "vm/variable_store.h"

// Helpers of the decoded run's handlers, which are one function: inlined
// whatever its size.
#define FAST_INLINE [[gnu::always_inline]] inline

// Room for `items` more items on the value stack, and as many free ones
// in the pool. The decoded run opens the stack before its first entry.
FAST_INLINE bool fast_stack_room(int items) {
  const ValueStackCore* s = rpnCore;
  return s->height + items <= kStackItems && s->freeCount >= items;
}

// A free item pushed where fast_stack_room has found room for it: what
// rpn_newitem does, without its checks. The caller gives it its kind.
FAST_INLINE StackItem* fast_free_item() { return rpnCore->freeItems[--rpnCore->freeCount]; }
FAST_INLINE void fast_push(StackItem* item) { rpnCore->stack[rpnCore->height++] = item; }
FAST_INLINE StackItem* fast_push_item() {
  StackItem* item = fast_free_item();
  fast_push(item);
  return item;
}

// The cell that a variable, "M->" or by-reference descriptor names, or null
// while the name has no value. The decoder has checked that the
// descriptor's symbol is a well-formed id.
FAST_INLINE StoredValue* fast_named_cell(const uint8_t* reference) {
  uint32_t index = vi_u32(reference) / kSymbolStep;
  if (index > varCore.used) return nullptr;
  const SymbolEntry& e = varCore.entries[index];
  return e.name != nullptr && e.cell >= 0 ? &varCore.cells[e.cell].value : nullptr;
}

// Whether a plain name reads its memory variable first-hand: no field can
// be found in its place, as memory variables come first, or no table is
// open in the current work area. Only code outside the decoded run changes
// that, so the answer is kept until the run next calls out (or is entered).
extern uint32_t fastCallsOut;
bool fast_names_first_hand_now();
FAST_INLINE bool fast_names_first_hand() {
  static uint32_t takenAt = ~0u;
  static bool firstHand = false;
  if (takenAt != fastCallsOut) {
    firstHand = fast_names_first_hand_now();
    takenAt = fastCallsOut;
  }
  return firstHand;
}
// Code outside the decoded run is about to run, or has run.
FAST_INLINE void fast_calling_out() {
  ++fastCallsOut;
  ++varEpoch;
}

// Whether a read through a descriptor of the tag finds the named memory
// variable when it has one: an "M->" name always, a plain or by-reference
// name when no field can come first.
FAST_INLINE bool fast_reads_variable(uint8_t tag) { return fast_names_first_hand() || tag == kTagMemvar; }

// The memory variable that a read of a decoder-checked variable, "M->" or
// by-reference descriptor finds, when nothing else can be found in its
// place; null when the generic read must decide.
FAST_INLINE StoredValue* fast_read_named(const uint8_t* reference) {
  StoredValue* v = fast_named_cell(reference);
  return v != nullptr && fast_reads_variable(reference[0]) ? v : nullptr;
}

// The same for any descriptor: null for every other kind.
FAST_INLINE StoredValue* fast_read_cell(const uint8_t* reference) {
  uint8_t tag = reference[0];
  if (tag != kTagVariable && tag != kTagByRef && tag != kTagMemvar) return nullptr;
  VarCell* cell = var_symvalue(vi_u32(reference));
  return cell != nullptr && fast_reads_variable(tag) ? &cell->value : nullptr;
}

// A value that holds nothing to keep or release: storing a plain value
// over it only clears it (sv_retype).
FAST_INLINE bool fast_plain_type(uint8_t type) {
  constexpr uint32_t kHolding = 1u << kTagText | 1u << kTagBinary | 1u << kTagNull | 1u << kTypeArray;
  return type >= 32 || ((kHolding >> type) & 1) == 0;
}

// The cell an assignment to a decoder-checked descriptor writes when it
// only retypes a plain value in place; null otherwise (a new cell, a held
// buffer, an array).
FAST_INLINE StoredValue* fast_store_named(const uint8_t* reference) {
  StoredValue* v = fast_named_cell(reference);
  return v != nullptr && fast_plain_type(v->type) ? v : nullptr;
}

// The same for any descriptor: null for every other kind.
FAST_INLINE StoredValue* fast_store_cell(const uint8_t* reference) {
  uint8_t tag = reference[0];
  if (tag != kTagVariable && tag != kTagByRef && tag != kTagMemvar) return nullptr;
  VarCell* cell = var_symvalue(vi_u32(reference));
  return cell != nullptr && fast_plain_type(cell->value.type) ? &cell->value : nullptr;
}

// The number a value holds, as a reference to it resolves; false for any
// other value (a NULL, an array, a text ...).
FAST_INLINE bool fast_cell_number(const StoredValue* v, ItemNumber* n) {
  if (v->length == kNullLength) return false;
  switch (v->type) {
    case kTagByte: *n = num_integer(v->byte); return true;
    case kTagWord: *n = num_integer(v->word); return true;
    case kTagDouble: *n = num_double(v->number); return true;
    default: return false;
  }
}

// Stores a number as an assignment does, the cell made current.
FAST_INLINE void fast_store_number(StoredValue* v, const ItemNumber& n, bool inTable) {
  if (n.form == kFormInteger) {
    sv_retype(v, kTagWord, 2, inTable);
    v->word = n.integer;
  } else {
    sv_retype(v, kTagDouble, 8, inTable);
    v->number = n.real;
  }
  value_reg().currentCell = v;
}

// The same over a plain value (fast_plain_type), which is only cleared.
FAST_INLINE void fast_store_number_plain(StoredValue* v, const ItemNumber& n) {
  if (n.form == kFormInteger) {
    sv_clear(v, kTagWord, 2);
    v->word = n.integer;
  } else {
    sv_clear(v, kTagDouble, 8);
    v->number = n.real;
  }
  value_reg().currentCell = v;
}

