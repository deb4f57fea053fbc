// Keyword tables and the abbreviation rule by which names match their words.
//
// The lexer asks keyword classifiers for every name it reads; a classifier
// usually searches one of these tables with `kw_match`.
#pragma once
#include <cstddef>
#include <cstdint>

// The keyword number of an upper-case name in some keyword set (0 to 252), or
// kNoKeyword when the name is no word of the set.
using KeywordClassifier = uint8_t (*)(const char* name);

constexpr uint8_t kNoKeyword = 255;
constexpr uint8_t kMaxKeyword = 252;

// One word of a keyword table; a row with a null word ends the table.
struct KeywordEntry {
  const char* word;  // upper case
  uint8_t length;
};

// The position of the first row that `name` matches, or kNoKeyword. A name of
// four or more characters matches a word that begins with it (an
// abbreviation); a shorter name only a word of exactly its spelling. Rows past
// the 253rd are never matched: their positions would not fit a keyword number.
uint8_t kw_match(const KeywordEntry* table, const char* name);
// True when a name of `length` characters matches the row's word by that rule.
bool kw_fits(const KeywordEntry& entry, const char* name, size_t length);
