// The check of a code object before it runs: nothing runs that could reach outside its own bytes.
//
// A code object comes from a module file, a macro or an expression compiled
// at run time, and is checked once before it first runs, before its names
// are bound and its calls linked. It is refused when it is native code
// (kinds 128 and 130) or of an unknown kind, when its header's sizes and list
// offsets do not describe its own bytes, when an instruction runs past the
// code, when a jump lands anywhere but on an instruction of the same code,
// when a data operand names no constant of the kind its instruction reads,
// when a relocation, extern or variable-reference entry names no operand or
// constant that it may name, when an extern operand is not a known callable
// or is missing from the extern list, when the code holds an instruction that
// only linking writes, or when the code can run off its end. Inline code
// blocks are checked with the object that holds them; they carry the kind
// of the object they were written in.
//
// An object that was linked already (an expression compiled at run time and
// handed back as text) holds routine indexes in its call operands and the
// two module-call codes that linking writes; every call it makes is checked
// again when it runs.
#pragma once
#include <cstdint>

struct CodeLimits {
  // The values an extern operand may hold: the module's external names
  // before linking.
  uint32_t externs;
  // The object was linked: its call operands are checked against the
  // callables and the loaded module routines instead of the names, and
  // its extern list is not read.
  bool linked = false;
  uint32_t callables = 0;
  uint32_t modules = 0;
  // The callable through which a routine pointer calls a module routine.
  uint32_t trampoline = UINT32_MAX;
};

// True when the object of `available` bytes may run; otherwise false with a
// short reason.
bool code_verify(const uint8_t* object, uint32_t available, const CodeLimits& limits, const char** why);

// code_verify, or run-time error 87 with `operand` (the module's path).
void code_require(const uint8_t* object, uint32_t available, const CodeLimits& limits,
                  const uint8_t* operand);
