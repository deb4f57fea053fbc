// HTML escaping: the byte classes, blank runs and line ends, both modes, the
// entity table against Python's html module, HtmlString and the markup escaping.
#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"
#include "web/html_escape.h"

namespace {

// The buffer is sized for the worst case before the call, because html_translate gets no size for
// it. The returned length then cuts it down, which also keeps zero bytes in the text intact.
std::string translate(const std::string& in, bool raw) {
  std::string out(in.size() * kHtmlMaxExpansion, '\0');
  out.resize(html_translate(in.data(), in.size(), raw, out.data()));
  return out;
}

TEST(HtmlTranslate, BytesBlankRunsAndLineEnds) {
  struct Case {
    std::string in, escaped, raw;
  };
  // The first blank of a run stays a blank and the later ones become &nbsp;. A line end starts a
  // new run, so two blanks, a line feed and two blanks give " &nbsp;<br> &nbsp;". Raw mode leaves
  // blanks, line ends and markup alone but still turns code page letters into entities.
  const Case cases[] = {
      {"one   two", "one &nbsp;&nbsp;two", "one   two"},
      {" ", " ", " "},
      {"  ", " &nbsp;", "  "},
      {" x  y ", " x &nbsp;y ", " x  y "},
      {"  \n  ", " &nbsp;<br> &nbsp;", "  \n  "},
      {"a\r\nb", "a\r<br>b", "a\r\nb"},
      {"a<b", "a&lt;b", "a<b"},
      {"\"&<>", "&quot;&amp;&lt;&gt;", "\"&<>"},
      {"& &  &", "&amp; &amp; &nbsp;&amp;", "& &  &"},
      {std::string("0\t9\0!?@", 7), std::string("0\t9\0!?@", 7), std::string("0\t9\0!?@", 7)},
      {"[\\]^_`{|}~\x7f", "[\\]^_`{|}~\x7f", "[\\]^_`{|}~\x7f"},
      {"AZaz", "AZaz", "AZaz"},
      {"\xb0\xc8\xff", "\xb0\xc8\xff", "\xb0\xc8\xff"},
      {"\x87 \x87", "&ccedil; &ccedil;", "&ccedil; &ccedil;"},
      {"\x87\x9e\x9f\xa9\xaf", "&ccedil;\x9e&Oacute;&Ograve;&raquo;", "&ccedil;\x9e&Oacute;&Ograve;&raquo;"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(translate(c.in, false), c.escaped) << c.in;
    EXPECT_EQ(translate(c.in, true), c.raw) << c.in;
  }
}

TEST(HtmlTranslate, NoByteGrowsBeyondTheBound) {
  for (int b = 0; b < 256; ++b) {
    // Three equal bytes also make a run, so the blank is measured with its &nbsp; form: 1 + 6 + 6
    // = 13 bytes.
    std::string in(3, char(b));
    EXPECT_LE(translate(in, false).size(), 3 * kHtmlMaxExpansion) << b;
  }
}

TEST(HtmlTranslate, EntitiesNameTheCodePageLetters) {
  // Each entity, decoded by Python's own table, must give back the byte's
  // character in code page 860; a byte without an entity stays as it is.
  TempDir dir;
  std::string outputs;
  for (int b = 128; b <= 175; ++b) {
    std::string one(1, char(b));
    EXPECT_EQ(translate(one, true), translate(one, false)) << b;
    // One line for each byte from 128 to 175, 48 in all. The script drops the empty piece after
    // the last line feed and finds the byte by its position.
    outputs += translate(one, false) + "\n";
  }
  write_file(dir.file("entities"), outputs);
  write_file(dir.file("check.py"),
             "import html, sys\n"
             "chunks = open(sys.argv[1], 'rb').read().split(b'\\n')[:-1]\n"
             "bad = [128 + i for i, c in enumerate(chunks)\n"
             "       if html.unescape(c.decode('cp860')) != bytes([128 + i]).decode('cp860')]\n"
             "print('mismatch', bad) if bad or len(chunks) != 48 else print('ok')\n");
  int status = -1;
  std::string result = run_command("/usr/bin/python3 " + dir.file("check.py") + " " + dir.file("entities"), &status);
  // The script exits normally after a mismatch too, so the printed text is what shows a wrong
  // entity.
  EXPECT_EQ(result, "ok\n");
  EXPECT_EQ(status, 0);
}

TEST(HtmlString, EscapedWheneverSet) {
  EXPECT_STREQ(HtmlString("a  <b>\n").Text(), "a &nbsp;&lt;b&gt;<br>");
  EXPECT_STREQ(HtmlString("").Text(), "");
  // The length is passed because the text holds a zero byte. The result is 1 + 1 + 6 = 8 bytes,
  // with &quot; taking six.
  HtmlString s(std::string("x\0\"", 3).data(), 3);
  EXPECT_EQ(s.Length(), 8);
  EXPECT_EQ(std::string(s.Text(), 8), std::string("x\0&quot;", 8));
  s.Assign("\x80&");
  EXPECT_STREQ(s.Text(), "&Ccedil;&amp;");
  s.Assign(String("1 < 2"));
  EXPECT_STREQ(s.Text(), "1 &lt; 2");
  s.Assign("");
  EXPECT_TRUE(s.IsEmpty());
}

TEST(HtmlEscapeMarkup, OnlyTheMarkupCharacters) {
  // Unlike html_translate, this leaves blank runs, line feeds and code page letters as they are.
  EXPECT_STREQ(html_escape_markup("a&b<c>\"d'  \n\x87").Text(), "a&amp;b&lt;c&gt;&quot;d'  \n\x87");
  EXPECT_STREQ(html_escape_markup("").Text(), "");
  EXPECT_STREQ(html_escape_markup(nullptr).Text(), "");
}

}  // namespace
