// The keyword sets of statements: the statement words, the words that may
// follow DO (and a procedure header, and FOR), and the words of "$" lines.
//
// The lexer asks its first classifier about names at statement start and its
// second about names elsewhere; selecting a set installs both.
#pragma once
#include <cstdint>

#include "compiler/core/keyword_table.h"

namespace compiler {

// Statement words, by keyword number.
enum StatementWord : uint8_t {
  kWordCase = 0,
  kWordDo,
  kWordElse,
  kWordElseIf,
  kWordEnd,
  kWordEndCase,
  kWordEndDo,
  kWordEndIf,
  kWordEndLoop,
  kWordExit,
  kWordFor,
  kWordFunction,
  kWordIf,
  kWordLoop,
  kWordNext,
  kWordNote,
  kWordOtherwise,
  kWordProcedure,
  kWordWhile,
};

// Words after DO, after a procedure header and inside FOR.
enum DoWord : uint8_t {
  kDoCase = 0,
  kDoLoop,
  kDoNoSwap,
  kDoStep,
  kDoSwap,
  kDoTo,
  kDoWhile,
  kDoWith,
};

// Words of "$" lines: options, and the type words of PROTOTYPE.
enum PragmaWord : uint8_t {
  kPragmaChr = 0,
  kPragmaClp,
  kPragmaClipper,
  kPragmaDat,
  kPragmaEcho,
  kPragmaExtended,
  kPragmaLineInfo,
  kPragmaLog,
  kPragmaLovk,
  kPragmaMovk,
  kPragmaNoLineInfo,
  kPragmaNoSwap,
  kPragmaNovk,
  kPragmaNum,
  kPragmaObj,
  kPragmaOvk,
  kPragmaPause,
  kPragmaPrototype,
  kPragmaResponse,
  kPragmaClip,
  kPragmaSwap,
  kPragmaTree,
  kPragmaVar,
  kPragmaVariables,
  kPragmaWarning,
  kPragmaLinNum,
  kPragmaSrcName,
};

extern const KeywordEntry kStatementWords[];
extern const KeywordEntry kDoWords[];
extern const KeywordEntry kPragmaWords[];

uint8_t statement_word(const char* name);
uint8_t do_word(const char* name);
uint8_t pragma_word(const char* name);

// Statement words first, DO words second.
void kw_stmtset();
// Pragma words for both.
void kw_pragmaset();
// No name is a keyword.
void kw_none();

}  // namespace compiler
