// The URL form encoding of form fields: "+" for a blank, "%" and two characters for a byte.
#pragma once
#include <cstddef>

// The byte that "%" and the two characters give. Each character counts as
// c - 48 below "A" (bytes of 128 and above, taken as signed, count as below),
// else as (c with bit 5 cleared) - 55: hexadecimal digits in either case get
// their usual value, and no character is refused.
char url_hexbyte(char high, char low);

// Decodes the n bytes of `text` in place: every "+" becomes a blank, then each
// "%" with two characters after it becomes one byte. A "%" with fewer than two
// characters left is kept as it is. Returns the decoded length; a decoded NUL
// is written like any other byte.
size_t url_form_decode(char* text, size_t n);

// Encodes the n bytes of `text` into `out`, which holds at least 3 * n bytes:
// a blank becomes "+", digits and ASCII letters stay, every other byte (also
// ".") becomes "%" and its value in two lower-case hexadecimal digits.
// Returns the encoded length (no NUL is added).
size_t url_form_encode(const char* text, size_t n, char* out);
