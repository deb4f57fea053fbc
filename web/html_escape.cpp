// HtmlString: a text escaped whenever it is set.
#include "web/html_escape.h"

#include <utility>

HtmlString::HtmlString(const char* text) : String(text) { Escape(); }

HtmlString::HtmlString(const char* bytes, int count) : String(bytes, count) { Escape(); }

HtmlString& HtmlString::Assign(const char* text) {
  // The base class must be named: a plain Assign(text) would call this same method again without
  // end.
  String::Assign(text);
  Escape();
  return *this;
}

HtmlString& HtmlString::Assign(const String& text) {
  String::Assign(text);
  Escape();
  return *this;
}

void HtmlString::Escape() {
  // The result is built apart, because html_escape reads this object's own text to fill it.
  String escaped;
  html_escape(Text(), size_t(Length()), escaped);
  String::operator=(std::move(escaped));
}
