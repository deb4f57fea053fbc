// The full HTML escaping with the entity table of code page 860.
#include "base/html_text.h"

#include <cstring>
#include <string_view>
#include <utility>

#include "base/html_markup.h"

namespace {

// The entities of the bytes 128 to 175, in byte order; an empty row leaves its
// byte as it is. Rows of characters rather than text addresses: a table of
// addresses is rewritten by the loader at every start of the program.
constexpr char kEntities[48][9] = {
    "&Ccedil;", "&uuml;",   "&eacute;", "&acirc;",  "&atilde;", "&agrave;", "&Aacute;", "&ccedil;",
    "&ecirc;",  "&Ecirc;",  "&egrave;", "&Iacute;", "&Ocirc;",  "&igrave;", "&Atilde;", "&Acirc;",
    "&Eacute;", "&Agrave;", "&Egrave;", "&ocirc;",  "&otilde;", "&ograve;", "&Uacute;", "&ugrave;",
    "&Igrave;", "&Otilde;", "&Uuml;",   "&cent;",   "&pound;",  "&Ugrave;", "",         "&Oacute;",
    "&aacute;", "&iacute;", "&oacute;", "&uacute;", "&ntilde;", "&Ntilde;", "&ordf;",   "&ordm;",
    "&iquest;", "&Ograve;", "&not;",    "&frac12;", "&frac14;", "&iexcl;",  "&laquo;",  "&raquo;",
};
constexpr unsigned kFirstEntityByte = 128;
constexpr unsigned kFirstPlainHighByte = 176;

bool is_letter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

char* put(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

}  // namespace

size_t html_translate(const char* bytes, size_t n, bool raw, char* out) {
  char* start = out;
  bool blankWritten = false;
  for (size_t i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    bool blank = c == ' ';
    if (is_letter(c) || c >= kFirstPlainHighByte) {
      *out++ = char(c);
    } else if (!raw && c < 'A') {
      std::string_view entity = markup_entity(c);
      if (c == '\n')
        out = put(out, "<br>");
      else if (blank && blankWritten)
        out = put(out, "&nbsp;");
      else if (!entity.empty())
        out = put(out, entity);
      else
        *out++ = char(c);
      // A run of blanks is one blank and then one "&nbsp;" for every further blank.
      blankWritten = blank;
      continue;
    } else if (c >= kFirstEntityByte && kEntities[c - kFirstEntityByte][0] != 0) {
      out = put(out, kEntities[c - kFirstEntityByte]);
    } else {
      *out++ = char(c);
    }
    blankWritten = false;
  }
  return size_t(out - start);
}

void html_escape(const char* bytes, size_t n, String& out) {
  if (n == 0) {
    out.Clear();
    return;
  }
  String escaped;
  char* buffer = escaped.Reserve(int(kHtmlMaxExpansion * n));
  escaped.Commit(int(html_translate(bytes, n, false, buffer)));
  out = std::move(escaped);
}
