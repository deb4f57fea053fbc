// Index key bytes for texts, dates and numbers.
#include "data/index/index_key.h"

#include <cstring>

// Builds fixed-length keys in the caller's IndexKey, dates passing through the text path, and
// matches key kinds to file signatures. Number encoding and decoding must stay exact inverses.
void idx_key_text(IndexKey& key, const uint8_t* text, uint32_t n, uint32_t keyLength) {
  if (keyLength > kOtxMaxKeyLength) keyLength = kOtxMaxKeyLength;
  key.kind = IndexKeyKind::kText;
  key.length = keyLength;
  uint32_t copied = n < keyLength ? n : keyLength;
  // With n 0 the text is not read, and the key becomes all blanks.
  if (copied) std::memcpy(key.bytes, text, copied);
  std::memset(key.bytes + copied, ' ', keyLength - copied);
}

void idx_key_date(IndexKey& key, const uint8_t* digits8) {
  idx_key_text(key, digits8, kIndexDateKeyLength, kIndexDateKeyLength);
  // Set after the call, which leaves kText.
  key.kind = IndexKeyKind::kDate;
}

void idx_key_number(IndexKey& key, double value) {
  if (value == 0) value = 0;  // -0 is 0
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  // 1.0 (3FF0...) becomes BFF0..., -1.0 (BFF0...) becomes 400F FF... and -2.0 (C000...) 3FFF
  // FF..., so bytewise -2 < -1 < 1.
  bits = (bits >> 63) ? ~bits : bits | (uint64_t(1) << 63);
  key.kind = IndexKeyKind::kNumber;
  key.length = kIndexNumberKeyLength;
  for (int i = 0; i < 8; ++i) key.bytes[i] = uint8_t(bits >> (56 - 8 * i));
}

double idx_key_number_value(const uint8_t* b) {
  uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits = bits << 8 | b[i];
  // A set top bit now means non-negative, the reverse of the double's own sign bit.
  bits = (bits >> 63) ? bits & ~(uint64_t(1) << 63) : ~bits;
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

uint8_t idx_signature_for(IndexKeyKind kind) {
  return kind == IndexKeyKind::kNumber ? kOtxSignatureNumber : kOtxSignatureText;
}

bool idx_signature_fits(uint8_t signature, IndexKeyKind kind) { return signature == idx_signature_for(kind); }
