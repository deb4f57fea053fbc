// The runtime's macro compiler: expression texts compiled at run time by the compiler's own language core.
//
// A text becomes the lexer's whole source; the expression compiler of the
// core compiles one expression of any type into a code object of kind 131
// in a buffer of the string-handle table, and its calls are linked to the
// routine table and the loaded module routines. Everything the core needs
// from its user comes through a scanner interface filled here, over the
// "macro mode" below: a small extern table and fewer argument marks than
// the compiler has.
//
// A failed compile leaves an error number and its text: 3000 + n for lexer
// error n, 6000 + n for expression error n (warnings do not fail), 20000
// for a called name that nothing defines (the text is the name).
#pragma once
#include <cstdint>

#include "compiler/core/expr.h"

// The limits of a compile at run time.
struct MacroMode {
  uint32_t extern_names;  // names the object may call
  uint32_t extern_pool;   // bytes of those names
  int marks;              // argument marks of the build area
  uint32_t buffer;        // size of the object's buffer
};
inline constexpr MacroMode kMacroMode = {30, 512, 20, 4096};

// "macro evaluation problem"
inline constexpr int kErrMacro = 120;
inline constexpr int kMacUnknownName = 20000;
inline constexpr int kMacLexerBase = 3000;
inline constexpr int kMacExprBase = 6000;
// Operand texts of mac_error are cut to this length.
inline constexpr uint32_t kMacOperandLength = 30;

// A compiled macro: the object in the buffer of a string handle, or null
// with handle -1.
struct MacroObject {
  uint8_t* object = nullptr;
  int32_t handle = -1;
  uint32_t size = 0;
};

// Compiles the text and links its calls; null with the error state set on
// failure. The one-shot switch becomes the object's run-once flag and is
// cleared.
MacroObject mac_compile(const char* text, uint32_t length);
// The next mac_compile builds a run-once object.
void mac_oneshot();
// Frees the object's buffer.
void mac_release(const MacroObject& object);

// The error of the last compile: 0 none.
int mac_errnum();
const char* mac_errtext();

// Sets the error state, for a failure found before the compile.
void mac_seterror(int number, const char* text);

// Raises run-time error `code` with the last compile error as operand:
// "? Func" for an unknown name, else "ERR " and the number; then " : " and
// the error text when there is one, the whole cut to 30 characters.
[[noreturn]] void mac_error(int code);

// The compile alone, into the caller's buffer of `size` bytes, neither
// linked nor checked: the object's size, 0 with the error state set. The
// object's extern operands index the names that mac_extern_name gives.
uint32_t mac_build(const char* text, uint32_t length, uint8_t* buffer, uint32_t size);
const char* mac_extern_name(uint32_t index);
