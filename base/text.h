// Plain text and byte-run primitives, with the code-page-860 case maps.
//
// The language's names are upper-cased with these maps on every lookup, so the
// maps are 256-byte tables built at compile time from the one list of letter
// pairs below. None of these functions allocates.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

// The accented letters of code page 860 that have both a small and a capital
// form. Every other byte of 128 and above has no case.
struct CasePair {
  unsigned char small;
  unsigned char capital;
};

inline constexpr CasePair kCasePairs[] = {
    {129, 154},  // u diaeresis
    {130, 144},  // e acute
    {131, 143},  // a circumflex
    {132, 142},  // a tilde
    {133, 145},  // a grave
    {135, 128},  // c cedilla
    {136, 137},  // e circumflex
    {138, 146},  // e grave
    {141, 152},  // i grave
    {147, 140},  // o circumflex
    {148, 153},  // o tilde
    {149, 169},  // o grave
    {151, 157},  // u grave
    {160, 134},  // a acute
    {161, 139},  // i acute
    {162, 159},  // o acute
    {163, 150},  // u acute
    {164, 165},  // n tilde
};

namespace text_detail {
constexpr std::array<unsigned char, 256> build_case_map(bool upper) {
  std::array<unsigned char, 256> map{};
  for (int b = 0; b < 256; ++b) map[b] = static_cast<unsigned char>(b);
  for (int b = 'a'; b <= 'z'; ++b) {
    if (upper)
      map[b] = static_cast<unsigned char>(b - 32);
    else
      map[b - 32] = static_cast<unsigned char>(b);
  }
  for (const CasePair& p : kCasePairs) {
    if (upper)
      map[p.small] = p.capital;
    else
      map[p.capital] = p.small;
  }
  return map;
}
}  // namespace text_detail

inline constexpr std::array<unsigned char, 256> kUpperMap = text_detail::build_case_map(true);
inline constexpr std::array<unsigned char, 256> kLowerMap = text_detail::build_case_map(false);

inline char char_upper(char c) {
  return static_cast<char>(kUpperMap[static_cast<unsigned char>(c)]);
}
inline char char_lower(char c) {
  return static_cast<char>(kLowerMap[static_cast<unsigned char>(c)]);
}

// Equal texts with ASCII letters compared without regard to case (accented
// letters must match exactly): the rule of configuration keys, extensions and
// form-field names, unlike the language's names.
bool ascii_iequal(const char* a, const char* b);

// In place: a-z and the small accented letters become capitals.
void mem_upper(void* bytes, size_t count);
// In place: A-Z and the accented capitals become small letters.
void mem_lower(void* bytes, size_t count);
void str_upper(char* text);
void str_upcase(char* text);
void str_lower(char* text);
void str_lowcase(char* text);

// Length with the NUL counted.
size_t str_size(const char* text);
size_t str_fullsize(const char* text);
// Length without the NUL.
size_t str_length(const char* text);
// Copies the text with its NUL; returns the bytes copied (length + 1).
size_t str_copy(char* dest, const char* src);
size_t str_copyz(char* dest, const char* src);

void* mem_copy(void* dest, const void* src, size_t count);
void* mem_fill(void* dest, int byte, size_t count);
// Fills `count` 16-bit words; the destination need not be aligned.
void mem_fill16(void* dest, uint16_t value, size_t count);
// -1, 0 or 1: the first differing byte decides, compared as unsigned.
int mem_compare(const void* a, const void* b, size_t count);
// 0 when both texts are the same bytes (case counts), else 1.
int str_differ(const char* a, const char* b);
// Moves the first n bytes up by k (the ranges may overlap) and fills the k
// opened bytes at the start with `byte`.
void mem_open_fill(void* buffer, size_t n, size_t k, int byte);
// Moves the bytes from dest up to and including `last` up by n, then copies n
// bytes of src to dest. A `last` below dest moves nothing.
void mem_insert(void* dest, const void* src, size_t n, const void* last);
// Exchanges the contents of two byte ranges of `count` bytes.
void mem_swap(void* a, void* b, size_t count);
// The value with its four bytes in reverse order.
uint32_t dword_reverse(uint32_t value);
