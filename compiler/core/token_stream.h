// The token stream over the lexer: the current token, the line count,
// continuation lines and regions, and the skipping of a failed statement.
//
// The statement compiler reads statements through it and hands its current
// token to the expression compiler. It is process-wide, like the lexer.
#pragma once
#include <cstdint>
#include <string>

#include "compiler/core/token.h"

// Size of the current token's text buffer; the lexer is started with it.
constexpr int32_t kTokenTextSize = 30000;

struct CurrentToken {
  uint8_t cls = kTokEnd;
  uint8_t subclass = 0;
  uint32_t extra = 0;  // line ends inside a {{ }} string
  char text[kTokenTextSize] = {};
};

// A copy of the stream's state for look-ahead.
struct TokenState {
  uint8_t cls = 0;
  uint8_t subclass = 0;
  uint32_t extra = 0;
  uint32_t count = 0;
  bool pushed_back = false;
  bool in_region = false;
  uint32_t line = 0;
  std::string text;
};

CurrentToken& tok_current();

// Clears the pushed-back and region flags and the token count.
void tok_reset();
// The next token as the lexer gives it (or the pushed-back one again).
void tok_rawnext();
// The next significant token; true when the statement has ended (a line end
// outside a region and not after a ";", or the end of the source).
bool tok_next();
// The next read returns the current token again.
void tok_unget();
void tok_save(TokenState* state);
void tok_restore(const TokenState& state);
// Gives a name token the keyword number it has in the active keyword set.
void tok_classify();

enum class LineCount { kNext, kBack, kFirst, kAdd, kSub };
// line + 1, line - 1, line := 1, line + n, line - n.
void tok_linecount(LineCount how, uint32_t n = 0);
uint32_t tok_line();
uint32_t tok_count();

// Skips the rest of a statement: unless the current token is a line end or the
// end of the source, reads tokens until one ends the statement and pushes that
// one back. Called while the lexer is inside a token (from its error
// callback), the skip takes place as soon as that token is complete, and the
// read that met the error delivers the statement's end.
void skip_statement();
// True while the rest of a failed statement is being skipped.
bool tok_skipping();
