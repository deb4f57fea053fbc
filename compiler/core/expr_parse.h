// What the files of the expression compiler share: token access, type
// letters, reports, and the parse functions each file provides to the others.
#pragma once
#include <cstdint>
#include <string>

#include "compiler/core/expr.h"
#include "compiler/core/token.h"

// --- the current token ---------------------------------------------------------

inline uint8_t cur_cls(const ExprCompiler& ec) { return *ec.iface->cls; }
inline uint8_t cur_sub(const ExprCompiler& ec) { return *ec.iface->subclass; }
inline const char* cur_text(const ExprCompiler& ec) { return ec.iface->text; }
inline bool cur_is(const ExprCompiler& ec, uint8_t cls) { return cur_cls(ec) == cls; }
// A line end or the end of the source.
inline bool cur_ends(const ExprCompiler& ec) {
  return cur_cls(ec) == kTokLineEnd || cur_cls(ec) == kTokEnd;
}
// A name that is no keyword: plain, before "(" or before "[".
inline bool cur_is_name(const ExprCompiler& ec) {
  return cur_cls(ec) == kTokName && cur_sub(ec) >= kNameCall;
}
inline bool cur_is_alias_arrow(const ExprCompiler& ec) {
  return cur_cls(ec) == kTokAlias || cur_cls(ec) == '.';
}

// Writes a text into the token buffer (cut to its size), for the detail of
// a report.
void set_token_text(ExprCompiler& ec, const std::string& text);

// Reports n through the interface's error callback.
void report(ExprCompiler& ec, int n);

// An emitter's result as an expression result: any failure is "expression
// too large".
inline int emitted(int r) { return r != 0 ? kExprTooLarge : kExprOk; }

// --- types -------------------------------------------------------------------------

// An operand of type t where *type is expected: an 'A' expectation takes t,
// an 'A' operand fits anything; false when both are known and differ.
inline bool fit(char* type, char t) {
  if (t == 'A' || *type == t) return true;
  if (*type == 'A') {
    *type = t;
    return true;
  }
  return false;
}

inline bool is_logical_or_any(char t) { return t == 'A' || t == 'L'; }

// --- the lexer's keyword lookup inside groups ------------------------------------------

// Keyword lookup is off from an opening "(" or "{" until its group has been
// compiled; nested groups turn it on only when the outermost closes.
void keywords_off(ExprCompiler& ec);
void keywords_on(ExprCompiler& ec);

class KeywordsOff {
 public:
  explicit KeywordsOff(ExprCompiler& ec) : ec_(ec) { keywords_off(ec_); }
  ~KeywordsOff() { release(); }
  KeywordsOff(const KeywordsOff&) = delete;
  KeywordsOff& operator=(const KeywordsOff&) = delete;
  // Turns lookup on again before the token after the group is read.
  void release() {
    if (active_) keywords_on(ec_);
    active_ = false;
  }

 private:
  ExprCompiler& ec_;
  bool active_ = true;
};

// Reads the token after -> without keyword lookup.
void next_without_keywords(ExprCompiler& ec);

// --- the precedence chain (expr_operators.cpp) ------------------------------------------

// "|": the whole expression.
int parse_top(ExprCompiler& ec, char* type);
// .AND. and below: a logical context.
int parse_and(ExprCompiler& ec, char* type);
// + and - and below: a numeric context.
int parse_additive(ExprCompiler& ec, char* type);
// An expression compiled for an expected type letter, as the entry points and
// the nested uses do: 'A' and 'C' from the top, 'L' from .AND. (a known other
// result is reported as 155 and passes), 'N' from + and -; any other letter
// is error 100. *type receives the result's type.
int parse_typed(ExprCompiler& ec, char* type);

// --- primaries (expr_primary.cpp) ------------------------------------------------------

int parse_primary(ExprCompiler& ec, char* type);
// A text constant: up to 250 characters a length-byte text, longer a NUL
// text; `expand` adds the run-time &-expansion.
int load_text(const char* chars, size_t n, bool expand);
// The current string token's characters between its delimiters as a text
// constant, expanded at run time when the token's class is 'S' and it holds
// "&". Reads no further.
int load_string(ExprCompiler& ec);
// After a variable, an element or a macro: ++ or -- after it, or a compound
// assignment.
int parse_postfix(ExprCompiler& ec, char* type);
// The expression inside parentheses, with keyword lookup off; the current
// token is the "(" and becomes the ")", with lookup as before the group.
int parse_group(ExprCompiler& ec, char* type);
// What ++, -- and by-reference arguments take: a plain name as a variable
// reference, an element, or a macro as a reference.
int parse_reference(ExprCompiler& ec);
// The number token's value; false when its text is no number.
bool number_value(const char* text, double* value);
// The macro at the current "&" through the compiler's macro hook.
int parse_macro(ExprCompiler& ec, bool as_value, uint8_t kind, bool continues);

// --- calls (expr_calls.cpp) --------------------------------------------------------------

enum class CallMode : uint8_t {
  kValue,      // inside an expression
  kStatement,  // its result is discarded
  kKeep,       // a statement whose result stays on the value stack
};

// The call at the current name token (subclass 253).
int parse_call(ExprCompiler& ec, char* type, CallMode mode);

// Hand-overs of the current call or array literal: the count of the emitters
// at its start and what nested calls had released by then.
struct HandOverMark {
  uint32_t handovers;
  uint32_t released;
};
HandOverMark handover_mark(const ExprCompiler& ec);
// Releases the temporary items made since the mark and not yet released.
int release_handovers(ExprCompiler& ec, const HandOverMark& mark);
// Calls a runtime routine entered through the routine-index callback (no
// prototype, so no report) and drops `words` argument words.
int call_routine(ExprCompiler& ec, const char* name, uint32_t words);

// --- arrays, aliases and blocks ----------------------------------------------------------

// After "{": the array literal whose first element (or "}") is the current
// token. Returns at the closing "}" or at the token that stands in its place.
int parse_array_literal(ExprCompiler& ec);
// The element of the array `name` (already looked up as a local); the
// current token is the name before "[".
int parse_element(ExprCompiler& ec, const std::string& name);
// The current name token's text after the local-name callback.
std::string stored_name(const ExprCompiler& ec, const std::string& name);

// How the alias before -> was given.
enum class AliasKind : uint8_t {
  kName,   // a name: M and MEMVAR name memory variables, others are pushed as texts
  kValue,  // a number, an expression or a macro, already on the value stack
};
// The field after the alias; the current token is the -> or "." after it.
int parse_alias_field(ExprCompiler& ec, AliasKind kind, const std::string& alias);

// After "{": the code block whose opening "|" is the current token. Returns at
// the token after the body, where "}" belongs.
int parse_code_block(ExprCompiler& ec);
