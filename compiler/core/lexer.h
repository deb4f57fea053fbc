// The lexer: turns the converted source of one file into tokens.
//
// It knows no statements. It sorts characters into the token classes of
// token.h and asks three keyword classifiers about names: the first at
// statement start, the second elsewhere, the third (the command words) for the
// "(" and "[" decisions at statement start. One lexer exists per process and
// serves one compilation (or one macro compile) at a time.
#pragma once
#include <cstdint>

#include "compiler/core/keyword_table.h"
#include "compiler/core/token.h"

// Copies the next block of source into `buffer`, at most `size` bytes, and
// returns how many it copied; fewer than `size` means the source ends there
// (the byte 26 follows the last one).
using LexReadFn = int32_t (*)(char* buffer, int32_t size);

// Receives lexer error 1, 6 or 7 once the token text is NUL-terminated.
using LexErrorFn = void (*)(int code);

// Bytes of source the lexer holds at a time.
constexpr int32_t kSourceBufferSize = 30060;
// Bytes after the read position that `lex_mark` makes sure are at hand.
constexpr int32_t kMarkLookAhead = 7515;
// The smallest token text buffer `lex_init` accepts.
constexpr int32_t kMinTokenTextSize = 8;

// Starts a compilation: stores the callbacks, sets every switch to its initial
// value and fills the source buffer. `text_size` is the size of the text
// buffers that `lex_token` will be given; false (and no lexer) when it is
// below kMinTokenTextSize.
bool lex_init(LexReadFn read, LexErrorFn error, KeywordClassifier first,
              KeywordClassifier second, KeywordClassifier third, int32_t text_size);

// Reads the next token: returns its class and writes its NUL-terminated text,
// its subclass and its value (the line ends inside a {{ }} string, else 0).
uint8_t lex_token(char* text, uint8_t* subclass, uint32_t* value);

// The keyword number (or kNoKeyword) that a name token with this text would
// get now; at statement start "!", "@" and a lone "?" stand for RUN, AT, PRINT.
uint8_t lex_keyword(const char* text);

// Replaces the first and second classifier, or the second alone.
void lex_setclassifiers(KeywordClassifier first, KeywordClassifier second);
void lex_setclassifier2(KeywordClassifier second);

// Makes sure kMarkLookAhead bytes after the read position are in the buffer
// and remembers the read position and the token start.
void lex_mark();
// Goes back to the remembered positions; false when the look-ahead since the
// mark outgrew the buffer and the marked text is no longer held.
bool lex_rewind();
// Goes back to the start of the last token (before its leading blanks).
void lex_unread();

// 1 when the next characters (after blanks) begin an assignment: "=" alone or
// one of += -= *= /= %= ^= := |=; else 0. Reads nothing that matters.
int lex_isassign();

// The mode switches.
void lex_stmtstart_on();
void lex_stmtstart_off();
bool lex_stmtstart_get();
void lex_skipline_on();
void lex_skipline_off();
void lex_bracket_on();
void lex_bracket_off();
void lex_keywords_on();
void lex_keywords_off();
void lex_callparen_on();
void lex_callparen_off();
void lex_rawtext_on();
void lex_rawtext_off();
void lex_rawcomma_on();
void lex_rawcomma_off();
void lex_rawblank_on();
void lex_rawblank_off();
