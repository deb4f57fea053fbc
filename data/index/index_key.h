// Index keys: the bytes an order compares, made from a key expression's value.
//
// Keys compare as unsigned bytes over the order's key length. Texts are their
// own bytes, padded with blanks or cut to the key length; dates are their
// eight digits "YYYYMMDD" (an empty date eight blanks, so it orders first);
// numbers are eight bytes that order as the values do: the double's bits
// most significant byte first, the sign bit set for positive numbers and
// every bit inverted for negative ones, -0 taken as 0. Numeric orders carry
// their own signature byte, so a file of the older little-endian number keys
// is never read as if its order were right.
#pragma once
#include <cstdint>

#include "data/index/otx_format.h"

inline constexpr uint32_t kIndexNumberKeyLength = 8;
inline constexpr uint32_t kIndexDateKeyLength = 8;

enum class IndexKeyKind : uint8_t { kText, kDate, kNumber };

// A key of one order: its kind and its bytes, `length` of them in use.
struct IndexKey {
  IndexKeyKind kind = IndexKeyKind::kText;
  uint32_t length = 0;
  uint8_t bytes[kOtxMaxKeyLength] = {};
};

// `n` bytes of text as a key of `keyLength` bytes.
void idx_key_text(IndexKey& key, const uint8_t* text, uint32_t n, uint32_t keyLength);
// A date's eight digits (or eight blanks).
void idx_key_date(IndexKey& key, const uint8_t* digits8);
// A number.
void idx_key_number(IndexKey& key, double value);
// The number back from its eight key bytes.
double idx_key_number_value(const uint8_t* bytes8);

// The signature of a file whose keys are of this kind.
uint8_t idx_signature_for(IndexKeyKind kind);
// Whether keys of this kind belong in a file of this signature: numbers only
// under the numeric signature, texts and dates only under the other.
bool idx_signature_fits(uint8_t signature, IndexKeyKind kind);
