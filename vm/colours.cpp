// Colour texts parsed into attribute bytes and written back, and the current colour.
#include "vm/colours.h"

#include "vm/set_settings.h"

namespace {

// The limit counts the characters kept after blanks are dropped, so blanks in the text do not use
// it up.
constexpr uint32_t kColourTextCut = 35;

// The attribute bits a letter or digit adds, before it is moved into the
// background.
uint32_t colour_value(char c) {
  switch (c) {
    case 'B': return 1;
    case 'G': return 2;
    case 'R': return 4;
    case 'W': return 7;
    case 'U': return 1;
    // This value already lies in the background bits, so "I" before any "/" gives 0x70, a
    // background of all three colours with no foreground.
    case 'I': return 0x70;
    default: return c >= '1' && c <= '7' ? uint32_t(c - '0') : 0;
  }
}

char upper_ascii(char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; }

// Values are combined with OR, so a repeated letter changes nothing. "W+/B" gives 7, then 0x08,
// then 1 << 4: 0x1F.
uint8_t slot_value(const char* slot, uint32_t length) {
  uint32_t value = 0;
  bool background = false;
  for (uint32_t i = 0; i < length; ++i) {
    char c = slot[i];
    if (c == '/')
      background = true;
    else if (c == '+')
      value |= 0x08;
    else if (c == '*')
      value |= 0x80;
    else
      value |= background ? colour_value(c) << 4 : colour_value(c);
  }
  return uint8_t(value);
}

// Looks at the low three bits only, so a caller may pass a whole attribute or one shifted right by
// 4. Writes one or two letters and no NUL.
int colour_letters(uint8_t bits, char* out) {
  if ((bits & 7) == 7) {
    out[0] = 'W';
    return 1;
  }
  int n = 0;
  if (bits & 1) out[n++] = 'B';
  if (bits & 2) out[n++] = 'G';
  if (bits & 4) out[n++] = 'R';
  if (n == 0) out[n++] = 'N';
  return n;
}

}  // namespace

void color_parse(const char* text, uint32_t length, uint8_t slots[kColourTextSlots]) {
  const SetSettings& s = set_settings();
  const int record[kColourTextSlots] = {kColourStandard, kColourEnhanced, kColourBorder, kColourUnselected};
  for (int i = 0; i < kColourTextSlots; ++i)
    if (slots[i] == 255) slots[i] = s.colours[record[i]];
  char clean[kColourTextCut];
  uint32_t n = 0;
  for (uint32_t i = 0; i < length && n < kColourTextCut; ++i)
    if (text[i] != ' ') clean[n++] = upper_ascii(text[i]);
  uint32_t start = 0;
  // An empty slot still uses up its position: "W,,R" sets slots 0 and 2 and leaves slot 1 at its
  // start value.
  for (int slot = 0; slot < kColourTextSlots && start <= n; ++slot) {
    uint32_t end = start;
    while (end < n && clean[end] != ',') ++end;
    // The slot's value is built from zero, so "+" alone gives 0x08, not a brightened start colour.
    if (end > start) slots[slot] = slot_value(clean + start, end - start);
    start = end + 1;
  }
}

int color_text(uint8_t attribute, char* out) {
  int n = colour_letters(attribute, out);
  if (attribute & 0x08) out[n++] = '+';
  out[n++] = '/';
  n += colour_letters(uint8_t(attribute >> 4), out + n);
  if (attribute & 0x80) out[n++] = '*';
  out[n] = 0;
  return n;
}

void color_make_current(const char* text, uint32_t length) {
  // 255 makes color_parse start each slot from the SET record.
  uint8_t slots[kColourTextSlots] = {255, 255, 255, 255};
  color_parse(text, length, slots);
  set_settings().currentColour = slots[0];
}

uint8_t color_current() { return set_settings().currentColour; }
