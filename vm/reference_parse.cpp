// Parsing a name text into a variable, memory-variable or field reference.
#include "vm/reference_parse.h"

#include <cstring>

#include "base/text.h"
#include "compiler/core/le_bytes.h"
#include "vm/reference_access.h"
#include "vm/value.h"
#include "vm/value_stack.h"
#include "vm/variable_store.h"

namespace {

// Drops blanks and upper-cases a name text in a local buffer, splits it at its one allowed
// separator and writes a reference descriptor into the caller's buffer. The result is the
// descriptor's size, and 0 is the one sign of failure. An alias resolves only through the area_of
// field hook; while none is installed, such a name is refused.
constexpr uint32_t kParseCut = 200;
constexpr uint8_t kNoArea = 255;

bool name_char(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
         (u >= 128 && (kUpperMap[u] != u || kLowerMap[u] != u));
}

// A separator at position i: "->" (length 2) or "." (1); 0 for none, -1 for
// a lone "-".
int separator(const char* s, uint32_t n, uint32_t i) {
  if (s[i] == '.') return 1;
  if (s[i] == '-') return i + 1 < n && s[i + 1] == '>' ? 2 : -1;
  return 0;
}

// The tag and the little-endian id take 5 bytes; only a field adds a sixth for its work area, so
// for other tags the area is ignored.
uint32_t put(uint8_t* out, uint8_t tag, uint32_t id, uint8_t area) {
  out[0] = tag;
  le_put32(out + 1, id);
  if (tag != kTagField) return 5;
  out[5] = area;
  return 6;
}

}  // namespace

uint32_t ref_parse(const char* text, uint32_t length, uint8_t* out) {
  char s[kParseCut + 1];
  uint32_t n = 0;
  for (uint32_t i = 0; i < length && n < kParseCut; ++i)
    if (text[i] != ' ') s[n++] = text[i];
  s[n] = 0;
  mem_upper(s, n);
  if (n == 0 || !name_char(s[0])) return 0;
  uint32_t split = 0, rest = 0;
  for (uint32_t i = 0; i < n; ++i) {
    if (name_char(s[i])) continue;
    int sep = separator(s, n, i);
    // The text starts with a name character, so no separator can sit at 0 and split 0 means none
    // was seen yet; a second separator is refused.
    if (sep <= 0 || split != 0) return 0;
    split = i;
    rest = i + uint32_t(sep);
    // For "M->ABC" split is 1 and rest 3; i becomes 2, and the loop's own step moves it to 3.
    i = rest - 1;
  }
  if (split == 0) return put(out, kTagVariable, var_lookupn(s, n), kNoArea);
  if (rest >= n) return 0;
  if (split == 1 && s[0] == 'M') return put(out, kTagMemvar, var_lookupn(s + rest, n - rest), kNoArea);
  s[split] = 0;
  int area = field_hooks().area_of != nullptr ? field_hooks().area_of(s) : -1;
  // 255 already stands for the current work area, so it cannot serve as an alias's area.
  if (area < 0 || area >= kNoArea) return 0;
  return put(out, kTagField, var_lookupn(s + rest, n - rest), uint8_t(area));
}

uint32_t ref_parsetop(uint8_t* out) {
  const char* chars = nullptr;
  uint32_t length = 0;
  if (!value_text(reinterpret_cast<const uint8_t*>(rpn_top()), &chars, &length)) return 0;
  return ref_parse(chars, length, out);
}
