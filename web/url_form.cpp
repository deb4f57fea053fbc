// The URL form decoding and encoding.
#include "web/url_form.h"

namespace {

int digit_value(char c) {
  // The cast makes bytes of 128 and above negative even where plain char is unsigned, so they take
  // this branch on every platform.
  if (static_cast<signed char>(c) < 'A') return static_cast<signed char>(c) - 48;
  return (c & ~0x20) - 55;
}

bool is_plain(unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

char url_hexbyte(char high, char low) {
  // Characters that are no digits can push the sum past a byte, and the mask keeps its low eight
  // bits: "zz" gives 16 * 35 + 35 = 595, which becomes 83, "S".
  return static_cast<char>(static_cast<unsigned>(16 * digit_value(high) + digit_value(low)) & 0xFF);
}

size_t url_form_decode(char* text, size_t n) {
  // Blanks are made before the escapes are decoded, since a "+" that comes from "%2B" has to stay
  // a plus.
  for (size_t i = 0; i < n; ++i)
    if (text[i] == '+') text[i] = ' ';
  size_t out = 0;
  for (size_t i = 0; i < n; ++i) {
    if (text[i] == '%' && n - i > 2) {
      text[out++] = url_hexbyte(text[i + 1], text[i + 2]);
      i += 2;
    } else {
      text[out++] = text[i];
    }
  }
  return out;
}

size_t url_form_encode(const char* text, size_t n, char* out) {
  static constexpr char kHexDigits[] = "0123456789abcdef";
  char* start = out;
  for (size_t i = 0; i < n; ++i) {
    // Unsigned, so that the shift below gives an index from 0 to 15: byte 0xE9 becomes "%e9".
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == ' ') {
      *out++ = '+';
    } else if (is_plain(c)) {
      *out++ = char(c);
    } else {
      *out++ = '%';
      *out++ = kHexDigits[c >> 4];
      *out++ = kHexDigits[c & 0xF];
    }
  }
  return size_t(out - start);
}
