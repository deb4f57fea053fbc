// Colour texts read into attribute bytes, written back, and the current colour.
#include "vm/colours.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "vm/set_settings.h"

namespace {

std::string text_of(uint8_t attribute) {
  char out[kColourTextSize];
  int n = color_text(attribute, out);
  EXPECT_EQ(size_t(n), std::strlen(out));
  return out;
}

class Colours : public ::testing::Test {
 protected:
  void SetUp() override { set_settings_reset(set_settings()); }
  void TearDown() override { set_settings_reset(set_settings()); }
};

TEST_F(Colours, AttributesWrittenAsText) {
  EXPECT_EQ(text_of(0x1F), "W+/B");
  EXPECT_EQ(text_of(0x07), "W/N");
  EXPECT_EQ(text_of(0x70), "N/W");
  EXPECT_EQ(text_of(0x00), "N/N");
  EXPECT_EQ(text_of(0x9E), "GR+/B*");
  EXPECT_EQ(text_of(0x35), "BR/BG");
  // The start colours of a run: standard, enhanced, border, unselected.
  const SetSettings& s = set_settings();
  EXPECT_EQ(text_of(s.colours[kColourStandard]) + "," + text_of(s.colours[kColourEnhanced]) + "," +
                text_of(s.colours[kColourBorder]) + "," + text_of(s.colours[kColourUnselected]),
            "W/N,N/W,N/N,W/N");
}

TEST_F(Colours, TextsParsedIntoSlots) {
  struct Case {
    const char* text;
    uint8_t start[4];
    uint8_t slots[4];
  } const cases[] = {
      {"GR+/B", {0, 0, 0, 0}, {0x1E, 0, 0, 0}},
      {"w/n, n/w ,,bg/r*", {1, 2, 3, 4}, {0x07, 0x70, 3, 0xC3}},
      {"", {9, 8, 7, 6}, {9, 8, 7, 6}},
      {"1/2", {0, 0, 0, 0}, {0x21, 0, 0, 0}},
      {"U/0", {0, 0, 0, 0}, {0x01, 0, 0, 0}},
      {"I", {0, 0, 0, 0}, {0x70, 0, 0, 0}},
      {"X+", {5, 0, 0, 0}, {0x08, 0, 0, 0}},
      // Slots that arrive as 255 start from the colours of the SET record.
      {",GR", {255, 255, 255, 255}, {0x07, 0x06, 0x00, 0x07}},
      // Past the fourth slot nothing is read; past 35 characters nothing either.
      {"B,G,R,W,N", {0, 0, 0, 0}, {1, 2, 4, 7}},
      {"                                        R", {0, 0, 0, 0}, {4, 0, 0, 0}},
      {"N,N,N,N,N,N,N,N,N,N,N,N,N,N,N,N,N,N,R", {0, 0, 0, 9}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    uint8_t slots[4];
    std::memcpy(slots, c.start, 4);
    color_parse(c.text, uint32_t(std::strlen(c.text)), slots);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(int(slots[i]), int(c.slots[i])) << c.text << " slot " << i;
  }
}

TEST_F(Colours, CurrentColourStartsStandardAndFollowsTheText) {
  EXPECT_EQ(color_current(), 7);
  color_make_current("GR+/B", 5);
  EXPECT_EQ(color_current(), 0x1E);
  color_make_current("", 0);
  EXPECT_EQ(color_current(), 7);
}

}  // namespace
