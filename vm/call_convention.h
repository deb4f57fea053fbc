// The built-in calling convention: argument words, routine handlers and the CallFlags word.
//
// Compiled code calls every routine, built-in or compiled, the same way: it
// pushes words on the argument stack and calls the routine, which receives a
// pointer to the topmost word; words[0] is the last word pushed, words[1] the
// one below it, and so on. A word is an argument pointer (a ValueItem), an
// immediate value or the CallFlags word. Words are pointer-sized; immediates
// are sign-extended from 32 bits, so the absent clause -1 keeps all bits set.
#pragma once
#include <cstdint>

using VmWord = intptr_t;

// Every routine handler has this one form. The result word matters only to
// the few routines whose callers use it (argument moves, trampolines).
using VmRoutine = VmWord (*)(const VmWord* words);

// An argument or clause the program left out.
inline constexpr VmWord kAbsent = -1;

// CallFlags: the low byte is the number of arguments; bit 8+i set means that
// argument i+1 is an immediate integer rather than a ValueItem pointer.
inline constexpr uint32_t callflags_count(VmWord flags) { return uint32_t(flags) & 0xFF; }
inline constexpr bool callflags_immediate(VmWord flags, uint32_t i) {
  return i < 24 && ((uint32_t(flags) >> (8 + i)) & 1) != 0;
}

// The CallFlags word of the same call without its first argument: the count
// one less, the immediate marks of the arguments after it moved down.
inline constexpr VmWord callflags_without_first(VmWord flags) {
  uint32_t f = uint32_t(flags);
  uint32_t count = (f & 0xFF) - 1;
  return VmWord((f >> 9) << 8 | (count & 0xFF));
}

// The ValueItem an argument word points at; null for an absent argument.
inline const uint8_t* word_item(VmWord word) {
  return word == kAbsent ? nullptr : reinterpret_cast<const uint8_t*>(word);
}
inline VmWord item_word(const void* item) { return reinterpret_cast<VmWord>(item); }
