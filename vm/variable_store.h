// The variable store: the hashed table of variable names, the name pool and the table of value cells.
//
// Every memory variable of a run (PUBLIC, PRIVATE, LOCAL, STATIC, parameter)
// is a name of the symbol table and, while it has a value, a cell of the
// cell table. A symbol id is the entry's index times 8; entry 0 is never
// handed out, so id 0 (the place holder of a name computed at run time)
// names no variable. Names are upper case and at most 63 characters; a
// LOCAL variable is stored as "@", its procedure's name, ":" and its own
// name, a STATIC one the same way with "#" (the own name at most 63
// characters there too). Lookups by name go through the hash index;
// references carry the id, so access by reference is an index. Every cell
// records the procedure level that owns it. All of it lives in the arena.
#pragma once
#include <cstdint>

#include "vm/run_error.h"
#include "vm/stored_value.h"

inline constexpr uint32_t kVariables = 2000;
inline constexpr uint32_t kNameLength = 63;
// The procedure part of a LOCAL or STATIC name: the compiler's limit.
inline constexpr uint32_t kProcNameLength = 68;
// The longest stored name: kind, procedure, ":" and own name.
inline constexpr uint32_t kStoredNameLength = 1 + kProcNameLength + 1 + kNameLength;
inline constexpr uint32_t kSymbolStep = 8;
inline constexpr uint8_t kLevelFree = 255;
inline constexpr uint8_t kLevelPublic = 1;

inline constexpr char kLocalMark = '@';
inline constexpr char kStaticMark = '#';

struct VarCell {
  uint8_t level;    // owner procedure level; kLevelFree for a free cell
  int32_t owner;    // the entry whose variable the cell was made for
  StoredValue value;
  // The chain of the cells one level owns (or of the free cells), so that
  // the end of a level visits only its own cells: -1 ends it.
  int32_t prev;
  int32_t next;
};

struct SymbolEntry {
  char* name;    // in the name pool; null for a free entry
  int32_t cell;  // index in the cell table; -1 while the name has no value
};

// Takes every part from the arena for n variables: the symbol table and its
// hash index, the name pool of 7n bytes, the cell table, the string handles
// and text blocks, the scope stacks; and resets the procedure frames. Any
// part failing: run-time error 97. The first call sets the new-value default
// to logical .F..
void var_init(uint32_t n);
// Forgets every part (the arena is given back as a whole).
void var_done();

// The id of the upper-case name, entered when new: the own part of the name
// is cut to 63 characters. No free entry, or no room in the name pool:
// run-time error 94 "Use WipeVar()".
uint32_t var_lookup(const char* name);
// The text cut to 63 characters and upper-cased, then var_lookup.
uint32_t var_lookupn(const char* text, uint32_t length);
// The id of an upper-case name already entered, or -1; nothing is entered.
int32_t var_find(const char* name);
// Removes the name from the table and the pool (later names move down) and
// rebuilds the hash index (error 97 when it cannot). The caller has freed
// its cell.
void var_remove(uint32_t id);

// The symbol table and the cell table, visible so that the variable reads
// and stores of compiled code compile inline; the rest of the store stays in
// variable_store.cpp. Both tables are taken once when the store opens, so
// their addresses hold for the run.
struct VarStoreCore {
  SymbolEntry* entries = nullptr;  // capacity + 1; entry 0 is the lookup probe
  uint32_t used = 0;               // entries 1..used have been handed out
  VarCell* cells = nullptr;
  int32_t cellsUsed = 0;           // cells 0..cellsUsed-1 have been handed out
  int32_t cellCapacity = 0;        // cells the table holds
  // The newest cell each level owns: the heads of the chains through
  // VarCell::prev/next, -1 for none.
  int32_t levelHead[256];
  // The last freed cell: the head of the free cells' chain, which runs
  // through VarCell::next alone (a cell is only ever taken from its head).
  int32_t freeHead = -1;
};
extern VarStoreCore varCore;
// Counts every change of the cell an entry holds (and of the entries
// themselves): a cell found for an id stays the id's cell while the count
// stands. It never goes back, not even when the store opens again.
extern uint64_t varEpoch;

// The entry of an id, or null when the id names no entry.
inline SymbolEntry* var_entry(uint32_t id) {
  uint32_t index = id / kSymbolStep;
  if (id % kSymbolStep != 0 || index == 0 || index > varCore.used) return nullptr;
  SymbolEntry* e = &varCore.entries[index];
  return e->name != nullptr ? e : nullptr;
}
// The stored name ("" for an id that names none), and the own name (after
// the ":" of a LOCAL or STATIC name).
const char* var_symname(uint32_t id);
const char* var_ownname(uint32_t id);
// Entries handed out so far (the highest index in use).
uint32_t var_entries();

