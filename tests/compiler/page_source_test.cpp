// The page-source converter: converted text of page sources, its failures,
// and page text read back through the real lexer.
#include "compiler/page_source.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "compiler/memory_pool.h"
#include "lex_fixture.h"
#include "support/test_support.h"

namespace {

using namespace compiler;
using namespace std::string_literals;

class PageSource : public ::testing::Test {
 protected:
  void TearDown() override { pgconv_release(); }

  std::string page_path() const { return dir_.file("page.zep"); }

  // The converted text of `page`, read back `read_size` bytes at a time.
  std::string convert(const std::string& page, uint32_t buffer = kPageTextBuffer,
                      uint32_t read_size = 4096) {
    write_file(page_path(), page);
    record_ = PageConvRecord{};
    record_.buffer_size = buffer;
    failed_ = pgconv_file(page_path(), &record_);
    if (failed_) return "";
    std::string text;
    std::vector<char> chunk(read_size);
    for (;;) {
      uint32_t got = 0;
      EXPECT_FALSE(pgconv_read(chunk.data(), read_size, &got));
      text.append(chunk.data(), got);
      if (got < read_size) break;
    }
    uint32_t after = 99;
    EXPECT_FALSE(pgconv_read(chunk.data(), read_size, &after));
    EXPECT_EQ(after, 0u);
    return text;
  }

  // What every conversion of page_path() begins with.
  std::string head() const { return "$_SRCNAME \"" + page_path() + "\"\r\n$_LINNUM 1\r\n"; }

