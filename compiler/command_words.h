// The command words and clause words of the command language.
//
// A statement that starts with a command word is compiled by the command
// templates; the words that may follow inside it are clause words. Both are
// keyword tables in the abbreviation rule of `kw_match`. A command word's
// number is its row; the lexer asks `cmd_word` about names at statement
// start (a command word followed by blanks and "(" is the command with a
// parenthesised expression, not a call).
#pragma once
#include <cstdint>

#include "compiler/core/keyword_table.h"

namespace compiler {

inline constexpr int kCommandWords = 57;
inline constexpr int kClauseWords = 113;

// Both tables end with a row whose word is null.
extern const KeywordEntry kCommandWordTable[kCommandWords + 1];
extern const KeywordEntry kClauseWordTable[kClauseWords + 1];

// The command-word number of an upper-case name, or kNoKeyword.
uint8_t cmd_word(const char* name);

// The row of a clause word spelt out in full (no abbreviation), or -1.
int clause_word_row(const char* word);

}  // namespace compiler