// The cell at an index of the cell table, or null.
inline VarCell* var_cellat(int32_t cell) {
  return cell >= 0 && cell < varCore.cellsUsed ? &varCore.cells[cell] : nullptr;
}
// The id's cell, or null while the name has no value.
inline VarCell* var_symvalue(uint32_t id) {
  const SymbolEntry* e = var_entry(id);
  return e != nullptr && e->cell >= 0 ? &varCore.cells[e->cell] : nullptr;
}
// Cells of the table handed out so far (the scan bound of level walks).
int32_t var_cellcount();
// A new cell for the id, owned by `level`, holding the empty value of the
// type and length; no free cell: error 97.
[[gnu::always_inline]] inline VarCell* cell_new(uint32_t id, uint8_t level, uint8_t type, int32_t length) {
  VarCell* cells = varCore.cells;
  int32_t c = varCore.freeHead;
  if (c >= 0)
    varCore.freeHead = cells[c].next;
  else if (varCore.cellsUsed < varCore.cellCapacity)
    c = varCore.cellsUsed++;
  else
    rt_error(kErrNoMemory);
  VarCell& cell = cells[c];
  int32_t head = varCore.levelHead[level];
  cell.level = level;
  cell.owner = int32_t(id / kSymbolStep);
  cell.prev = -1;
  cell.next = head;
  if (head >= 0) cells[head].prev = c;
  varCore.levelHead[level] = c;
  sv_init_quick(&cell.value, type, length, true);
  varCore.entries[id / kSymbolStep].cell = c;
  ++varEpoch;
  return &cell;
}
// Frees the cell's value and the cell; every name attached to it is
// detached.
void cell_free(int32_t cell);
// A live cell passes to another owner level.
void cell_setlevel(int32_t cell, uint8_t level);
// Frees every cell the level owns; most levels end with none of their own
// left.
void cell_free_level_cells(uint8_t level);
inline void cell_free_level(uint8_t level) {
  if (varCore.cells != nullptr && level != kLevelFree && varCore.levelHead[level] >= 0) cell_free_level_cells(level);
}

// The id's variable hidden as var_hidesym hides it, then made (or, when it
// was not hidden, retyped) for the current level as var_symcell makes it:
// what binding a parameter by value does before it stores the value.
StoredValue* var_hidecell(uint32_t id, uint8_t type, int32_t length);
// Restores a hidden cell as the level that hid it ends. When the name's
// present cell belongs to a lower level (it was made PUBLIC meanwhile), the
// present one stays and the hidden one is dropped, unless it is another
// name's variable that was borrowed.
void var_unhide(uint32_t id, int32_t saved, uint8_t level);

// Makes the referenced variable or element exist with the type and length
// and makes it the current cell: an element must exist (15 not an array,
// 102 wrong number of subscripts, 17 no such element); a field or array
// name reference is error 17, an inline name 28. A new cell belongs to the
// current procedure level; a NULL type makes a logical cell.
StoredValue* var_cell(const uint8_t* reference, uint8_t type, int32_t length);
// The same for the variable of a symbol id.
StoredValue* var_symcell(uint32_t id, uint8_t type, int32_t length);
// The element that an element reference names (errors as var_cell), or,
// with `wholeArray` and one subscript fewer than the dimensions, the array
// variable's own value.
StoredValue* var_element(const uint8_t* element, bool wholeArray);
// Frees the variable's cell and leaves the name without value; the id, or
// -1 when the reference names no entry.
int32_t var_free(const uint8_t* reference);

// True for the reference tags that carry a symbol id: 11 to 13, 15 and 17.
inline bool tag_has_symbol(uint8_t tag) {
  return tag == kTagField || tag == kTagVariable || tag == kTagMemvar || tag == kTagElement || tag == kTagByRef;
}
// The symbol id a reference names: tags 11 to 13, 15 and 17 carry it,
// names of tags 14 and 16 are looked up (not entered); -1 for none.
int32_t ref_symbol(const uint8_t* reference);

void var_setdefault(uint8_t type, int32_t length, uint8_t byte);
const NewValueDefault& var_default();

// The reference class of an argument: 12 for field, variable and
// by-reference tags, 13 for "M->", 14 for the array tags 14 and 15, the
// value's own tag for a stack item, else the item's tag.
uint8_t ref_class(const uint8_t* item);
// The size of a reference item: field 6; variable, "M->", inline name,
// by-reference and code block 5; element 6 + 4 per subscript; any other tag:
// run-time error 28.
uint32_t ref_size(const uint8_t* reference);
