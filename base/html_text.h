// HTML text escaping: any text made safe and readable inside a page.
//
// Markup characters become entities, line ends become "<br>", runs of blanks
// keep their width, and the accented letters of code page 860 become their
// named entities. TRANSLATEHTML, the page's output statements and the web
// host's escaped texts all escape through here.
#pragma once
#include <cstddef>

#include "base/string.h"

// No byte grows to more than this many bytes.
inline constexpr size_t kHtmlMaxExpansion = 8;

// Escapes `n` bytes into `out`, which holds at least kHtmlMaxExpansion * n
// bytes; returns the bytes written (no NUL is added). With `raw` only the
// bytes 128 to 175 change.
size_t html_translate(const char* bytes, size_t n, bool raw, char* out);

// The full escaping (raw off) of `n` bytes into `out`; an empty text stays empty.
void html_escape(const char* bytes, size_t n, String& out);
