// Colours: the attribute byte, the colour text that programs write, and the
// current colour.
//
// An attribute has the foreground in bits 0-2 (1 blue, 2 green, 4 red), bit
// 3 bright, the background in bits 4-6 and bit 7 blink. A colour text has
// up to four slots separated by ",": standard, enhanced, border and
// unselected. In a slot the letters B (1), G (2), R (4), W (7), U (1) and
// I (0x70), and the digits 1-7 (their value) are added to the foreground,
// or to the background after "/"; "+" sets bright and "*" blink; any other
// letter adds nothing.
#pragma once
#include <cstdint>

// The slots of a parse: standard, enhanced, border, unselected.
inline constexpr int kColourTextSlots = 4;
// Room for the text of one attribute ("BGR+/BGR*") and a NUL.
inline constexpr int kColourTextSize = 12;

// Parses the colour text (blanks dropped, cut to 35 characters, upper-cased)
// into the four slots. A slot that arrives as 255 starts from the
// corresponding colour of the SET record (the fourth from the unselected
// colour), any other from the value passed; a slot that the text gives is
// replaced by the value of its letters, an empty one keeps its start.
void color_parse(const char* text, uint32_t length, uint8_t slots[kColourTextSlots]);

// The colour text of one attribute: the foreground ("W" for all three
// colours, else the letters B, G, R of the set bits, "N" for none), "+"
// when bright, "/", the background the same way, "*" when blinking. Writes
// a NUL-terminated text and returns its length.
int color_text(uint8_t attribute, char* out);

// Makes the standard slot of the colour text the current colour (an empty
// text: the standard colour of the SET record).
void color_make_current(const char* text, uint32_t length);
// The current colour.
uint8_t color_current();
