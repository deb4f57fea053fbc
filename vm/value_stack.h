// The value stack: 50 pooled stack items, the temporary-item list and the temporary-constant area.
//
// Expressions are evaluated on this stack and built-ins leave their one
// result on it. The cells are fixed and reused, the cell freed last first, so
// nothing is allocated per value. Items handed to a called routine as
// arguments wait on the temporary-item list until the call has returned.
// Reference descriptors that must outlive their place in compiled code are
// copied into the 300-byte temporary-constant area. All of it lives in the
// arena.
#pragma once
#include <cstdint>

#include "vm/value.h"

inline constexpr int kStackItems = 50;
inline constexpr int kTempItems = 50;
inline constexpr uint32_t kTempConstBytes = 300;
inline constexpr int kTempConstBlocks = 50;

// Resolution flags of rpn_resolve.
inline constexpr uint8_t kResolveStore = 0x20;   // the variable must exist; a field is refused
inline constexpr uint8_t kResolveHandle = 0x40;  // a text is copied under a string handle
inline constexpr uint8_t kResolveBorrow = 0x80;  // a text is borrowed from the variable

// The evaluator's numbered errors, raised as run-time errors.
enum RpnError {
  kRpnFull = 1,         // 103
  kRpnEmpty = 2,        // 104
  kRpnType = 3,         // 106
  kRpnNotVariable = 4,  // 107
  kRpnNotMemvar = 5,    // 108
  kRpnTooLong = 6,      // 109
  kRpnNoTempConst = 7,  // 110
  kRpnNoBlock = 99,     // 105
};
[[noreturn]] void rpn_error(int n);

// Takes the stack's tables from the arena (error 97 when it cannot) and resets them.
void rpn_open();
void rpn_close();
// Every item free, the stack and the temporary-item list empty, the
// temporary-constant area one free block.
void rpn_reset();

// The item pool and the stack proper, visible here so that the accessors
// every instruction uses compile inline; the rest of the state stays in
// value_stack.cpp.
struct ValueStackCore {
  StackItem pool[kStackItems];
  // The free items of the pool, the last freed on top.
  StackItem* freeItems[kStackItems];
  int freeCount;
  StackItem* stack[kStackItems];
  int height;
  // The temporary-item list; an emptied entry is null.
  StackItem* temps[kTempItems];
  int tempCount;
  // The temporary-constant area is one free block: nothing of it is in use.
  bool tmpconstEmpty;
};
// Null until rpn_open; the accessors open the stack on first use.
extern ValueStackCore* rpnCore;

inline ValueStackCore& rpn_core() {
  if (rpnCore == nullptr) rpn_open();
  return *rpnCore;
}

// A free item, the one freed last (after a reset, the pool in order); none: 103.
inline StackItem* item_alloc() {
  ValueStackCore& s = rpn_core();
  if (s.freeCount == 0) rpn_error(kRpnFull);
  StackItem* item = s.freeItems[--s.freeCount];
  item->kind = kItemNil;
  return item;
}

// Releases what an item owns: an owned text's or a binary's string handle,
// a temporary descriptor.
void item_release(StackItem* item);

// Gives an item that owns nothing back: a pool item is freed last.
inline void item_give_back(StackItem* item) {
  item->kind = kItemFree;
  ValueStackCore& s = rpn_core();
  if (item >= s.pool && item < s.pool + kStackItems) s.freeItems[s.freeCount++] = item;
}

// Releases what the item owns and gives a pool item back, freed last.
inline void item_free(StackItem* item) {
  if (item == nullptr || item->kind == kItemFree) return;
  if (item->kind == kItemText || item->kind == kItemBinary || item->kind == kItemReference) item_release(item);
  item_give_back(item);
}

// item_alloc, pushed; a full stack raises 103.
inline StackItem* rpn_newitem() {
  ValueStackCore& s = rpn_core();
  if (s.height >= kStackItems) rpn_error(kRpnFull);
  StackItem* item = item_alloc();
  s.stack[s.height++] = item;
  return item;
}

