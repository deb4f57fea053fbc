// Variable scopes: the PRIVATE save stack, the RENVAR stack, hiding, aliasing and the end of a level.
#include "vm/variable_scopes.h"

#include "base/arena.h"
#include "vm/proc_frames.h"
#include "vm/run_error.h"
#include "vm/variable_store.h"

namespace {

constexpr int kTooManyPrivates = 48;
constexpr int kTooManyRenvars = 50;

// The same object the header's inline functions use, so scope_save and push draw their order
// numbers from one counter.
ScopeCore& sc = scopeCore;

uint8_t current_level() { return uint8_t(frame_depth()); }

void push(ScopeEntry* stack, int* count, int capacity, int error, uint32_t id, int32_t cell) {
  if (*count >= capacity) rt_error(error);
  stack[(*count)++] = {id, cell, current_level(), ++sc.order};
}

// Giving back a borrowed cell: the alias name loses it.
void undo_alias(const ScopeEntry& r) {
  SymbolEntry* e = var_entry(r.id);
  if (e != nullptr && e->cell == r.cell) {
    e->cell = -1;
    ++varEpoch;
  }
}

void unhide(const ScopeEntry& s, uint8_t level) { var_unhide(s.id, s.cell, level); }

bool on_stack(const ScopeEntry* stack, int count, uint32_t id) {
  for (int i = 0; i < count; ++i)
    if (stack[i].id == id) return true;
  return false;
}

// Skips names without a cell, which includes hidden ones. The position is kept in the shared
// `sc.walk`, so only one walk can be under way at a time.
bool walk_from(uint32_t index, VarInfo* info) {
  for (uint32_t i = index; i <= var_entries(); ++i) {
    uint32_t id = i * kSymbolStep;
    VarCell* cell = var_symvalue(id);
    if (cell == nullptr) continue;
    *info = {id, var_symname(id), cell->level, cell->value.type, cell->value.length};
    sc.walk = i + 1;
    return true;
  }
  sc.walk = var_entries() + 1;
  return false;
}

}  // namespace

ScopeCore scopeCore;

void scope_open() {
  sc = ScopeCore();
  sc.saves = static_cast<ScopeEntry*>(vm_alloc(kPrivateSaves, sizeof(ScopeEntry)));
  sc.renvars = static_cast<ScopeEntry*>(vm_alloc(kRenvars, sizeof(ScopeEntry)));
  if (sc.saves == nullptr || sc.renvars == nullptr) rt_error(kErrNoMemory);
}

void scope_close_all() { sc = ScopeCore(); }

void scope_saves_full() { rt_error(kTooManyPrivates); }

// A cell the current level already owns is not hidden, so declaring a name twice in one level
// saves it once.
bool var_hidesym(uint32_t id) {
  SymbolEntry* e = var_entry(id);
  VarCell* cell = e != nullptr ? var_cellat(e->cell) : nullptr;
  if (cell == nullptr || cell->level == current_level()) return false;
  // Saved before the name is cleared: when the stack is full the error leaves the name with its
  // cell.
  scope_save(id, e->cell);
  e->cell = -1;
  ++varEpoch;
  return true;
}

bool var_hide(const uint8_t* reference) {
  int32_t id = ref_symbol(reference);
  return id >= 0 && var_hidesym(uint32_t(id));
}

int32_t var_alias(const uint8_t* a, const uint8_t* b) {
  int32_t aId = ref_symbol(a);
  int32_t bId = ref_symbol(b);
  SymbolEntry* alias = aId >= 0 ? var_entry(uint32_t(aId)) : nullptr;
  SymbolEntry* target = bId >= 0 ? var_entry(uint32_t(bId)) : nullptr;
  if (alias == nullptr || target == nullptr || target->cell < 0) return -1;
  // Read before the alias's own cell is set aside, since both references may name one variable.
  // Passing X (cell 7) to a parameter X saves 7, clears the name, then lends it 7 again.
  int32_t borrowed = target->cell;
  if (alias->cell >= 0) {
    scope_save(uint32_t(aId), alias->cell);
    alias->cell = -1;
  }
  push(sc.renvars, &sc.renvarCount, kRenvars, kTooManyRenvars, uint32_t(aId), borrowed);
  alias->cell = borrowed;
  ++varEpoch;
  return borrowed;
}

void var_setlevelsym(uint32_t id, uint8_t level) {
  SymbolEntry* e = var_entry(id);
  if (e != nullptr && e->cell >= 0) cell_setlevel(e->cell, level);
}

void var_setlevel(const uint8_t* reference, uint8_t level) {
  int32_t id = ref_symbol(reference);
  if (id >= 0) var_setlevelsym(uint32_t(id), level);
}

// The level's aliases stand above the lower levels' ones: with some, they
// and its hidden variables are undone in the order of their entries.
void scope_close_aliased(uint8_t level) {
  for (;;) {
    bool save = sc.saveCount > 0 && sc.saves[sc.saveCount - 1].level >= level;
    bool alias = sc.renvarCount > 0 && sc.renvars[sc.renvarCount - 1].level >= level;
    if (save && alias) {
      // Each stack is ordered in itself, so comparing the tops finds the newest record. In the X
      // example the alias must go first: restoring the save while X still holds cell 7 would make
      // var_unhide free the caller's variable.
      save = sc.saves[sc.saveCount - 1].order > sc.renvars[sc.renvarCount - 1].order;
      alias = !save;
    }
    if (save)
      unhide(sc.saves[--sc.saveCount], level);
    else if (alias)
      undo_alias(sc.renvars[--sc.renvarCount]);
    else
      break;
  }
  cell_free_level(level);
}

void var_clear_all() {
  sc.saveCount = 0;
  sc.renvarCount = 0;
  // Goes over the cells rather than the names, so hidden cells that no name points at are freed
  // too.
  for (int32_t c = 0; c < var_cellcount(); ++c) cell_free(c);
}

void var_wipe(uint32_t id) {
  if (var_entry(id) == nullptr) return;
  // The records hold ids, and var_lookup can hand a removed entry to another name, which would
  // then receive the hidden cell.
  if (on_stack(sc.saves, sc.saveCount, id) || on_stack(sc.renvars, sc.renvarCount, id)) return;
  VarCell* cell = var_symvalue(id);
  // var_remove only clears the entry, so the cell has to be freed while the name still leads to
  // it.
  if (cell != nullptr) cell_free(var_entry(id)->cell);
  var_remove(id);
}

// Tests each recorded name against the cell given here, through a makeshift record. The real
// records stay on the stack.
void scope_unalias(int32_t cell) {
  for (int i = 0; i < sc.renvarCount; ++i) undo_alias({sc.renvars[i].id, cell, 0, 0});
}

bool var_first(VarInfo* info) { return walk_from(1, info); }
bool var_next(VarInfo* info) { return walk_from(sc.walk, info); }

int scope_saves() { return sc.saveCount; }
