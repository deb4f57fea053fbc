// Tests of the code-page-860 case maps and the plain text and byte functions.
#include "base/text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

namespace {

// Checks the letter-case maps against Python's cp860 codec, then the copying, comparing, filling
// and byte-order functions against fixed results. A python3 child prints one row for each byte
// value, and the rows fill a table of upper and lower results. The pairs in kCasePairs and the
// 7-bit range are compared with that table, while a separate test requires bytes outside the known
// letters to map to themselves.
struct PythonCase {
  int upper[256];
  int lower[256];
};

// Python's cp860 codec as an independent oracle: for every byte, the byte of
// its upper- and lower-case letter, or -1 when that is not one cp860 byte.
bool python_case(PythonCase& out) {
  // The shell receives the program inside double quotes, so the Python text itself uses only
  // single quotes.
  const char* script =
      "/usr/bin/python3 -c \""
      "import sys\n"
      "def enc(s):\n"
      "    try:\n"
      "        e = s.encode('cp860')\n"
      "    except UnicodeEncodeError:\n"
      "        return -1\n"
      "    return e[0] if len(e) == 1 else -1\n"
      "for b in range(256):\n"
      "    c = bytes([b]).decode('cp860')\n"
      "    print(b, enc(c.upper()), enc(c.lower()))\n"
      "\"";
  FILE* p = popen(script, "r");
  if (!p) return false;
  int rows = 0, b, up, low;
  // The range check keeps an unexpected row from writing outside the two arrays.
  while (std::fscanf(p, "%d %d %d", &b, &up, &low) == 3 && b >= 0 && b < 256) {
    out.upper[b] = up;
    out.lower[b] = low;
    ++rows;
  }
  // Partial output counts as failure: the child must exit with 0 and have given all 256 rows.
  return pclose(p) == 0 && rows == 256;
}

TEST(CaseMaps, LetterPairsAgreeWithPythonCp860) {
  PythonCase py;
  ASSERT_TRUE(python_case(py));
  for (const CasePair& pair : kCasePairs) {
    SCOPED_TRACE(testing::Message()
                 << "small " << int(pair.small) << " capital " << int(pair.capital));
    EXPECT_EQ(py.upper[pair.small], pair.capital);
    EXPECT_EQ(py.lower[pair.capital], pair.small);
  }
  // Above 127 only the listed pairs are compared, because Python changes the case of letters that
  // the maps leave alone.
  for (int b = 0; b < 128; ++b) {
    EXPECT_EQ(py.upper[b], kUpperMap[b]) << b;
    EXPECT_EQ(py.lower[b], kLowerMap[b]) << b;
  }
}

TEST(CaseMaps, EveryOtherByteIsLeftAlone) {
  std::set<int> small, capital;
  for (const CasePair& pair : kCasePairs) {
    small.insert(pair.small);
    capital.insert(pair.capital);
  }
  // Sets drop duplicates, so a size of 18 means no byte appears twice on its side.
  ASSERT_EQ(small.size(), 18u);
  ASSERT_EQ(capital.size(), 18u);

  unsigned char up[256], low[256];
  for (int b = 0; b < 256; ++b) up[b] = low[b] = static_cast<unsigned char>(b);
  mem_upper(up, 256);
  mem_lower(low, 256);
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    bool ascii_small = b >= 'a' && b <= 'z', ascii_capital = b >= 'A' && b <= 'Z';
    if (ascii_small || small.count(b)) {
      EXPECT_NE(up[b], b);
      EXPECT_EQ(low[up[b]], b);  // upper then lower gives the letter back
    } else {
      EXPECT_EQ(up[b], b);
    }
    if (ascii_capital || capital.count(b)) {
      EXPECT_NE(low[b], b);
      EXPECT_EQ(up[low[b]], b);
    } else {
      EXPECT_EQ(low[b], b);
    }
  }
  // One pair is written out as numbers, so this check does not rest on kCasePairs.
  EXPECT_EQ(low[169], 149);
  EXPECT_EQ(up[149], 169);
}

