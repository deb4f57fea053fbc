// The expression compiler: one expression of the language, read through the
// scanner interface, written by the code emitters into the object being
// built.
//
// A recursive descent over a fixed precedence chain, from the loosest to the
// tightest binding: "|", .AND., .OR. (whose operands may start with .NOT.),
// one comparison, + and -, * / %, ^ (left-associative), then the primaries:
// literals, variables with their assignments and increments, calls, inline
// IIF and SWITCH, array literals and elements, aliases with their fields and
// code blocks. Each expression has one of four compile-time types: 'A' any
// (not known yet), 'C' character, 'L' logical, 'N' numeric.
//
// All state of a compile lives in one ExprCompiler, so the compiler and the
// runtime's macro compiler each run the same core with a record of their
// own. The build area and the emitters below it are shared.
//
// Tokens: every entry point starts at the current token and returns with the
// current token at the first token after what it compiled.
//
// Results: 0, or an error code n (below) that the caller reports as message
// 6000 + n through the interface's error callback. Warnings and the
// prototype checks of calls are reported by the compiler itself through that
// callback, and the compile goes on. Code written before an error stays in
// the build area.
#pragma once
#include <cstdint>

#include "compiler/core/scanner_iface.h"

enum ExprError : int {
  kExprOk = 0,
  kExprMissingParen = 1,     // "missing ')'"
  kExprParenInvalid = 2,     // ")" where an operand belongs
  kExprMissingBracket = 4,   // "missing ']'"
  kExprBracketInvalid = 5,   // "]" where an operand belongs
  kExprMissingBrace = 6,     // "missing '}'"
  kExprBraceInvalid = 7,     // "}" where an operand belongs
  kExprIncomplete = 8,       // the statement ends where more must follow
  kExprInvalidElement = 9,   // an unexpected token where a separator belongs
  kExprInvalidAlias = 11,
  kExprSyntax = 12,
  kExprTypeMismatch = 14,
  kExprInvalidOperator = 15,  // a second comparison
  kExprCompareType = 16,
  kExprLogicalType = 17,
  kExprTooManyArgs = 20,
  kExprRefNotAllowed = 21,
  kExprArgsMissing = 22,
  kExprArgNotOmitted = 23,
  kExprArgType = 24,
  kExprBadTypeLetter = 100,
  kExprResultDiscarded = 150,
  kExprNotDos32 = 151,
  kExprNotForWeb = 153,
  kExprNotForWebDialect = 154,
  kExprOtherType = 155,
  kExprTooLarge = 200,
};

// Room of the two parser lists: the pending jumps of SWITCH and the constant
// subscripts of array elements.
inline constexpr int kExprListSize = 50;
// The buffers in which a code block's parameter prologue and body are built.
inline constexpr uint32_t kExprBlockBuffer = 1024;
// Operands nested deeper than this (parentheses, calls, arrays inside each
// other) are "expression too large", so no source can exhaust the stack.
inline constexpr int kExprMaxDepth = 256;

struct ExprCompiler;

// Compiles the macro at the current token "&" (the reference compiler's
// macro names). as_value: the macro is used as a value, else as a reference of
// `kind` (11 field, 12 variable, 13 memory variable); continues: a name part
// was pushed as a text just before and the macro's text joins it. Reads on
// through expr_next and returns an expression error code.
using ExprMacroFn = int (*)(ExprCompiler& ec, bool as_value, uint8_t kind, bool continues);

// The state that a nested build (a code block's body) saves and restores.
struct ExprParseState {
  uint32_t pending[kExprListSize] = {};
  int pending_count = 0;
  uint32_t subscripts[kExprListSize] = {};
  int subscript_count = 0;
  // Temporary items that calls and array literals have already released:
  // each releases only the hand-overs of its own arguments.
  uint32_t released = 0;
};

struct ExprCompiler {
  ScannerIface* iface = nullptr;
  ExprMacroFn macro = nullptr;  // none: "&" is error 12
  ExprParseState parse;
  // The current token was pushed back: reading it again captures nothing.
  bool pushed_back = false;
  // Bytes the last read appended to the source text (its blank included).
  uint32_t captured = 0;
  // The next captured token is the first of its object: no blank before it.
  bool capture_first = true;
  // Groups open with the lexer's keyword lookup off; it goes on again when
  // the outermost one closes.
  int keywords_off = 0;
  // Operands being compiled inside each other.
  int depth = 0;
};

// Installs the interface, hands its routine-index and local-name callbacks
// to the emitters (cg_init) and resets the parser state.
void expr_setiface(ExprCompiler& ec, ScannerIface* iface);
// Clears the parser lists, the pushed-back flag, the last capture and the
// build area's argument marks.
void expr_reset(ExprCompiler& ec);

// Resets the parser state and compiles one expression of the type letter.
int expr_compile(ExprCompiler& ec, char type);

// Runs before the expression of expr_compile_obj (a code block's parameter
// prologue); a nonzero result is returned as the error.
using ExprBeforeFn = int (*)(ExprCompiler& ec, void* data);

// Push modes of expr_compile_obj: how the result is handed over at its end.
enum ExprPush : uint8_t {
  kExprPushNone = 0,
  kExprPushValue = 1,      // `TOSTK_KXRPN`
  kExprPushImmediate = 2,  // ... an integer or logical constant may become `PUSHW`
  kExprPushPointer = 4,    // `TOSTKX_KXRPN`
};

struct ExprObjRequest {
  char type = 'A';
  uint8_t kind = 129;  // 129 block, 131 routine, 132 macro
  uint8_t* buffer = nullptr;
  uint32_t size = 0;
  uint8_t push = kExprPushNone;
  bool add_return = false;
  uint8_t call_mode = 0;
  bool keep_source = false;  // the tokens' text, then a NUL, as the source text
  bool run_once = false;     // a one-byte 0 in the data area as the run-once flag
  ExprBeforeFn before = nullptr;
  void* before_data = nullptr;
};

struct ExprObjResult {
  uint32_t size = 0;      // the finished object's size, 0 after an error
  uint8_t immediate = 0;  // 1: the result was handed over as `PUSHW`
};

// Compiles one expression into a code object of its own in the request's
// buffer; the build area, the emitters' state, the capture flag and the
// enclosing parse are as they were afterwards, so it nests.
int expr_compile_obj(ExprCompiler& ec, const ExprObjRequest& request, ExprObjResult* result);

// The call at the current token (a name followed by "(") as a statement:
// keep 0 discards its result, keep 1 leaves it on the value stack.
int expr_call(ExprCompiler& ec, int keep);

// An array element reference; the current token is the name before "[".
// Mode 'D': the array of that name; 'I': the array named "&" (a macro's).
int expr_element(ExprCompiler& ec, char mode);

// The current string token as a text literal (expanded at run time when its
// class is 'S' and it holds "&") in a code object of its own, without
// capture; handed over with `TOSTK_KXRPN` when push is set.
int expr_textobj(ExprCompiler& ec, uint8_t* buffer, uint32_t size, uint32_t* out_size,
                 uint8_t call_mode, bool push);

// Reads the next token and, while capture is on, appends its text to the
// source text; true at a token that ends the statement.
bool expr_next(ExprCompiler& ec);
// The next expr_next returns the current token again, without capturing it
// a second time.
void expr_unget(ExprCompiler& ec);
