// Code page 860 and UTF-8: the one conversion between the system's text and
// the text of browsers, editors and logs.
//
// Inside the system every text is single-byte code page 860, so tables, memo
// and index files keep the bytes they always had. The edges that meet UTF-8
// convert through here: the response body and the log (cp860 to UTF-8), the
// form fields and the sources the compiler reads (UTF-8 to cp860).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The character of each cp860 byte from 128 to 255.
extern const uint16_t kCp860Upper[128];

// The most bytes one cp860 byte takes in UTF-8.
inline constexpr size_t kUtf8PerCp860 = 3;

// Writes the UTF-8 form of n cp860 bytes into `out`, which holds at least
// kUtf8PerCp860 * n bytes; returns the bytes written. Bytes below 128 are the
// same in both.
size_t cp860_to_utf8(const char* bytes, size_t n, char* out);
// The same, appended to `out`.
void cp860_to_utf8(const char* bytes, size_t n, std::string& out);

// The cp860 byte of a character, or -1 when code page 860 lacks it.
int cp860_byte(uint32_t character);

// Appends the cp860 form of n bytes of UTF-8 to `out`: each well-formed
// character becomes its cp860 byte, or the numeric reference "&#N;" (N in
// decimal) when code page 860 lacks it; a byte that starts no well-formed
// character is kept as it is.
void utf8_to_cp860(const char* bytes, size_t n, std::string& out);

// Whether the n bytes are well-formed UTF-8 from start to end (no overlong
// forms, no surrogates, nothing above U+10FFFF).
bool utf8_valid(const char* bytes, size_t n);