TEST(CaseMaps, TextEntryPoints) {
  char a[] = "abc\x87xyz", b[] = "abc\x87xyz";
  str_upper(a);
  str_upcase(b);
  EXPECT_STREQ(a, "ABC\x80XYZ");
  EXPECT_STREQ(b, a);
  str_lower(a);
  str_lowcase(b);
  EXPECT_STREQ(a, "abc\x87xyz");
  EXPECT_STREQ(b, a);
}

TEST(TextFunctions, LengthsAndCopies) {
  // The sizes count the closing zero, while str_length does not.
  EXPECT_EQ(str_size(""), 1u);
  EXPECT_EQ(str_fullsize("abc"), 4u);
  EXPECT_EQ(str_length("abc"), 3u);
  char dest[8];
  std::memset(dest, 'x', sizeof dest);
  EXPECT_EQ(str_copy(dest, "abc"), 4u);
  EXPECT_STREQ(dest, "abc");
  EXPECT_EQ(str_copyz(dest, ""), 1u);
  EXPECT_EQ(dest[0], 0);
  // Copying empty text writes only its zero; the 'b' of the earlier "abc" remains behind it.
  EXPECT_EQ(dest[1], 'b');
}

TEST(TextFunctions, Compares) {
  struct Case {
    const char* a;
    const char* b;
    size_t n;
    int want;
  } cases[] = {
      {"\x80", "\x7f", 1, 1}, {"\x7f", "\x80", 1, -1}, {"abc", "abd", 2, 0},
      {"abc", "abd", 3, -1},  {"b", "a", 1, 1},        {"x", "y", 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(mem_compare(c.a, c.b, c.n), c.want) << c.a << " " << c.b;

  EXPECT_EQ(str_differ("abc", "abc"), 0);
  EXPECT_EQ(str_differ("abc", "ABC"), 1);
  EXPECT_EQ(str_differ("abc", "abcd"), 1);
  EXPECT_EQ(str_differ("", ""), 0);
}

TEST(TextFunctions, FillsMovesAndSwaps) {
  char buf[16] = "abcdef";
  EXPECT_EQ(mem_fill(buf, '-', 2), buf);
  EXPECT_STREQ(buf, "--cdef");

  std::strcpy(buf, "abcdef");
  mem_open_fill(buf, 4, 2, '*');  // abcd moves up by 2 over itself
  EXPECT_EQ(std::string(buf, 6), "**abcd");

  std::strcpy(buf, "abcdef");
  // The last argument points at the last byte to move, not past it: buf + 1 to buf + 3 is "bcd".
  mem_insert(buf + 1, "XY", 2, buf + 3);  // bcd moves up, XY goes in
  EXPECT_EQ(std::string(buf, 6), "aXYbcd");

  std::strcpy(buf, "abcdef");
  // Here the last byte lies before the insertion point, which means an empty range.
  mem_insert(buf + 6, "XY", 2, buf + 5);  // nothing to move
  EXPECT_EQ(std::string(buf, 8), "abcdefXY");

  char x[] = "1234", y[] = "abcd";
  mem_swap(x, y, 3);
  EXPECT_STREQ(x, "abc4");
  EXPECT_STREQ(y, "123d");

  EXPECT_EQ(mem_copy(buf, "hello", 6), buf);
  EXPECT_STREQ(buf, "hello");

  unsigned char words[7] = {0};
  mem_fill16(words + 1, 0x1234, 3);  // unaligned
  uint16_t w;
  for (int i = 0; i < 3; ++i) {
    // The words start at an odd offset, so they are read by memcpy instead of through a uint16_t
    // pointer.
    std::memcpy(&w, words + 1 + 2 * i, 2);
    EXPECT_EQ(w, 0x1234);
  }
  EXPECT_EQ(words[0], 0);

  EXPECT_EQ(dword_reverse(0x12345678u), 0x78563412u);
  EXPECT_EQ(dword_reverse(0xFF000001u), 0x010000FFu);
}

}  // namespace
