// The scanner interface: the record through which the expression compiler
// reads tokens and reaches the tables of whoever runs it.
//
// The compiler fills one over its token stream, its routine-name and
// prototype lookups, its extern and local-name tables and its message sender;
// the runtime's macro compiler fills one of its own. The expression compiler
// never reaches those parts in any other way, so the same core serves both.
//
// The text, class and subclass point at the current token. The text buffer
// is written by the expression compiler too: it puts a function's name or an
// operator's spelling there for the detail of a report and restores it after.
#pragma once
#include <cstdint>

#include "compiler/core/emit.h"
#include "compiler/core/token_stream.h"

// The next token, raw: line ends, comments and continuations as they come.
using TokenReadFn = void (*)();
// The next significant token; true at a token that ends the statement (a line
// end or the end of the source).
using TokenNextFn = bool (*)();
// The next read returns the current token again.
using TokenUngetFn = void (*)();
using TokenSaveFn = void (*)(TokenState* state);
using TokenRestoreFn = void (*)(const TokenState& state);
// Classifies the current name again after a change of keyword set.
using TokenClassifyFn = void (*)();
// The extern index of a called name, with the signature and flags of its
// prototype (a user function: "*;" and its own flags). The signature is a
// result letter, then one letter per parameter.
using FunctionLookupFn = uint32_t (*)(const char* name, const char** signature, uint32_t* flags);
// The routine name of an extern index.
using ExternNameFn = const char* (*)(uint32_t index);
// Reports expression error n (message 6000 + n).
using ExprReportFn = void (*)(int n);
using UpperCaseFn = void (*)(char* text);

struct ScannerIface {
  char* text = nullptr;
  const uint8_t* cls = nullptr;
  const uint8_t* subclass = nullptr;
  // 1: the text of every token read joins the source text of the object
  // being built.
  uint8_t capture = 0;
  // 1: a built-in not meant for web use is reported as 6153.
  uint8_t web_define = 0;
  // 1: ... as 6154.
  uint8_t web_dialect = 0;
  uint8_t spare = 0;
  TokenReadFn read_raw = nullptr;
  TokenNextFn next = nullptr;
  TokenUngetFn unget = nullptr;
  TokenSaveFn save = nullptr;
  TokenRestoreFn restore = nullptr;
  TokenClassifyFn classify = nullptr;
  // Enters a routine name in the extern table; its index and call kind.
  RoutineIndexFn routine_index = nullptr;
  FunctionLookupFn function_lookup = nullptr;
  ExternNameFn extern_name = nullptr;
  ExprReportFn error = nullptr;
  // The run-time name of a LOCAL or STATIC variable, null for other names.
  LocalNameFn local_name = nullptr;
  UpperCaseFn upper = nullptr;
  // Size of the buffer behind `text`, so that a detail written there is
  // never longer than the buffer.
  uint32_t text_size = 0;
};

// An interface whose token part (text, class, subclass, the readers and the
// text size) is the token stream's; the tables and callbacks are left to
// its user.
ScannerIface scanner_over_tokens();