  TempDir dir_;
  PageConvRecord record_;
  bool failed_ = false;
};

// Page text without closing braces as its pieces: 491 characters in the
// first, 492 in each continuation.
std::string html(const std::string& text) {
  std::string out;
  size_t at = 0;
  size_t room = 491;
  while (at < text.size()) {
    out += "?? HTML {{" + text.substr(at, room) + "}}\r\n";
    at += room;
    room = 492;
  }
  return out;
}

std::string linnum(int n) { return "$_LINNUM " + std::to_string(n) + "\r\n"; }

struct Case {
  std::string page;
  std::string converted;  // after the head
  int end = 1;            // the line the page ends on, which the text's end is numbered
};

TEST_F(PageSource, ConvertedText) {
  const std::vector<Case> cases = {
      {"", ""},
      {"<p>hello</p>", html("<p>hello</p>")},
      // Blocks with nothing in them write only their line.
      {"<%%>", linnum(1)},
      {"<%=%>", linnum(1)},
      {"<%    %>", linnum(1)},
      // Blanks before "=" are skipped, a code block's leading blanks dropped,
      // blanks after "=" kept.
      {"<%  = x %>", linnum(1) + "?? HTML  x \r\n"},
      {"<%   x := 1%>", linnum(1) + "x := 1\r\n"},
      {"a<%x%>b", html("a") + linnum(1) + "x\r\n" + html("b")},
      // "<%@" drops the "<%" and reads the rest on as page text.
      {"a<%@ page x %>b", html("a") + html("@ page x %>b")},
      {"<% @x%>", html("@x%>")},
      // A page that ends in "<" loses it; one that ends in "<%" ends there.
      {"a<", html("a")},
      {"a<%", html("a")},
      {"a<%  ", html("a")},
      {"a<b", html("a<b")},
      {"a<<%x%>", html("a<") + linnum(1) + "x\r\n"},
      // The remainder operator stays in an expression and in code; a "%" that
      // ends the file is dropped.
      {"<%= a % b %>", linnum(1) + "?? HTML  a % b \r\n"},
      {"<% x := a % b %>", linnum(1) + "x := a % b \r\n"},
      {"<%x %", linnum(1) + "x \r\n"},
      {"<%x%%>", linnum(1) + "x%\r\n"},
      // "%>" outside a block is page text.
      {"a%>b", html("a%>b")},
      // Line breaks: CR LF and LF kept, a lone CR written as CR LF; each
      // counts a line.
      {"a\rb\nc\r\nd", html("a\r\nb\nc\r\nd"), 4},
      // A line break that ends the page starts no line of its own.
      {"a\n", html("a\n")},
      {"a\r\n\r\n", html("a\r\n\r\n"), 2},
      {"<%x%>\r\n", linnum(1) + "x\r\n" + html("\r\n")},
      {"\r\n\r<%x%>\n<%=y%>",
       html("\r\n\r\n") + linnum(3) + "x\r\n" + html("\n") + linnum(4) + "?? HTML y\r\n", 4},
      {"<%x\ry\r\nz\nw%><%v%>", linnum(1) + "x\r\ny\r\nz\nw\r\n" + linnum(4) + "v\r\n", 4},
      // A line break in an expression is followed by the next line's number;
      // a lone LF is not.
      {"<%=x\ry%>", linnum(1) + "?? HTML x\r\n" + linnum(2) + "y\r\n", 2},
      {"<%=x\r\ny%>", linnum(1) + "?? HTML x\r\n" + linnum(2) + "y\r\n", 2},
      {"<%=x\ny%>", linnum(1) + "?? HTML x\ny\r\n", 2},
      // Outside a block NUL and Ctrl-Z end the conversion ...
      {"a\0b<%x%>"s, html("a")},
      {"a\x1a" "b<%x%>", html("a")},
      {"a<\0b"s, html("a")},
      {"a<\x1a" "b", html("a<")},
      {"<%\0x%>"s, ""},
      // ... inside a block they end only the block.
      {"<%x\0y%>z"s, linnum(1) + "x\r\n" + html("y%>z")},
      {"<%x\x1ay%>z", linnum(1) + "x\r\n" + html("y%>z")},
      {"<%=x\0y%>z"s, linnum(1) + "?? HTML x\r\n" + html("y%>z")},
      {"<%\x1a%>z", linnum(1) + html("%>z")},
      // Quotes, brackets and opening braces need nothing.
      {"a\"b'c[d]e{f{{g", html("a\"b'c[d]e{f{{g")},
      // A lone closing brace stays in the literal; one that ends the text and
      // every run of them becomes an output statement of its own, so the
      // text comes out as written.
      {"a}b", "?? HTML {{a}b}}\r\n"},
      {"a}", "?? HTML {{a}}\r\n?? HTML \"}\"\r\n"},
      {"}", "?? HTML \"}\"\r\n"},
      {"a}<%x%>", "?? HTML {{a}}\r\n?? HTML \"}\"\r\n" + linnum(1) + "x\r\n"},
      {"a}}b", "?? HTML {{a}}\r\n?? HTML \"}}\"\r\n?? HTML {{b}}\r\n"},
      {"{{x}}", "?? HTML {{{{x}}\r\n?? HTML \"}}\"\r\n"},
      {"<script>if(a){if(b){c()}}</script>",
       "?? HTML {{<script>if(a){if(b){c()}}\r\n?? HTML \"}}\"\r\n?? HTML {{</script>}}\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(convert(c.page), head() + c.converted + linnum(c.end)) << "page: " << c.page;
    EXPECT_FALSE(failed_) << "page: " << c.page;
  }
}

// Editors write UTF-8: such a source is read in code page 860, a character
// that cp860 lacks as its numeric reference; any other source is cp860.
TEST_F(PageSource, Utf8SourcesAreReadInCodePage860) {
  const std::vector<Case> cases = {
      {"a\xC3\xA7\xC3\xA3o<%x := \"\xC3\xA7\xE2\x82\xAC\"%>",
       html("a\x87\x84o") + linnum(1) + "x := \"\x87&#8364;\"\r\n"},
      {"\xEF\xBB\xBFpage", html("page")},
      {"cp860 \x87\x84o", html("cp860 \x87\x84o")},
      // One byte that is no UTF-8 makes the whole source cp860.
      {"\xC3\xA7 \x87", html("\xC3\xA7 \x87")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(convert(c.page), head() + c.converted + linnum(c.end)) << "page: " << c.page;
}

TEST_F(PageSource, LongTextIsCutIntoPieces) {
  std::string text(1000, 'x');
  std::string converted = convert(text);
  EXPECT_EQ(converted, head() + "?? HTML {{" + std::string(491, 'x') + "}}\r\n?? HTML {{" +
                           std::string(492, 'x') + "}}\r\n?? HTML {{" + std::string(17, 'x') +
                           "}}\r\n" + linnum(1));
  // A lone brace joins the character after it, so a piece never ends in one.
  std::string braced = std::string(490, 'x') + "}y" + std::string(10, 'x');
  EXPECT_EQ(convert(braced), head() + "?? HTML {{" + std::string(490, 'x') + "}y}}\r\n?? HTML {{" +
                                 std::string(10, 'x') + "}}\r\n" + linnum(1));
  // A long run of braces goes out in statements of at most 492.
  std::string run(1000, '}');
  EXPECT_EQ(convert(run), head() + "?? HTML \"" + std::string(492, '}') + "\"\r\n?? HTML \"" +
                              std::string(492, '}') + "\"\r\n?? HTML \"" + std::string(16, '}') +
                              "\"\r\n" + linnum(1));
}

TEST_F(PageSource, SourceNamesOfEveryKindAndLength) {
  // A name with a double quote goes between another delimiter; one that
  // holds all three is joined from literals; none is cut.
  std::string dir = dir_.path();
  std::string deep = std::string(120, 'd') + "/" + std::string(120, 'e') + "/";
  std::filesystem::create_directories(dir + "/" + deep);
  const std::pair<std::string, std::string> cases[] = {
      {"a\"b.zep", "'" + dir + "/a\"b.zep'"},
      {"a\"b'c.zep", "[" + dir + "/a\"b'c.zep]"},
      {"a\"b'c[d].zep", "[" + dir + "/a\"b'c[d] + \"].zep\""},
      {"]\"'.zep", "'" + dir + "/]\"' + \"'.zep\""},
      {deep + "x.zep", "\"" + dir + "/" + deep + "x.zep\""},
  };
  for (const auto& [file, operand] : cases) {
    std::string name = dir + "/" + file;
    write_file(name, "x");
    PageConvRecord record;
    ASSERT_FALSE(pgconv_file(name, &record)) << file;
    std::string text(1000, 0);
    uint32_t got = 0;
    ASSERT_FALSE(pgconv_read(text.data(), 1000, &got));
    text.resize(got);
    EXPECT_EQ(text, "$_SRCNAME " + operand + "\r\n$_LINNUM 1\r\n" + html("x") + linnum(1)) << file;
    pgconv_release();
  }
}

// Where the source's 102400-byte read blocks end: a tag, a "%>" or a CR LF
// cut in two by the boundary converts as if it were whole.
TEST_F(PageSource, ReadBlockBoundaries) {
  const size_t block = kPageReadBlock;
  struct Boundary {
    size_t filler;  // page characters before the tail
    std::string tail;
    std::string page_part;  // page text that joins the filler
    std::string rest;       // converted text after the filler's pieces
    int end = 1;            // the line the page ends on
  };
  const std::vector<Boundary> cases = {
      {block - 1, "<%x%>t", "", linnum(1) + "x\r\n" + html("t")},
      {block - 4, "<%x%>t", "", linnum(1) + "x\r\n" + html("t")},
      {block - 3, "<%x%>t", "", linnum(1) + "x\r\n" + html("t")},
      {block - 1, "<", "", ""},
      {block - 1, "<b", "<b", ""},
      {block - 1, "\r\nb", "\r\nb", "", 2},
      {block - 1, "\rb", "\r\nb", "", 2},
      {block - 1, "\r", "\r\n", ""},
      {block - 2, "<%\r\nx%>", "", linnum(1) + "\r\nx\r\n", 2},
      {block - 4, "<%x%", "", linnum(1) + "x\r\n"},
      {block - 2, "<%=\r\nx%>t", "", linnum(1) + "?? HTML \r\n" + linnum(2) + "x\r\n" + html("t"), 2},
      {block - 1, "}", "", "?? HTML \"}\"\r\n"},
      {block - 1, "}}b", "", "?? HTML \"}}\"\r\n" + html("b")},
  };
  for (const Boundary& c : cases) {
    std::string filler(c.filler, 'a');
    std::string converted = convert(filler + c.tail, kPageTextBuffer, 30060);
    EXPECT_EQ(converted, head() + html(filler + c.page_part) + c.rest + linnum(c.end))
        << "filler " << c.filler << " tail " << c.tail;
  }
}

// A page larger than one buffer goes through the spill file and reads back
// the same, whatever the size of the buffer and of the reads.
TEST_F(PageSource, SpilledTextReadsBackUnchanged) {
  std::string page;
  for (int i = 0; page.size() < 200000; ++i)
    page += "<tr><td>" + std::to_string(i) + "</td><td><%= f(" + std::to_string(i) + ") %></td></tr>\r\n";
  std::string whole = convert(page, 600000);
  ASSERT_FALSE(failed_);
  ASSERT_GT(whole.size(), 250000u);
  for (uint32_t buffer : {kPageTextBuffer, 8192u, 10000u}) {
    for (uint32_t read_size : {1u, 30060u, 7777u}) {
      EXPECT_EQ(convert(page, buffer, read_size), whole) << buffer << " " << read_size;
      EXPECT_FALSE(failed_);
    }
  }
}

TEST_F(PageSource, FilesConvertIndependently) {
  EXPECT_EQ(convert("first<%x%>" + std::string(200000, 'q') + "<"), head() + html("first") +
                                                                         linnum(1) + "x\r\n" +
                                                                         html(std::string(200000, 'q')) +
                                                                         linnum(1));
  pgconv_release();
  EXPECT_EQ(convert("second"), head() + html("second") + linnum(1));
}

TEST_F(PageSource, FileThatCannotBeOpened) {
  std::string name = dir_.file("missing.zep");
  PageConvRecord record;
  record.line = 77;
  EXPECT_TRUE(pgconv_file(name, &record));
  EXPECT_EQ(record.code, kPageOpenFailed);
  EXPECT_EQ(record.failed_name, name);
  EXPECT_EQ(record.line, 0u);
  ASSERT_NE(record.source_name, nullptr);
  EXPECT_STREQ(record.source_name, "");

  // Names are never cut.
  std::string long_name = dir_.file(std::string(300, 'n'));
  EXPECT_TRUE(pgconv_file(long_name, &record));
  EXPECT_EQ(record.failed_name, long_name);
}

TEST_F(PageSource, WriteLongerThanTheBuffer) {
  std::string name = dir_.file(std::string(40, 'n') + ".zep");
  write_file(name, "x");
  PageConvRecord record;
  record.buffer_size = 16;  // a 32-byte buffer: the quoted name does not fit
  EXPECT_TRUE(pgconv_file(name, &record));
  EXPECT_EQ(record.code, kPageOutOfMemory);
  EXPECT_EQ(record.line, 1u);
  EXPECT_EQ(std::string(record.source_name), name);
}

// Takes pool blocks until the largest free one is below `limit` bytes.
class PoolHog {
 public:
  explicit PoolHog(uint32_t limit) {
    while (pool_largest() * 16 >= limit) {
      uint32_t take = pool_largest() * 16 - limit + 16;
      if (take > pool_largest() * 16) take = pool_largest() * 16;
      void* p = pool_alloc(take);
      if (p == nullptr) break;
      held_.push_back(p);
    }
  }
  ~PoolHog() {
    for (void* p : held_) pool_free(p);
  }

 private:
  std::vector<void*> held_;
};

TEST_F(PageSource, PoolTooFull) {
  {
    PoolHog hog(2048);
    ASSERT_LT(pool_largest() * 16, 2048u);
    convert("x");
    EXPECT_TRUE(failed_);
    EXPECT_EQ(record_.code, kPageOutOfMemory);
  }
  {
    // A smaller buffer than asked for still converts, through more chunks.
    std::string page = std::string(50000, 'p') + "<%x%>";
    std::string expected = head() + html(std::string(50000, 'p')) + linnum(1) + "x\r\n" + linnum(1);
    PoolHog hog(12000);
    EXPECT_EQ(convert(page), expected);
    EXPECT_FALSE(failed_);
  }
}

TEST_F(PageSource, TooManyChunks) {
  // 2064-byte chunks: 50 of them hold less than this page.
  std::string page = "a\nb\n" + std::string(120000, 'x');
  convert(page, 2048);
  EXPECT_TRUE(failed_);
  EXPECT_EQ(record_.code, kPageOverflow);
  EXPECT_EQ(record_.line, 3u);
  EXPECT_EQ(std::string(record_.source_name), page_path());
}

TEST_F(PageSource, LongTextFillsEachChunkToItsEnd) {
  // Page text is stored as if byte by byte: a chunk is spilled full, never
  // ahead of a piece that does not fit behind it. 50 chunks of 2064 bytes
  // then hold a text 700 bytes short of them; a spill before each piece of
  // about 500 bytes would lose that in a few chunks.
  const size_t target = 50 * 2064 - 700;
  size_t length = 0;
  std::string expected;
  while (expected.size() < target) expected = head() + html(std::string(++length, 'x')) + linnum(1);
  EXPECT_EQ(convert(std::string(length, 'x'), 2048), expected);
  EXPECT_FALSE(failed_);
}

TEST_F(PageSource, SpillFileCannotBeMade) {
  const char* old = std::getenv("TMPDIR");
  std::string saved = old != nullptr ? old : "";
  setenv("TMPDIR", dir_.file("no/such/dir").c_str(), 1);
  convert(std::string(5000, 'x'), 2048);
  if (old != nullptr) setenv("TMPDIR", saved.c_str(), 1);
  else unsetenv("TMPDIR");
  EXPECT_TRUE(failed_);
  EXPECT_EQ(record_.code, kPageSpillOpenFailed);
}

TEST_F(PageSource, SpillWriteFails) {
  write_file(page_path(), std::string(20000, 'x'));
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto old_handler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 3000;  // the second 2064-byte chunk goes past it
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  PageConvRecord record;
  record.buffer_size = 2048;
  bool failed = pgconv_file(page_path(), &record);
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, old_handler);
  EXPECT_TRUE(failed);
  EXPECT_EQ(record.code, kPageSpillWriteFailed);
}

// --- Page text through the real lexer -------------------------------------

int32_t read_converted(char* buffer, int32_t size) {
  uint32_t got = 0;
  EXPECT_FALSE(pgconv_read(buffer, uint32_t(size), &got));
  if (int32_t(got) < size) buffer[got] = 26;
  return int32_t(got);
}

// What a page holds once converted and compiled: the text of its output
// statements between blocks, and each block's number and line.
struct PageParts {
  std::vector<std::string> texts{""};
  std::vector<std::pair<int, uint32_t>> blocks;  // block number, line it starts on
};

// Reads the converted text as the compiler's lexer does and collects the
// text of "?? HTML" literals; the blocks of the test pages are "<%=n%>"
// (an output statement of the number n) and "<% X := n %>".
PageParts lex_page(const std::string& name) {
  PageParts parts;
  lex_init(read_converted, lexfix::record_error, lexfix::statement_word, lexfix::clause_word,
           lexfix::command_word, kTokenTextSize);
  lexfix::errors().clear();
  uint32_t pending_line = 0;
  for (;;) {
    lex_stmtstart_on();
    lexfix::Tok t = lexfix::next(kTokenTextSize);
    lex_stmtstart_off();
    if (t.cls == kTokEnd) break;
    if (t.cls == kTokLineEnd) continue;
    std::vector<lexfix::Tok> rest;
    for (lexfix::Tok r = lexfix::next(kTokenTextSize); r.cls != kTokLineEnd && r.cls != kTokEnd;
         r = lexfix::next(kTokenTextSize))
      rest.push_back(r);
    if (t.cls == kTokCompare && t.sub == '$') {
      EXPECT_EQ(rest.size(), 2u);
      if (rest.size() != 2) break;
      if (rest[0].text == "_SRCNAME") EXPECT_EQ(rest[1].text, '"' + name + '"');
      else if (rest[0].text == "_LINNUM") pending_line = uint32_t(std::stoul(rest[1].text));
      else ADD_FAILURE() << "pragma " << rest[0].text;
    } else if (t.cls == kTokName && t.text == "??") {
      EXPECT_EQ(rest.size(), 2u);
      if (rest.size() != 2) break;
      EXPECT_EQ(rest[0].text, "HTML");
      const lexfix::Tok& v = rest[1];
      if (v.cls == kTokNumber) {
        parts.blocks.push_back({std::stoi(v.text), pending_line});
        parts.texts.push_back("");
      } else {
        EXPECT_TRUE(v.cls == kTokBlockText || (v.cls == kTokString && v.text[0] == '"'))
            << int(v.cls) << " " << v.text;
        parts.texts.back() += v.text.substr(1, v.text.size() - 2);
      }
    } else if (t.cls == kTokName && t.text == "X") {
      EXPECT_EQ(rest.size(), 2u);
      if (rest.size() != 2) break;
      parts.blocks.push_back({std::stoi(rest[1].text), pending_line});
      parts.texts.push_back("");
    } else {
      ADD_FAILURE() << "statement starting " << t.text;
      break;
    }
  }
  EXPECT_TRUE(lexfix::errors().empty());
  return parts;
}

// Random page text that holds no "<%", no NUL and no Ctrl-Z: every other
// byte value is likely, the ones with a meaning to the converter or the lexer
// much more so.
std::string random_text(std::mt19937& rng, size_t n) {
  static const std::string kMeaningful = "}}}}}{{{\"\"''[]<<<>%%=@\r\r\n\n  ;&$?";
  std::uniform_int_distribution<int> pick(0, 99);
  std::uniform_int_distribution<int> any(1, 255);
  std::uniform_int_distribution<size_t> which(0, kMeaningful.size() - 1);
  std::string s;
  while (s.size() < n) {
    char c = pick(rng) < 45 ? kMeaningful[which(rng)] : char(any(rng));
    if (c == '\x1a' || (c == '%' && !s.empty() && s.back() == '<')) c = '>';
    s += c;
  }
  return s;
}

// The page text a random segment stands for: cut at NUL or Ctrl-Z (the page
// ends there; a "<" before a NUL or at the very end is lost), every lone CR
// a CR LF. Sets `ended` when the page ends inside the segment.
std::string expected_text(const std::string& segment, bool last, bool* ended) {
  std::string out;
  for (size_t i = 0; i < segment.size(); ++i) {
    char c = segment[i];
    if (c == '\0' || c == '\x1a') {
      *ended = true;
      return out;
    }
    if (c == '<' && (i + 1 < segment.size() ? segment[i + 1] == '\0' : last)) {
      *ended = true;
      return out;
    }
    if (c == '\r') {
      out += "\r\n";
      if (i + 1 < segment.size() && segment[i + 1] == '\n') ++i;
      continue;
    }
    out += c;
  }
  return out;
}

// Line ends in the source before `at`: LF, CR LF and a lone CR count one.
uint32_t line_of(const std::string& page, size_t at) {
  uint32_t line = 1;
  for (size_t i = 0; i < at; ++i) {
    if (page[i] == '\n' || (page[i] == '\r' && (i + 1 >= at || page[i + 1] != '\n'))) ++line;
  }
  return line;
}

TEST_F(PageSource, PageTextComesBackThroughTheLexer) {
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<int> segments_of(0, 6);
  std::uniform_int_distribution<size_t> length_of(0, 700);
  std::uniform_int_distribution<int> percent(0, 99);
  for (int round = 0; round < 3000; ++round) {
    bool big = round % 500 == 7;
    int segments = big ? 4 : segments_of(rng);
    std::string page;
    PageParts expected;
    bool ended = false;
    for (int s = 0; s <= segments; ++s) {
      std::string segment = random_text(rng, big ? 60000 : length_of(rng));
      // Now and then a NUL or a Ctrl-Z, which ends the page.
      if (!big && percent(rng) < 3) {
        std::uniform_int_distribution<size_t> at(0, segment.size());
        segment.insert(at(rng), 1, percent(rng) < 50 ? '\0' : '\x1a');
      }
      bool last = s == segments;
      page += segment;
      if (!ended) expected.texts.back() += expected_text(segment, last, &ended);
      if (last) break;
      uint32_t line = line_of(page, page.size());
      page += s % 2 == 0 ? "<%=" + std::to_string(s) + "%>" : "<% X := " + std::to_string(s) + " %>";
      if (!ended) {
        expected.blocks.push_back({s, line});
        expected.texts.push_back("");
      }
    }
    uint32_t buffer = big ? 16384u : round % 3 == 0 ? 2048u : kPageTextBuffer;
    write_file(page_path(), page);
    PageConvRecord record;
    record.buffer_size = buffer;
    ASSERT_FALSE(pgconv_file(page_path(), &record)) << record.code;
    PageParts got = lex_page(page_path());
    pgconv_release();
    ASSERT_EQ(got.blocks, expected.blocks) << "round " << round;
    ASSERT_EQ(got.texts, expected.texts) << "round " << round;
  }
}

}  // namespace
