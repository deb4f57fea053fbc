// HTML escaping: texts made safe to show in a page.
//
// The full escaping (base/html_text.h) serves TRANSLATEHTML, the output
// statements and HtmlString. The markup escaping serves texts from the
// request and file names placed into the host's own error pages (base/html_markup.h).
#pragma once
#include "base/html_markup.h"
#include "base/html_text.h"
#include "base/string.h"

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
