// The abbreviation rule of keyword tables.
#include "compiler/core/keyword_table.h"

#include <cstring>

namespace {
constexpr size_t kMinAbbreviation = 4;
}

bool kw_fits(const KeywordEntry& entry, const char* name, size_t length) {
  // The first letter decides most rows before their words are compared.
  if (length == 0 || entry.word[0] != name[0]) return false;
  // With PRINT in the table, "PRIN" fits since 5 >= 4, but "PRI" would need a word of exactly
  // three letters.
  bool fits = length >= kMinAbbreviation ? entry.length >= length : entry.length == length;
  // The length test has to come first: it keeps the comparison from reading past the end of a
  // shorter word.
  return fits && std::memcmp(entry.word, name, length) == 0;
}

uint8_t kw_match(const KeywordEntry* table, const char* name) {
  if (table == nullptr || name == nullptr) return kNoKeyword;
  size_t length = std::strlen(name);
  for (unsigned i = 0; i <= kMaxKeyword && table[i].word != nullptr; ++i)
    if (kw_fits(table[i], name, length)) return static_cast<uint8_t>(i);
  return kNoKeyword;
}

uint8_t kw_match_rows(const KeywordEntry* table, const uint8_t* rows, const uint8_t* start, const char* name) {
  if (name == nullptr || name[0] == 0) return kNoKeyword;
  size_t length = std::strlen(name);
  // Unsigned, so a byte above 127 gives 128 to 255 rather than a negative subscript; for 255 the
  // end bound is start[256].
  unsigned c = static_cast<unsigned char>(name[0]);
  for (unsigned k = start[c]; k < start[c + 1]; ++k)
    if (kw_fits(table[rows[k]], name, length)) return rows[k];
  return kNoKeyword;
}
