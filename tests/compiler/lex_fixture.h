// Test support for the lexer: a source held in memory, small keyword sets and
// a recorder of lexer errors.
#pragma once
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/core/keyword_table.h"
#include "compiler/core/lexer.h"
#include "compiler/core/token_stream.h"

namespace lexfix {

// The source the read callback hands out, in blocks as large as asked for.
inline std::string& source() {
  static std::string s;
  return s;
}
inline size_t& offset() {
  static size_t o = 0;
  return o;
}
inline int& reads() {
  static int n = 0;
  return n;
}

inline int32_t read_source(char* buffer, int32_t size) {
  ++reads();
  size_t n = std::min(source().size() - offset(), static_cast<size_t>(size));
  std::memcpy(buffer, source().data() + offset(), n);
  offset() += n;
  if (n < static_cast<size_t>(size)) buffer[n] = 26;
  return static_cast<int32_t>(n);
}

inline std::vector<int>& errors() {
  static std::vector<int> e;
  return e;
}
inline void record_error(int code) { errors().push_back(code); }

// Statement words, clause words and command words of a made-up dialect.
constexpr KeywordEntry kStatementWords[] = {
    {"PRINT", 5}, {"AT", 2}, {"RUN", 3}, {"??", 2}, {"IF", 2},
    {"PROCEDURE", 9}, {"OTHERWISE", 9}, {"DO", 2}, {nullptr, 0},
};
constexpr KeywordEntry kClauseWords[] = {
    {"WITH", 4}, {"TO", 2}, {"??", 2}, {"ALIAS", 5}, {nullptr, 0},
};
constexpr KeywordEntry kCommandWords[] = {
    {"USE", 3}, {"SKIP", 4}, {"REPLACE", 7}, {nullptr, 0},
};

inline uint8_t statement_word(const char* name) { return kw_match(kStatementWords, name); }
inline uint8_t clause_word(const char* name) { return kw_match(kClauseWords, name); }
inline uint8_t command_word(const char* name) { return kw_match(kCommandWords, name); }

// Starts the lexer on `text` with the test keyword sets.
inline void start(const std::string& text, int32_t text_size = 30000,
                  LexErrorFn error = record_error) {
  source() = text;
  offset() = 0;
  reads() = 0;
  errors().clear();
  lex_init(read_source, error, statement_word, clause_word, command_word, text_size);
}

// Starts the lexer and the token stream on `text` as the compiler does, but
// outside statement start; the line count begins at 1.
inline void start_stream(const std::string& text, LexErrorFn error = record_error) {
  start(text, kTokenTextSize, error);
  lex_stmtstart_off();
  tok_reset();
  tok_linecount(LineCount::kFirst);
}

struct Tok {
  int cls;
  int sub;
  std::string text;
  uint32_t value;
};

inline Tok next(int32_t text_size = 30000) {
  std::vector<char> text(static_cast<size_t>(text_size), '\x7f');
  uint8_t sub = 0;
  uint32_t value = 0;
  int cls = lex_token(text.data(), &sub, &value);
  return {cls, sub, std::string(text.data()), value};
}

// Every token up to and including the end of the source.
inline std::vector<Tok> all(int32_t text_size = 30000) {
  std::vector<Tok> out;
  for (size_t guard = 0; guard < source().size() + 2; ++guard) {
    out.push_back(next(text_size));
    if (out.back().cls == 26) break;
  }
  return out;
}

}  // namespace lexfix
