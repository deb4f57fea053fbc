// "&name" expansion inside a text: the text on top of the value stack takes the values of the text variables it names.
#pragma once
#include <cstdint>

#include "vm/call_convention.h"

// Replacements one text may take before the expansion is given up: a value
// that names itself would otherwise never end.
inline constexpr int kMaxExpansions = 1000;
// The error of an expansion that runs past that count or the text limit.
inline constexpr int kErrExpansion = 120;

// Expands the top item in place. A non-text is run-time error 4. At each "&"
// followed by a name (a letter or "_", then letters, digits and "_") that is
// a text variable with a value, the "&", the name and one "." right after
// it become the value, and the scan goes on at the same place, so a value
// holding "&name" is expanded too; any other "&" stays. Scans repeat until
// one replaces nothing.
void text_expand();

// The value of the text variable the name gives (upper-cased, cut to 63
// characters), or false when the name is no variable, has no value or
// holds something else. Nothing is entered in the name table: texts may
// hold any number of "&" words.
bool text_variable(const char* name, uint32_t length, const char** chars, uint32_t* valueLength);

// The routine-table form (KVN_EXPNDSTRMC and EXPNDSTRMC_KXRPN).
VmWord kvn_expndstrmc(const VmWord* words);