// Pushes an item that is already taken; a full stack raises 103.
inline void rpn_pushitem(StackItem* item) {
  ValueStackCore& s = rpn_core();
  if (s.height >= kStackItems) rpn_error(kRpnFull);
  s.stack[s.height++] = item;
}

// The top item; an empty stack raises 104.
inline StackItem* rpn_top() {
  ValueStackCore& s = rpn_core();
  if (s.height == 0) rpn_error(kRpnEmpty);
  return s.stack[s.height - 1];
}

// Removes the top item from the stack without freeing it; empty: 104.
inline StackItem* rpn_popitem() {
  ValueStackCore& s = rpn_core();
  if (s.height == 0) rpn_error(kRpnEmpty);
  return s.stack[--s.height];
}

// Removes and frees the top item; empty: 104.
inline void rpn_pop() { item_free(rpn_popitem()); }

inline int rpn_height() { return rpn_core().height; }

// The item at a height (0 the bottom), null past the top.
inline StackItem* rpn_at(int index) {
  ValueStackCore& s = rpn_core();
  return index >= 0 && index < s.height ? s.stack[index] : nullptr;
}

// Appends to the temporary-item list; 50 entries in use: 103.
inline void tmpitem_push(StackItem* item) {
  ValueStackCore& s = rpn_core();
  if (s.tempCount >= kTempItems) rpn_error(kRpnFull);
  s.temps[s.tempCount++] = item;
}
// Frees the last n entries that are not empty; fewer than n entries: 104.
inline void tmpitem_pop(int n) {
  ValueStackCore& s = rpn_core();
  if (n > s.tempCount) rpn_error(kRpnEmpty);
  for (int i = 0; i < n; ++i) {
    StackItem* item = s.temps[--s.tempCount];
    if (item != nullptr) item_free(item);
  }
}
// Empties the topmost entry holding the item.
inline void tmpitem_forget(StackItem* item) {
  ValueStackCore& s = rpn_core();
  for (int i = s.tempCount - 1; i >= 0; --i) {
    if (s.temps[i] == item) {
      s.temps[i] = nullptr;
      return;
    }
  }
}
int tmpitem_count();
// The entry at a position of the list (0 the oldest); null for an emptied
// entry or past the end.
StackItem* tmpitem_at(int index);

// First fit in the temporary-constant area; the offset, or -1.
int32_t tmpconst_alloc(uint32_t length);
// Whether tmpconst_alloc(length) would succeed now; nothing changes.
bool tmpconst_fits_scan(uint32_t length);
inline bool tmpconst_fits(uint32_t length) {
  if (rpnCore != nullptr && rpnCore->tmpconstEmpty) return length <= kTempConstBytes;
  return tmpconst_fits_scan(length);
}
// An offset that starts no block in use raises evaluator error 99.
void tmpconst_free(int32_t offset);
uint8_t* tmpconst_base();
// Blocks of the area, for tests: count, and the in-use flag, offset and size of one.
int tmpconst_blockcount();
void tmpconst_block(int i, uint8_t* used, uint32_t* offset, uint32_t* size);

// The size of a reference descriptor by its tag: fields, variables, "M->" names,
// by-reference arguments and array elements; 0 for any other tag.
uint32_t descriptor_size(const uint8_t* descriptor);

// Turns a reference item into the value it names, in place: a reference to
// a variable without value is run-time error 7; a variable holding an array
// leaves the item a reference.
void rpn_resolve(StackItem* item, uint8_t flags);
// Exchanges the two top items; fewer than two: evaluator error 2.
void rpn_swap();
// Makes the top item independent of the place its value came from.
void rpn_topown();

// The characters of a text value (tags 4 and 5, or a stack item holding a
// text); false for anything else.
bool value_text(const uint8_t* value, const char** chars, uint32_t* length);
