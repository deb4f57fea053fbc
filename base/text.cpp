// Plain text and byte-run primitives.
#include "base/text.h"

#include <cstring>

void mem_upper(void* bytes, size_t count) {
  // Bytes must be unsigned to index the map: a signed char of 128 or above would be negative. NULs
  // are mapped like other bytes and do not stop the loop.
  auto* p = static_cast<unsigned char*>(bytes);
  for (size_t i = 0; i < count; ++i) p[i] = kUpperMap[p[i]];
}

void mem_lower(void* bytes, size_t count) {
  auto* p = static_cast<unsigned char*>(bytes);
  for (size_t i = 0; i < count; ++i) p[i] = kLowerMap[p[i]];
}

void str_upper(char* text) {
  // Stops at the NUL, so the text must be terminated.
  for (; *text; ++text) *text = char_upper(*text);
}
void str_upcase(char* text) { str_upper(text); }

void str_lower(char* text) {
  for (; *text; ++text) *text = char_lower(*text);
}
void str_lowcase(char* text) { str_lower(text); }

bool ascii_iequal(const char* a, const char* b) {
  // Not char_upper, which would also make accented pairs such as 129 and 154 equal.
  auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
  for (; *a && *b; ++a, ++b)
    if (up(*a) != up(*b)) return false;
  // At least one text has ended here; they are equal only if both have, so "ab" and "abc" differ.
  return *a == *b;
}

size_t str_size(const char* text) { return std::strlen(text) + 1; }
size_t str_fullsize(const char* text) { return str_size(text); }
size_t str_length(const char* text) { return std::strlen(text); }

size_t str_copy(char* dest, const char* src) {
  // The length is taken before anything is written, so overlapping texts copy correctly.
  size_t n = std::strlen(src) + 1;
  std::memmove(dest, src, n);
  return n;
}
size_t str_copyz(char* dest, const char* src) { return str_copy(dest, src); }

void* mem_copy(void* dest, const void* src, size_t count) {
  if (count) std::memmove(dest, src, count);
  return dest;
}

void* mem_fill(void* dest, int byte, size_t count) {
  if (count) std::memset(dest, byte, count);
  return dest;
}

void mem_fill16(void* dest, uint16_t value, size_t count) {
  auto* p = static_cast<unsigned char*>(dest);
  // Copying two bytes at a time avoids an unaligned 16-bit store; the bytes keep the machine's
  // order.
  for (size_t i = 0; i < count; ++i) std::memcpy(p + 2 * i, &value, 2);
}

int mem_compare(const void* a, const void* b, size_t count) {
  if (count == 0) return 0;
  int r = std::memcmp(a, b, count);  // memcmp compares as unsigned char
  // memcmp promises only a sign, so it is reduced to -1, 0 or 1.
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int str_differ(const char* a, const char* b) { return std::strcmp(a, b) == 0 ? 0 : 1; }

void mem_open_fill(void* buffer, size_t n, size_t k, int byte) {
  auto* p = static_cast<unsigned char*>(buffer);
  // The move must come before the fill, which would overwrite the first bytes. The buffer needs
  // room for n + k bytes.
  if (n) std::memmove(p + k, p, n);
  if (k) std::memset(p, byte, k);
}

void mem_insert(void* dest, const void* src, size_t n, const void* last) {
  auto* d = static_cast<unsigned char*>(dest);
  auto* l = static_cast<const unsigned char*>(last);
  // The + 1 counts the byte at last: with dest at 2, last at 4 and n 3, bytes 2 to 4 move to 5 to
  // 7. The buffer must reach n bytes past last.
  if (l >= d) std::memmove(d + n, d, static_cast<size_t>(l - d) + 1);
  if (n) std::memmove(d, src, n);
}

void mem_swap(void* a, void* b, size_t count) {
  auto* x = static_cast<unsigned char*>(a);
  auto* y = static_cast<unsigned char*>(b);
  for (size_t i = 0; i < count; ++i) {
    unsigned char t = x[i];
    x[i] = y[i];
    y[i] = t;
  }
}

uint32_t dword_reverse(uint32_t v) {
  // Each term moves one byte: 0x11223344 becomes 0x11 | 0x2200 | 0x330000 | 0x44000000, which is
  // 0x44332211.
  return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}
