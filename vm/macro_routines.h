// The macro routines of compiled code and the EVAL family of texts: macros as values and as names, EVALCOMP, EVALEXEC and EVALUATE.
//
// A macro's text that is a plain variable name (blanks dropped, upper case,
// "M->" or "M." before it for a memory variable) names that variable;
// any other text is an expression, compiled at run time and run once.
// Macros inside the text are expanded first.
#pragma once
#include <cstdint>

#include "vm/call_convention.h"

inline constexpr int kErrExpression = 101;
// The status EVALEXEC leaves for a text that is no runnable code object,
// and for one that names a variable that does not exist.
inline constexpr int kEvalNotCode = 6015;
inline constexpr int kEvalNoVariable = 301;
// Name texts are cut to this many characters after their blanks are dropped.
inline constexpr uint32_t kMacroNameLength = 200;

// What a macro text names.
struct MacroName {
  bool plain = false;  // a variable name
  uint8_t tag = 0;     // 12 a variable, 13 an "M->" memory variable
  uint32_t symbol = 0;
};

// Examines the text on top of the value stack, which stays there expanded:
// a reference is resolved first, anything but a text is run-time error 28.
MacroName name_parse();

// Routine-table forms.
VmWord exec_kxmac(const VmWord* words);   // (text, "&" reference on the value stack)
VmWord stnam_kxmac(const VmWord* words);  // (the same)
VmWord expndmc_kxrpn(const VmWord* words);
VmWord evalcomp(const VmWord* words);  // (CallFlags, text, @number, @text)
VmWord evalexec(const VmWord* words);  // (CallFlags, code, @status)
VmWord evaluate(const VmWord* words);  // (CallFlags, text, @number, @text)
