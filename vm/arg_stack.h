// The argument stack: the words of calls, and the bridges that call routines by descriptor or word list.
//
// Compiled code pushes a call's words (argument pointers, immediates, the
// CallFlags word) and then calls a routine, which receives a pointer to the
// topmost word. The stack grows downward in memory, so that pointer reads
// the last word pushed first and the earlier ones after it; 25 words lie below
// the base and are never arguments, and further zeroed words beyond them let
// a routine read up to 90 words however few were pushed. The words stay until
// compiled code drops them. The stack lives in the arena.
#pragma once
#include <cstdint>

#include "vm/call_convention.h"

inline constexpr int kArgWords = 400;
inline constexpr int kArgBase = 25;
inline constexpr int kCallReturns = 50;

// Takes the stack from the arena (error 97 when it cannot) and resets it.
void vstk_open();
void vstk_close();
// Height back to the base, no call-return records.
void vstk_reset();

// Zeroed words past the base, so a routine may read its whole parameter
// block (up to 90 words, and the two a trampoline skips) at any height.
inline constexpr int kArgGuardWords = 100;

// One call-return record of the swap call mode.
struct CallReturn {
  uint8_t kind;  // 'P': a call from compiled code
  VmWord* slot;  // the calling interpreter's code-pointer variable
  VmWord result;
};

// The words and the height, and the call-return records, visible here so
// that the pushes and calls of compiled code compile inline.
struct ArgStackCore {
  // Word h of the stack (h = 0 the bottom) is words[kArgWords - 1 - h].
  VmWord words[kArgWords + kArgGuardWords];
  int height;
  CallReturn returns[kCallReturns];
  int returnCount;
};
// Null until vstk_open; the accessors open the stack on first use.
extern ArgStackCore* argCore;

inline ArgStackCore& vstk_core() {
  if (argCore == nullptr) vstk_open();
  return *argCore;
}

[[noreturn]] void vstk_overflow();
[[noreturn]] void vstk_underflow();

// At height 400: run-time error 2 "VStack Overflow".
inline void vstk_push(VmWord word) {
  ArgStackCore& s = vstk_core();
  if (s.height >= kArgWords) vstk_overflow();
  s.words[kArgWords - 1 - s.height] = word;
  ++s.height;
}
// Removes bytes / 4 words; more than lie above the base: run-time error 2
// "VStack Underflow".
inline void vstk_pop(uint32_t bytes) {
  ArgStackCore& s = vstk_core();
  int n = int(bytes / 4);
  if (n > s.height - kArgBase) vstk_underflow();
  s.height -= n;
}
inline int vstk_height() { return vstk_core().height; }
// Room for n more words (the stack open).
inline bool vstk_room(int n) { return argCore != nullptr && argCore->height + n <= kArgWords; }
// Pushes n words at once where vstk_room(n) holds; the new top, whose word
// 0 is the last of them.
inline VmWord* vstk_reserve(int n) {
  ArgStackCore& s = *argCore;
  s.height += n;
  return &s.words[kArgWords - s.height];
}
// The topmost word; the routine's view of its arguments.
inline const VmWord* vstk_top() {
  ArgStackCore& s = vstk_core();
  return &s.words[kArgWords - s.height];
}

// Calls the routine with the words on the stack.
inline VmWord vstk_call(VmRoutine routine) { return routine(vstk_top()); }

// Calls with `first` as the first word, then 5, 10, 15, 20 or 25 words of
// the list by the low byte of count.
VmWord call_argv(VmRoutine routine, VmWord count, VmWord first, const VmWord* words);
// Calls with the words of the list only.
VmWord api_callv(VmRoutine routine, VmWord count, const VmWord* words);
// (CallFlags, arguments..., descriptor): calls the routine that the
// descriptor after the counted arguments names, with the CallFlags word and
// the arguments; a descriptor that names no callable: run-time error 2
// "EXECFN".
VmWord call_desc(const VmWord* words);
// The routine a 5-byte call descriptor names ('D' a callable of the routine
// table, 'I' a loaded module routine); run-time error 2 "EXECFN" for any other.
VmRoutine desc_routine(const uint8_t* desc);

// The call-return records of the swap call mode: 50 at most ("VECALL
// OVERFLOW"), none to pop "VECALL UNDERFLOW" (run-time error 2).
[[noreturn]] void vecall_overflow();
[[noreturn]] void vecall_underflow();
inline void vecall_push(VmWord* codePointerSlot) {
  ArgStackCore& s = vstk_core();
  if (s.returnCount >= kCallReturns) vecall_overflow();
  s.returns[s.returnCount++] = {'P', codePointerSlot, 0};
}
// Routines never move while they run, so the caller's code pointer stays
// valid and popping the record is all there is to do.
inline VmWord vecall_pop() {
  ArgStackCore& s = vstk_core();
  if (s.returnCount == 0) vecall_underflow();
  return s.returns[--s.returnCount].result;
}
inline int vecall_height() { return vstk_core().returnCount; }
// Room for a call's n words and its call-return record (the stack open).
inline bool vstk_call_room(int n) {
  return argCore != nullptr && argCore->height + n <= kArgWords && argCore->returnCount < kCallReturns;
}

// Routine-table forms.
VmWord kxpsdvecall(const VmWord* words);
VmWord kxreavecall(const VmWord* words);
