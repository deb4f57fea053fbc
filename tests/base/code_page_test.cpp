#include "base/code_page.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string to_utf8(const std::string& cp860) {
  std::string out;
  cp860_to_utf8(cp860.data(), cp860.size(), out);
  return out;
}

std::string to_cp860(const std::string& utf8) {
  std::string out;
  utf8_to_cp860(utf8.data(), utf8.size(), out);
  return out;
}

TEST(CodePage, Cp860LettersBecomeTheirUtf8Characters) {
  // S a-tilde o, c-cedilla, A-tilde, the peseta sign, a box corner, no-break space.
  EXPECT_EQ(to_utf8("S\x84o"), "S\xC3\xA3o");
  EXPECT_EQ(to_utf8("\x87\x8E"), "\xC3\xA7\xC3\x83");
  EXPECT_EQ(to_utf8("\x9E"), "\xE2\x82\xA7");
  EXPECT_EQ(to_utf8("\xDA\xFF"), "\xE2\x94\x8C\xC2\xA0");
  EXPECT_EQ(to_utf8("<b>&amp;</b>"), "<b>&amp;</b>");
  char out[3 * 4];
  EXPECT_EQ(cp860_to_utf8("a\x80\x00z", 4, out), size_t(5));
  EXPECT_EQ(std::string(out, 5), std::string("a\xC3\x87\0z", 5));
}

// Runs of ASCII are taken several bytes at a time: a byte that is not ASCII
// is found wherever it stands in a text, at each place around that stride.
TEST(CodePage, ANonAsciiByteIsFoundAtEveryPlace) {
  for (size_t before = 0; before < 20; ++before) {
    for (size_t after = 0; after < 20; ++after) {
      std::string head(before, 'a'), tail(after, 'z');
      EXPECT_EQ(to_utf8(head + "\x87" + tail), head + "\xC3\xA7" + tail) << before << " " << after;
      EXPECT_EQ(to_cp860(head + "\xC3\xA7" + tail), head + "\x87" + tail) << before << " " << after;
      std::string bad = head + "\xC3" + tail;
      EXPECT_FALSE(utf8_valid(bad.data(), bad.size())) << before << " " << after;
      std::string good = head + "\xC3\xA7" + tail;
      EXPECT_TRUE(utf8_valid(good.data(), good.size())) << before << " " << after;
    }
  }
}

TEST(CodePage, EveryCp860ByteRoundTrips) {
  for (int b = 0; b < 256; ++b) {
    std::string one(1, char(b));
    EXPECT_EQ(to_cp860(to_utf8(one)), one) << b;
  }
  // Two bytes never share a character.
  for (int a = 0; a < 128; ++a)
    for (int b = a + 1; b < 128; ++b) EXPECT_NE(kCp860Upper[a], kCp860Upper[b]);
}

TEST(CodePage, CharactersCp860LacksBecomeNumericReferences) {
  // "São Paulo, €10 — it’s £5": the euro, the dash and the quote are missing.
  EXPECT_EQ(to_cp860("S\xC3\xA3o Paulo, \xE2\x82\xAC" "10 \xE2\x80\x94 it\xE2\x80\x99s \xC2\xA3" "5"),
            "S\x84o Paulo, &#8364;10 &#8212; it&#8217;s \x9C" "5");
  EXPECT_EQ(to_cp860("\xF0\x9F\x98\x80"), "&#128512;");
  EXPECT_EQ(cp860_byte(0xE3), 0x84);
  EXPECT_EQ(cp860_byte(0x20AC), -1);
  EXPECT_EQ(cp860_byte('A'), 'A');
}

TEST(CodePage, BytesThatAreNoUtf8AreKept) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"M\xFCller", "M\xFCller"},                  // a Latin-1 byte
      {"\xC3", "\xC3"},                            // a start byte at the end
      {"\xC3(", "\xC3("},                          // no continuation byte
      {"\xC0\xAF", "\xC0\xAF"},                    // an overlong "/"
      {"\xE0\x80\xAF", "\xE0\x80\xAF"},            // another
      {"\xED\xA0\x80", "\xED\xA0\x80"},            // a surrogate
      {"\xF4\x90\x80\x80", "\xF4\x90\x80\x80"},    // above U+10FFFF
      {"\x80\xC3\xA9", "\x80\x82"},                // a stray continuation, then e-acute
  };
  for (const Case& c : cases) {
    EXPECT_EQ(to_cp860(c.in), c.out) << c.in;
    EXPECT_FALSE(utf8_valid(c.in.data(), c.in.size())) << c.in;
  }
}

TEST(CodePage, ValidUtf8IsRecognised) {
  const std::string good[] = {"", "plain ASCII", "\xC3\xA7\xC3\xA3o", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
                              std::string("nul\0inside", 10)};
  for (const std::string& s : good) EXPECT_TRUE(utf8_valid(s.data(), s.size())) << s;
  // Text written in cp860 is almost never well-formed UTF-8.
  const std::string cp860 = "\x87\x84o";
  EXPECT_FALSE(utf8_valid(cp860.data(), cp860.size()));
}

}  // namespace
