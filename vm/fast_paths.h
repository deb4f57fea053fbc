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

// Room for `items` more items on the value stack, and as many free ones
// in the pool.
inline bool fast_stack_room(int items) {
  const ValueStackCore* s = rpnCore;
  return s != nullptr && s->height + items <= kStackItems && s->freeCount >= items;
}

// The cell that a variable, "M->" or by-reference descriptor names, or null
// while the name has no value.
inline StoredValue* fast_named_cell(const uint8_t* reference) {
  SymbolEntry* e = var_entry(vi_u32(reference));
  return e != nullptr && e->cell >= 0 ? &varCore.cells[e->cell].value : nullptr;
}

// The memory variable that a read of the reference finds, when nothing
// else can be found in its place: a plain name reads a field of the
// current work area first unless memory variables come first or no table
// is open there. Null when the generic read must decide.
inline StoredValue* fast_read_cell(const uint8_t* reference) {
  uint8_t tag = reference[0];
  if (tag != kTagVariable && tag != kTagByRef && tag != kTagMemvar) return nullptr;
  StoredValue* v = fast_named_cell(reference);
  if (v == nullptr || tag == kTagMemvar) return v;
  const FieldHooks& h = field_hooks();
  if (h.load == nullptr || (fieldNoCurrentTable != nullptr && fieldNoCurrentTable())) return v;
  return h.memvars_first == nullptr || h.memvars_first() ? v : nullptr;
}

// A value that holds nothing to keep or release: storing a plain value
// over it only clears it (sv_retype).
inline bool fast_plain_type(uint8_t type) {
  return type != kTagText && type != kTagBinary && type != kTagNull && type != kTypeArray;
}

// The cell an assignment to the descriptor writes when it only retypes a
// plain value in place; null otherwise (a new cell, a held buffer, an
// array, or no such name).
inline StoredValue* fast_store_cell(const uint8_t* reference) {
  uint8_t tag = reference[0];
  if (tag != kTagVariable && tag != kTagByRef && tag != kTagMemvar) return nullptr;
  StoredValue* v = fast_named_cell(reference);
  return v != nullptr && fast_plain_type(v->type) ? v : nullptr;
}

// The number a value holds, as a reference to it resolves; false for any
// other value (a NULL, an array, a text ...).
inline bool fast_cell_number(const StoredValue* v, ItemNumber* n) {
  if (v->length == kNullLength) return false;
  switch (v->type) {
    case kTagByte: *n = num_integer(v->byte); return true;
    case kTagWord: *n = num_integer(v->word); return true;
    case kTagDouble: *n = num_double(v->number); return true;
    default: return false;
  }
}

// Stores a number as an assignment does, the cell made current.
inline void fast_store_number(StoredValue* v, const ItemNumber& n, bool inTable) {
  if (n.form == kFormInteger) {
    sv_retype(v, kTagWord, 2, inTable);
    v->word = n.integer;
  } else {
    sv_retype(v, kTagDouble, 8, inTable);
    v->number = n.real;
  }
  value_reg().currentCell = v;
}

