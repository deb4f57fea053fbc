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

// A keyword table's rows by first letter, each letter's rows in table order:
// a name is compared only with the words that begin as it does, and the first
// of those it matches is the first row of the table it matches.
template <size_t N>
struct KeywordIndex {
  uint8_t start[257] = {};  // rows[start[c]] up to rows[start[c + 1]] begin with c
  uint8_t rows[N] = {};
};

template <size_t N>
constexpr KeywordIndex<N> kw_index(const KeywordEntry (&table)[N]) {
  static_assert(N <= kMaxKeyword + 2, "every row must be a keyword number");
  KeywordIndex<N> index;
  size_t n = 0;
  for (unsigned c = 0; c < 256; ++c) {
    index.start[c] = static_cast<uint8_t>(n);
    for (size_t i = 0; i < N && table[i].word != nullptr; ++i)
      if (static_cast<unsigned char>(table[i].word[0]) == c) index.rows[n++] = static_cast<uint8_t>(i);
  }
  index.start[256] = static_cast<uint8_t>(n);
  return index;
}

// kw_match over the rows of the name's first letter.
uint8_t kw_match_rows(const KeywordEntry* table, const uint8_t* rows, const uint8_t* start, const char* name);

template <size_t N>
uint8_t kw_match(const KeywordEntry (&table)[N], const KeywordIndex<N>& index, const char* name) {
  return kw_match_rows(table, index.rows, index.start, name);
}
