// The abbreviation rule of keyword tables.
#include "compiler/core/keyword_table.h"

#include <cstring>

namespace {
constexpr size_t kMinAbbreviation = 4;
}

bool kw_fits(const KeywordEntry& entry, const char* name, size_t length) {
  // The first letter decides most rows before their words are compared.
  if (length == 0 || entry.word[0] != name[0]) return false;
  bool fits = length >= kMinAbbreviation ? entry.length >= length : entry.length == length;
  return fits && std::memcmp(entry.word, name, length) == 0;
}

uint8_t kw_match(const KeywordEntry* table, const char* name) {
  if (table == nullptr || name == nullptr) return kNoKeyword;
  size_t length = std::strlen(name);
  for (unsigned i = 0; i <= kMaxKeyword && table[i].word != nullptr; ++i)
    if (kw_fits(table[i], name, length)) return static_cast<uint8_t>(i);
  return kNoKeyword;
}
