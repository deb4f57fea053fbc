// Texts of the expression operators (joining, the three comparisons, containment) and the key comparison.
#pragma once
#include <cstdint>

#include "vm/value.h"

// Texts of this many characters or more are refused (evaluator error 6).
inline constexpr uint32_t kTextResultLimit = 1024000;

// The left item becomes the left text followed by the right text. With
// `moveBlanks`, the left text's trailing blanks go to the end instead, so the
// result keeps the combined length ("abc  " and "de" give "abcde  "). The
// result takes, in this order, the left item's own buffer when it has room,
// the right item's own buffer when that has room (the buffers then change
// items), or a new one. The right item keeps whatever must be freed with it.
void text_join(StackItem* left, StackItem* right, bool moveBlanks);

// Makes the item an owned copy of the characters (an empty text owns nothing).
void item_settext(StackItem* item, const char* chars, uint32_t length);

// How two texts are compared.
enum class TextCompare {
  kPrefix,     // SET EXACT OFF: the left text compared over the right one's length
  kTrimmed,    // SET EXACT ON: trailing blanks of both ignored
  kIdentical,  // ==: every character counts
};

// -1, 0 or 1 for the left text against the right one.
int text_compare(const char* left, uint32_t leftLength, const char* right, uint32_t rightLength,
                 TextCompare how);

// The comparison of key texts under SET EXACT that TOTAL and the index engine
// share; -1, 0 or 1 for a against b, bytes unsigned. With `exact`, trailing
// blanks of both are ignored and then the shorter text is the smaller one
// ("b" before "ab"); texts of one length compare byte by byte. Without it an
// empty a equals anything; when b is at least as long as a, the first la bytes
// decide (a equals any b that starts with it); when b is shorter, its lb bytes
// decide and, when they agree, a is the greater ("abc" after "ab").
int str_cmp_exact(const char* a, uint32_t la, const char* b, uint32_t lb, bool exact);

// True when the needle occurs in the text; an empty needle occurs nowhere.
bool text_contains(const char* needle, uint32_t needleLength, const char* text, uint32_t textLength);
