// The statement, DO and pragma word tables and the selection of keyword sets.
#include "compiler/statement_words.h"

#include "compiler/core/lexer.h"

namespace compiler {

// Turns names into keyword numbers for the lexer through three word tables. A row's position is
// its number in the header's enum, so rows and enum must keep the same order. The selectors at the
// end swap the pair of matchers the lexer asks, so one spelling can get different numbers: LOOP is
// 13 as a statement word but 1 as a DO word.
constexpr KeywordEntry kStatementWords[] = {
    {"CASE", 4},     {"DO", 2},       {"ELSE", 4},    {"ELSEIF", 6},      {"END", 3},
    {"ENDCASE", 7},  {"ENDDO", 5},    {"ENDIF", 5},   {"ENDLOOP", 7},     {"EXIT", 4},
    {"FOR", 3},      {"FUNCTION", 8}, {"IF", 2},      {"LOOP", 4},        {"NEXT", 4},
    {"NOTE", 4},     {"OTHERWISE", 9}, {"PROCEDURE", 9}, {"WHILE", 5},    {nullptr, 0},
};

constexpr KeywordEntry kDoWords[] = {
    {"CASE", 4}, {"LOOP", 4}, {"NOSWAP", 6}, {"STEP", 4}, {"SWAP", 4},
    {"TO", 2},   {"WHILE", 5}, {"WITH", 4},  {nullptr, 0},
};

// CLIP stands after RESPONSE, out of alphabetical order, because its row must match kPragmaClip,
// 19; sorting the rows would shift the numbers.
constexpr KeywordEntry kPragmaWords[] = {
    {"CHR", 3},        {"CLP", 3},        {"CLIPPER", 7},   {"DAT", 3},      {"ECHO", 4},
    {"EXTENDED", 8},   {"LINEINFO", 8},   {"LOG", 3},       {"LOVK", 4},     {"MOVK", 4},
    {"NOLINEINFO", 10}, {"NOSWAP", 6},    {"NOVK", 4},      {"NUM", 3},      {"OBJ", 3},
    {"OVK", 3},        {"PAUSE", 5},      {"PROTOTYPE", 9}, {"RESPONSE", 8}, {"CLIP", 4},
    {"SWAP", 4},       {"TREE", 4},       {"VAR", 3},       {"VARIABLES", 9}, {"WARNING", 7},
    {"_LINNUM", 7},    {"_SRCNAME", 8},   {nullptr, 0},
};

namespace {
constexpr auto kStatementIndex = kw_index(kStatementWords);
constexpr auto kDoIndex = kw_index(kDoWords);
constexpr auto kPragmaIndex = kw_index(kPragmaWords);
}  // namespace

uint8_t statement_word(const char* name) { return kw_match(kStatementWords, kStatementIndex, name); }
uint8_t do_word(const char* name) { return kw_match(kDoWords, kDoIndex, name); }
uint8_t pragma_word(const char* name) { return kw_match(kPragmaWords, kPragmaIndex, name); }

namespace {
uint8_t no_word(const char*) { return kNoKeyword; }
}  // namespace

void kw_stmtset() { lex_setclassifiers(statement_word, do_word); }
// The selection stays until another replaces it; statement_start selects the statement words again
// before each token it reads.
void kw_pragmaset() { lex_setclassifiers(pragma_word, pragma_word); }
void kw_none() { lex_setclassifiers(no_word, no_word); }

}  // namespace compiler
