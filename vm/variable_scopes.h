// Variable scopes: owner levels, hiding (PRIVATE save stack), aliases of by-reference parameters (RENVAR stack) and the end of a level.
//
// A PRIVATE declaration, a parameter and a LOCAL of a recursive call hide a
// variable of the same name that another level made: the cell is set aside
// on the PRIVATE save stack and comes back when the hiding level returns. A
// parameter that receives a variable by reference borrows the caller's cell
// for its own name; the RENVAR stack remembers to give it back. Both stacks
// are undone in the reverse order of their entries when a level ends, so a
// name that was first aliased and then hidden again ends as it began.
#pragma once
#include <cstdint>

#include "vm/proc_frames.h"
#include "vm/value_register.h"
#include "vm/variable_store.h"

inline constexpr int kPrivateSaves = 170;
inline constexpr int kRenvars = 25;

// Takes both stacks from the arena, empty (error 97 when it cannot).
void scope_open();
void scope_close_all();

// When the id's variable is owned by another level than the current one:
// its cell is set aside for the current level and the name has no value;
// true. Otherwise false. The save stack full: run-time error 48.
bool var_hidesym(uint32_t id);
bool var_hide(const uint8_t* reference);
// One undo record. `order` counts all records of both stacks, so the end of
// a level can undo them newest first.
struct ScopeEntry {
  uint32_t id;
  int32_t cell;
  uint8_t level;
  uint32_t order;
};
// Both stacks, visible so that hiding a parameter's name compiles inline.
struct ScopeCore {
  ScopeEntry* saves = nullptr;
  int saveCount = 0;
  ScopeEntry* renvars = nullptr;
  int renvarCount = 0;
  uint32_t order = 0;
  uint32_t walk = 0;  // the next entry index of var_next
};
extern ScopeCore scopeCore;

[[noreturn]] void scope_saves_full();
// Sets the id's cell aside for the current level (48 when the stack is
// full); the caller takes the cell from the name.
inline void scope_save(uint32_t id, int32_t cell) {
  ScopeCore& s = scopeCore;
  if (s.saveCount >= kPrivateSaves) scope_saves_full();
  s.saves[s.saveCount++] = {id, cell, uint8_t(frame_depth()), ++s.order};
}
// var_hidecell for the id's entry.
[[gnu::always_inline]] inline StoredValue* scope_hide_cell(SymbolEntry* e, uint32_t id, uint8_t type,
                                                           int32_t length) {
  uint8_t level = uint8_t(frame_depth());
  if (VarCell* cell = var_cellat(e->cell); cell != nullptr) {
    if (cell->level == level) {
      sv_retype(&cell->value, type, length, true);
      value_reg().currentCell = &cell->value;
      return &cell->value;
    }
    scope_save(id, e->cell);
    e->cell = -1;
    ++varEpoch;
  }
  StoredValue* v = &cell_new(id, level, type, length)->value;
  value_reg().currentCell = v;
  return v;
}
// The same for a number, stored as its form asks (a 16-bit integer or a
// double), of an id that names an entry (var_entry finds it).
inline void var_hidenumber(uint32_t id, const ItemNumber& n) {
  SymbolEntry* e = &varCore.entries[id / kSymbolStep];
  if (n.form == kFormInteger)
    scope_hide_cell(e, id, kTagWord, 2)->word = n.integer;
  else
    scope_hide_cell(e, id, kTagDouble, 8)->number = n.real;
}

// Name reference a becomes an alias of variable reference b: a's own cell,
// when it has one, is set aside (48 when full); the alias is recorded for
// the current level (50 when full). The borrowed cell, or -1 (nothing done)
// when b's variable has no value.
int32_t var_alias(const uint8_t* a, const uint8_t* b);
// The owner level of the referenced variable's cell.
void var_setlevel(const uint8_t* reference, uint8_t level);
void var_setlevelsym(uint32_t id, uint8_t level);

// Leaving the current level: its aliases are given back and its hidden
// variables restored, newest first; then every cell the level owns is
// freed. Called before the frame is popped. A level without aliases of its
// own, as most are, restores its hidden variables in turn.
void scope_close_aliased(uint8_t level);
inline void scope_close() {
  ScopeCore& s = scopeCore;
  uint8_t level = uint8_t(frame_depth());
  if (s.renvarCount != 0 && s.renvars[s.renvarCount - 1].level >= level) {
    scope_close_aliased(level);
    return;
  }
  while (s.saveCount > 0 && s.saves[s.saveCount - 1].level >= level) {
    const ScopeEntry& e = s.saves[--s.saveCount];
    var_unhide(e.id, e.cell, level);
  }
  cell_free_level(level);
}
// Both stacks emptied and every cell freed; the names stay.
void var_clear_all();
// The name leaves the table (its cell freed first) unless it is hidden or
// aliased on one of the stacks.
void var_wipe(uint32_t id);

// Detaches every alias that borrows the cell (the cell is being freed).
void scope_unalias(int32_t cell);

// A walk over every name that has a value, in table order.
struct VarInfo {
  uint32_t id;
  const char* name;
  uint8_t level;
  uint8_t type;
  int32_t length;
};
bool var_first(VarInfo* info);
bool var_next(VarInfo* info);

// Entries in use.
int scope_saves();
inline int scope_renvars() { return scopeCore.renvarCount; }
