// HTML escaping: texts made safe to show in a page.
//
// The full escaping serves TRANSLATEHTML, the output statements and
// HtmlString: markup characters become entities, line ends become "<br>",
// runs of blanks keep their width, and the accented letters of code page 860
// become their named entities. The markup escaping serves texts from the
// request and file names placed into the host's own error pages (base/html_markup.h).
#pragma once
#include <cstddef>

#include "base/html_markup.h"
#include "base/string.h"

// No byte grows to more than this many bytes.
inline constexpr size_t kHtmlMaxExpansion = 8;

// Escapes `n` bytes into `out`, which holds at least kHtmlMaxExpansion * n
// bytes; returns the bytes written (no NUL is added). With `raw` only the
// bytes 128 to 175 change.
size_t html_translate(const char* bytes, size_t n, bool raw, char* out);

// The full escaping (raw off) of `n` bytes into `out`.
void html_escape(const char* bytes, size_t n, String& out);

// A String whose text is escaped (raw off) whenever it is set; an empty text
// stays empty.
class HtmlString : public String {
 public:
  HtmlString() = default;
  explicit HtmlString(const char* text);
  HtmlString(const char* bytes, int count);

  HtmlString& Assign(const char* text);
  HtmlString& Assign(const String& text);

 private:
  void Escape();
};
