// The abbreviation rule of keyword tables.
#include "compiler/core/keyword_table.h"

#include <cstring>

namespace {
constexpr size_t kMinAbbreviation = 4;
}

uint8_t kw_match(const KeywordEntry* table, const char* name) {
  if (table == nullptr || name == nullptr) return kNoKeyword;
  size_t length = std::strlen(name);
  if (length == 0) return kNoKeyword;
  for (unsigned i = 0; i <= kMaxKeyword && table[i].word != nullptr; ++i) {
    const KeywordEntry& entry = table[i];
    bool fits = length >= kMinAbbreviation ? entry.length >= length : entry.length == length;
    if (fits && std::memcmp(entry.word, name, length) == 0) return static_cast<uint8_t>(i);
  }
  return kNoKeyword;
}
