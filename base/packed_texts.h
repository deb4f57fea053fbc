// Texts packed into one block when the program is built, each found by its
// offset in the block.
//
// A constant table of text addresses is rewritten by the loader at every
// start of a position-independent program, one written page for each page of
// the table; a table of offsets into a block of texts is plain constant data
// that a start does not touch. Offset 0 stands for no text (a null address).
#pragma once
#include <cstddef>
#include <cstdint>

// The bytes a text takes in a block: its characters and the end byte; none
// for no text.
constexpr size_t packed_bytes(const char* text) {
  if (text == nullptr) return 0;
  size_t n = 0;
  while (text[n] != 0) ++n;
  return n + 1;
}

// A block of `Bytes` bytes: 1 for the offset that means no text, then the
// texts added, as packed_bytes counts them.
template <size_t Bytes>
struct PackedTexts {
  static_assert(Bytes >= 1 && Bytes <= 0x10000, "offsets are 16 bits");

  char bytes[Bytes] = {};
  size_t used = 1;

  // Copies the text into the block and returns its offset; 0 for no text.
  constexpr uint16_t add(const char* text) {
    if (text == nullptr) return 0;
    size_t start = used;
    for (size_t i = 0; text[i] != 0; ++i) bytes[used++] = text[i];
    bytes[used++] = 0;
    return uint16_t(start);
  }

  constexpr const char* at(uint16_t offset) const { return offset == 0 ? nullptr : bytes + offset; }
};
