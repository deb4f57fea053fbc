// The URL form decoding.
#include "web/url_form.h"

namespace {

int digit_value(char c) {
  if (static_cast<signed char>(c) < 'A') return static_cast<signed char>(c) - 48;
  return (c & ~0x20) - 55;
}

}  // namespace

char url_hexbyte(char high, char low) {
  return static_cast<char>(static_cast<unsigned>(16 * digit_value(high) + digit_value(low)) & 0xFF);
}

size_t url_form_decode(char* text, size_t n) {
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
