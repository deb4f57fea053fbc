// Markup escaping of & < > and the double quote.
#include "base/html_markup.h"

// A switch gives each markup byte its entity and other bytes an empty view, which the escaping
// loop takes as the sign to copy the byte unchanged.
std::string_view markup_entity(unsigned char c) {
  switch (c) {
    case '"': return "&quot;";
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    default: return {};
  }
}

String html_escape_markup(const char* text) {
  String out;
  // A null text escapes to an empty one.
  for (const char* p = text ? text : ""; *p; ++p) {
    std::string_view entity = markup_entity(static_cast<unsigned char>(*p));
    if (entity.empty())
      out.Append(*p);
    else
      out.Append(entity.data(), int(entity.size()));
  }
  return out;
}
