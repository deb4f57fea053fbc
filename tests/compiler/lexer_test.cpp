// Token streams of the lexer: classes, subclasses and texts of small sources.
#include "compiler/core/lexer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/statement_words.h"
#include "lex_fixture.h"

namespace {

using lexfix::Tok;

// One token as "class/subclass=text": classes and subclasses that are
// printable characters are shown as such, others as numbers; subclass 0
// (except a name's keyword number) and an empty text are left out.
std::string show(const Tok& t) {
  auto code = [](int v) { return v > 32 && v < 127 ? std::string(1, char(v)) : std::to_string(v); };
  std::string s = code(t.cls);
  if (t.sub != 0 || t.cls == 'I') s += "/" + code(t.sub);
  if (!t.text.empty()) s += "=" + t.text;
  if (t.value != 0) s += "+" + std::to_string(t.value);
  return s;
}

std::string show(const std::vector<Tok>& tokens) {
  std::string s;
  for (const Tok& t : tokens) s += (s.empty() ? "" : " ") + show(t);
  return s;
}

// The tokens of `text` read outside statement start (inside an expression).
std::string expr_tokens(const std::string& text) {
  lexfix::start(text);
  lex_stmtstart_off();
  return show(lexfix::all());
}

// The first token of `text` read at statement start, then the rest outside it.
std::string stmt_tokens(const std::string& text) {
  lexfix::start(text);
  std::vector<Tok> out{lexfix::next()};
  lex_stmtstart_off();
  for (const Tok& t : lexfix::all()) out.push_back(t);
  return show(out);
}

struct Case {
  const char* source;
  const char* tokens;
};

void expect_cases(const std::vector<Case>& cases, std::string (*lex)(const std::string&)) {
  for (const Case& c : cases) EXPECT_EQ(lex(c.source), c.tokens) << "source: " << c.source;
}

TEST(Lexer, LogicalOperatorsInEveryWriting) {
  expect_cases({
      {"a.OR.b", "I/255=A 230/0=.OR. I/255=B 26"},
      {"a OR b", "I/255=A 230/0=OR I/255=B 26"},
      {"a .or. b", "I/255=A 230/0=.or. I/255=B 26"},
      {"x.and.y AND z", "I/255=X 230/1=.and. I/255=Y 230/1=AND I/255=Z 26"},
      {".NOT. a NOT b !c", "!=.NOT. I/255=A !=NOT I/255=B !=! I/255=C 26"},
      {".T. .f. .NULL. .null.", "240/T=.T. 240/F=.f. 195=.NULL. 195=.null. 26"},
      // A dot and T without a second dot is a dot and then the name T.
      {".T x", ".=. I/255=T I/255=X 26"},
      {".TRUE.", ".=. I/255=TRUE .=. 26"},
      {".ANDx.", ".=. I/255=ANDX .=. 26"},
  }, expr_tokens);
}

TEST(Lexer, NumbersAtTheirLimits) {
  expect_cases({
      {"1.5.2", "N=1.5 N=.2 26"},
      {"1.x", "N=1 .=. I/255=X 26"},
      {"12e+-3", "N=12e+-3 26"},
      {"1e5+3", "N=1e5+3 26"},
      {"1e5.5", "N=1e5 N=.5 26"},
      {".5 0 65535 65536", "N=.5 N=0 N=65535 N=65536 26"},
      {"1.", "N=1 .=. 26"},
      {"1.e3", "N=1 .=. I/255=E3 26"},
      {"2E", "N=2E 26"},
      {"3e7x", "N=3e7 I/255=X 26"},
      {"1.OR.2", "N=1 230/0=.OR. N=2 26"},
  }, expr_tokens);
}

TEST(Lexer, StringsAndTheirDelimiters) {
  expect_cases({
      {"\"a'b\" 'c\"d' [e\"f']", "S=\"a'b\" S='c\"d' S=[e\"f'] 26"},
      {"\"\" ''", "S=\"\" S='' 26"},
      {"\"a\\\"", "S=\"a\\\" 26"},  // no escapes: a backslash is a character
      {"{{one\r\ntwo\nthree}}", "s={one\r\ntwo\nthree}+2 26"},
      {"{{a}}}", "s={a} }=} 26"},
      {"{{}}", "s={} 26"},
  }, expr_tokens);
}

TEST(Lexer, BracketModeTurnsTheStringIntoTokens) {
  EXPECT_EQ(expr_tokens("[abc]"), "S=[abc] 26");
  lexfix::start("[abc]");
  lex_stmtstart_off();
  lex_bracket_on();
  EXPECT_EQ(show(lexfix::all()), "[=[ I/255=ABC ]=] 26");
}

TEST(Lexer, OperatorsAndSingleCharacters) {
  expect_cases({
      {"-> && //", "a=-> r=&& r=// 26"},
      {"** != == >= <= <>", "210/^=** 220/#=!= 220/e=== 220/g=>= 220/l=<= 220/#=<> 26"},
      {"+= -= *= /= %= ^= := |=", "245/246=+= 245/247=-= 245/248=*= 245/249=/= 245/250=%= "
                                  "245/251=^= 245/252=:= 245/253=|= 26"},
      {"++ --", "235/236=++ 235/237=-- 26"},
      {"+ - * / % ^", "200/+=+ 200/-=- 210/*=* 210//=/ 210/%=% 210/^=^ 26"},
      {"= < > $ #", "220/=== 220/<=< 220/>=> 220/$=$ 220/#=# 26"},
      {"( ) , ] } { : | \\ @ ? ! &", "(=( )=) ,=, ]=] }=} {={ :=: |=| \\=\\ @=@ ?=? !=! &=& 26"},
      {"; ;; ;.", ";=; 190=;; 191=;. 26"},
      {"**=", "210/^=** 220/=== 26"},
  }, expr_tokens);
}

TEST(Lexer, LineEnds) {
  // A lone CR ends a line like CR LF.
  EXPECT_EQ(expr_tokens("a\rb\r\nc\nd"), "I/255=A 10 I/255=B 10 I/255=C 10 I/255=D 26");
  EXPECT_EQ(expr_tokens(" \t x \t "), "I/255=X 26");
  // The end of the source stays the end.
  lexfix::start("");
  EXPECT_EQ(lexfix::next().cls, 26);
  EXPECT_EQ(lexfix::next().cls, 26);
  // A byte 26 ends the source before the bytes after it.
  EXPECT_EQ(expr_tokens("a\x1a" "b"), "I/255=A 26");
}

TEST(Lexer, NamesAreUpperCasedAsciiOnly) {
  EXPECT_EQ(expr_tokens("_abc9 zZ_1"), "I/255=_ABC9 I/255=ZZ_1 26");
  lexfix::start("\x87x");  // a code-page letter is no name character
  lex_stmtstart_off();
  EXPECT_EQ(show(lexfix::all()), "255=\x87 I/255=X 26");
  EXPECT_EQ(lexfix::errors(), std::vector<int>{1});
}

TEST(Lexer, NameFollowedByParenthesisOrBracket) {
  expect_cases({
      // Inside an expression, blanks do not matter.
      {"f(1)", "I/253=F (=( N=1 )=) 26"},
      {"f  (1)", "I/253=F (=( N=1 )=) 26"},
      {"a[1]", "I/254=A S=[1] 26"},
      {"a [1]", "I/254=A S=[1] 26"},
      {"use (x)", "I/253=USE (=( I/255=X )=) 26"},
  }, expr_tokens);
  expect_cases({
      // At statement start a name directly followed by "(" is a call.
      {"foo(x)", "I/253=FOO (=( I/255=X )=) 26"},
      {"use(x)", "I/253=USE (=( I/255=X )=) 26"},
      // A command word, blanks and "(" is the command; other names are calls.
      {"use (x)", "I/255=USE (=( I/255=X )=) 26"},
      {"skip (n)", "I/255=SKIP (=( I/255=N )=) 26"},
      {"foo (x)", "I/253=FOO (=( I/255=X )=) 26"},
      {"use [x]", "I/255=USE S=[x] 26"},
      {"foo [x]", "I/254=FOO S=[x] 26"},
      // Statement words are keywords before any of this.
      {"if (a)", "I/4=IF (=( I/255=A )=) 26"},
      {"if(a)", "I/253=IF (=( I/255=A )=) 26"},
      {"proc x", "I/5=PROC I/255=X 26"},
  }, stmt_tokens);
}

TEST(Lexer, CallParenthesisSwitch) {
  lexfix::start("f (1)");
  lex_stmtstart_off();
  lex_callparen_off();
  EXPECT_EQ(show(lexfix::next()), "I/255=F");
  // Directly followed at statement start it is still a call.
  lexfix::start("f(1)");
  lex_callparen_off();
  EXPECT_EQ(show(lexfix::next()), "I/253=F");
}

TEST(Lexer, StatementStartAliases) {
  expect_cases({
      {"? x", "I/0=? I/255=X 26"},
      {"?? x", "I/3=?? I/255=X 26"},
      {"@ 1", "I/1=@ N=1 26"},
      {"! ls", "I/2=! I/255=LS 26"},
      {"!= x", "220/#=!= I/255=X 26"},
      {"a ? b ?? c", "I/255=A ?=? I/255=B I/2=?? I/255=C 26"},
  }, stmt_tokens);
  EXPECT_EQ(expr_tokens("@ ? ! ??"), "@=@ ?=? !=! I/2=?? 26");
}

TEST(Lexer, KeywordSetsAndTheKeywordSwitch) {
  // Statement words at statement start, clause words elsewhere.
  EXPECT_EQ(stmt_tokens("do with to while"), "I/7=DO I/0=WITH I/1=TO I/255=WHILE 26");
  EXPECT_EQ(stmt_tokens("with do"), "I/255=WITH I/255=DO 26");
  lexfix::start("with and or not");
  lex_stmtstart_off();
  lex_keywords_off();
  EXPECT_EQ(show(lexfix::all()), "I/255=WITH 230/1=AND 230/0=OR !=NOT 26");
  EXPECT_EQ(lex_keyword("WITH"), kNoKeyword);
  lex_keywords_on();
  EXPECT_EQ(lex_keyword("WITH"), 0);
  // The aliases apply only at statement start.
  EXPECT_EQ(lex_keyword("?"), kNoKeyword);
  lex_stmtstart_on();
  EXPECT_EQ(lex_keyword("?"), 0);
  EXPECT_EQ(lex_keyword("@"), 1);
  EXPECT_EQ(lex_keyword("!"), 2);
  EXPECT_EQ(lex_keyword("??"), 3);
  EXPECT_TRUE(lex_stmtstart_get());
  // Replacing the classifiers.
  lex_setclassifiers(lexfix::clause_word, lexfix::statement_word);
  EXPECT_EQ(lex_keyword("TO"), 1);
  lex_stmtstart_off();
  EXPECT_EQ(lex_keyword("IF"), 4);
  lex_setclassifier2(lexfix::command_word);
  EXPECT_EQ(lex_keyword("SKIP"), 1);
  EXPECT_FALSE(lex_stmtstart_get());
}

TEST(Lexer, AbbreviationRule) {
  const KeywordEntry table[] = {
      {"PROCEDURE", 9}, {"PROC", 4}, {"OTHERWISE", 9}, {"DO", 2}, {"DOX", 3}, {"END", 3},
      {"ENDDO", 5}, {nullptr, 0},
  };
  struct {
    const char* name;
    uint8_t number;
  } cases[] = {
      {"PROCEDURE", 0}, {"PROCED", 0}, {"PROC", 0},  // the first matching row wins
      {"PRO", kNoKeyword}, {"OTHE", 2}, {"OTH", kNoKeyword}, {"OTHERWISES", kNoKeyword},
      {"DO", 3}, {"DOX", 4}, {"D", kNoKeyword}, {"END", 5}, {"ENDD", 6}, {"", kNoKeyword},
  };
  const auto index = kw_index(table);
  for (const auto& c : cases) {
    EXPECT_EQ(kw_match(table, c.name), c.number) << c.name;
    EXPECT_EQ(kw_match(table, index, c.name), c.number) << c.name;
  }
  EXPECT_EQ(kw_match(nullptr, "DO"), kNoKeyword);
}

// Rows of one letter apart from each other keep their table order in the index.
TEST(Lexer, IndexedMatchKeepsTableOrder) {
  const KeywordEntry table[] = {
      {"SWAP", 4}, {"CLIP", 4}, {"SWAPPED", 7}, {"CLIPPER", 7}, {"_LINE", 5}, {nullptr, 0},
  };
  const auto index = kw_index(table);
  struct {
    const char* name;
    uint8_t number;
  } cases[] = {
      {"SWAP", 0}, {"SWAPP", 2}, {"CLIP", 1}, {"CLIPP", 3}, {"CL", kNoKeyword},
      {"_LIN", 4}, {"X", kNoKeyword}, {"", kNoKeyword},
  };
  for (const auto& c : cases) EXPECT_EQ(kw_match(table, index, c.name), c.number) << c.name;
  EXPECT_EQ(kw_match(table, index, nullptr), kNoKeyword);
}

// The statement, DO and pragma words classify every word, abbreviation and
// near miss of their tables as a scan of the whole table does.
TEST(Lexer, WordSetsMatchAsTheirTables) {
  struct Set {
    const KeywordEntry* table;
    KeywordClassifier classify;
  } sets[] = {
      {compiler::kStatementWords, compiler::statement_word},
      {compiler::kDoWords, compiler::do_word},
      {compiler::kPragmaWords, compiler::pragma_word},
  };
  for (const Set& set : sets) {
    for (const KeywordEntry* row = set.table; row->word != nullptr; ++row) {
      std::string word = row->word;
      for (const std::string& name : {word, word.substr(0, 4), word.substr(0, 3), word + "X", "Q" + word})
        EXPECT_EQ(set.classify(name.c_str()), kw_match(set.table, name.c_str())) << name;
    }
  }
}

TEST(Lexer, KeywordNumbersStopAt252) {
  static std::vector<std::string> words;
  static std::vector<KeywordEntry> table;
  words.clear();
  table.clear();
  for (int i = 0; i < 300; ++i) words.push_back("W" + std::to_string(i));
  for (const std::string& w : words) table.push_back({w.c_str(), static_cast<uint8_t>(w.size())});
  table.push_back({nullptr, 0});
  EXPECT_EQ(kw_match(table.data(), "W252"), 252);
  EXPECT_EQ(kw_match(table.data(), "W253"), kNoKeyword);
}

TEST(Lexer, LexerErrors) {
  struct {
    const char* source;
    const char* tokens;
    std::vector<int> errors;
  } cases[] = {
      {"a ` b", "I/255=A 255=` I/255=B 26", {1}},
      {"\"abc\ndef", "255=\"abc 10 I/255=DEF 26", {6}},
      {"'abc\r\nx'", "255='abc\r 10 I/255=X 255=' 26", {6, 7}},
      {"[abc", "255=[abc 26", {7}},
      {"{{abc\n", "255={abc\n 26", {7}},
      {"x\x01\x80", "I/255=X 255=\x01 255=\x80 26", {1, 1}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(expr_tokens(c.source), c.tokens) << c.source;
    EXPECT_EQ(lexfix::errors(), c.errors) << c.source;
  }
}

TEST(Lexer, ErrorCallbackSeesTheFinishedText) {
  static std::string seen;
  static char* buffer = nullptr;
  static char text[64];
  buffer = text;
  lexfix::start("\"abc\n", 64, [](int) { seen = buffer; });
  lex_stmtstart_off();
  uint8_t sub = 7;
  uint32_t value = 7;
  EXPECT_EQ(lex_token(text, &sub, &value), 255);
  EXPECT_EQ(seen, "\"abc");
  EXPECT_EQ(sub, 0);
}

TEST(Lexer, SkipLineMode) {
  lexfix::start("a // b ; c\r\nd");
  lex_stmtstart_off();
  EXPECT_EQ(show(lexfix::next()), "I/255=A");
  EXPECT_EQ(show(lexfix::next()), "r=//");
  lex_skipline_on();
  EXPECT_EQ(show(lexfix::next()), "10");
  lex_skipline_off();
  EXPECT_EQ(show(lexfix::all()), "I/255=D 26");
  // Skipping stops at the end of the source too.
  lexfix::start("* comment");
  lex_skipline_on();
  EXPECT_EQ(lexfix::next().cls, 26);
}

TEST(Lexer, RawTextMode) {
  struct {
    const char* source;
    bool comma, blank;
    const char* tokens;
  } cases[] = {
      {"c:\\x,y z", false, false, "S=\"c:\\x\" ,=, S=\"y\" S=\"z\" 26"},
      {"c:\\x,y z", true, false, "S=\"c:\\x,y\" S=\"z\" 26"},
      {"c:\\x,y z\tw", false, true, "S=\"c:\\x,y z\tw\" 26"},
      // "(", ";", line ends and the end of the source keep their own tokens.
      {"(a) ; b\r\nc", false, false, "(=( S=\"a)\" ;=; S=\"b\" 10 S=\"c\" 26"},
      {"a;;b", false, false, "S=\"a;;b\" 26"},
      // A comma where raw text would begin is read as the comma.
      {",,a", false, false, ",=, ,=, S=\"a\" 26"},
      {"\"q\" 'r'", false, false, "S=\"\"q\"\" S=\"'r'\" 26"},
  };
  for (const auto& c : cases) {
    lexfix::start(c.source);
    lex_rawtext_on();
    if (c.comma) lex_rawcomma_on();
    if (c.blank) lex_rawblank_on();
    EXPECT_EQ(show(lexfix::all()), c.tokens) << c.source;
  }
  lexfix::start("a b");
  lex_rawtext_on();
  lex_rawcomma_on();
  lex_rawblank_on();
  lex_rawblank_off();
  lex_rawcomma_off();
  EXPECT_EQ(show(lexfix::next()), "S=\"a\"");
  lex_rawtext_off();
  EXPECT_EQ(show(lexfix::next()), "I/255=B");
}

TEST(Lexer, TextsLongerThanTheBufferAreCut) {
  // A 16-byte buffer holds 14 characters of a token, then a closing
  // delimiter (strings) and the NUL.
  struct {
    std::string source;
    const char* tokens;
  } cases[] = {
      {"abcdefghijklmnopqrst", "I/255=ABCDEFGHIJKLMN I/255=OPQRST 26"},
      {"\"abcdefghijklmnopq\"", "S=\"abcdefghijklm\" I/255=NOPQ 255=\" 26"},
      {"\"abcdefghijklm\"", "S=\"abcdefghijklm\" 26"},
      {"{{abcdefghijklmnop}}", "s={abcdefghijklm} I/255=NOP }=} }=} 26"},
      {"12345678901234567", "N=12345678901234 N=567 26"},
  };
  for (const auto& c : cases) {
    lexfix::start(c.source, 16);
    lex_stmtstart_off();
    EXPECT_EQ(show(lexfix::all(16)), c.tokens) << c.source;
  }
  lexfix::start("abcdefghijklmnopqrst", 16);
  lex_rawtext_on();
  EXPECT_EQ(show(lexfix::all(16)), "S=\"abcdefghijklm\" S=\"nopqrst\" 26");
}

TEST(Lexer, InitRefusesATinyTextBuffer) {
  EXPECT_FALSE(lex_init(lexfix::read_source, nullptr, nullptr, nullptr, nullptr, 7));
  char text[8] = "junk";
  uint8_t sub = 1;
  uint32_t value = 1;
  EXPECT_EQ(lex_token(text, &sub, &value), 26);
  EXPECT_STREQ(text, "");
  EXPECT_TRUE(lex_init(lexfix::read_source, nullptr, nullptr, nullptr, nullptr, 8));
}

TEST(Lexer, AssignmentLookAhead) {
  struct {
    const char* source;
    int assign;
  } cases[] = {
      {"x = 1", 1}, {"x=1", 1}, {"x == 1", 0}, {"x := 1", 1}, {"x += 1", 1}, {"x -= 1", 1},
      {"x *= 1", 1}, {"x /= 1", 1}, {"x %= 1", 1}, {"x ^= 1", 1}, {"x |= 1", 1},
      {"x != 1", 0}, {"x ++", 0}, {"x <= 1", 0}, {"x >= 1", 0}, {"x", 0}, {"x\t= 1", 1},
      {"use x", 0},
  };
  for (const auto& c : cases) {
    lexfix::start(c.source);
    lexfix::next();
    EXPECT_EQ(lex_isassign(), c.assign) << c.source;
    // The look-ahead reads nothing that the next token needs.
    EXPECT_NE(lexfix::next().cls, 10) << c.source;
  }
}

TEST(Lexer, UnreadReadsTheTokenAgainUnderNewSwitches) {
  lexfix::start("  ? x");
  EXPECT_EQ(show(lexfix::next()), "I/0=?");
  lex_unread();
  lex_stmtstart_off();
  EXPECT_EQ(show(lexfix::next()), "?=?");
  EXPECT_EQ(show(lexfix::next()), "I/255=X");
}

TEST(Lexer, MarkAndRewind) {
  lexfix::start("a b c");
  lex_stmtstart_off();
  EXPECT_EQ(lexfix::next().text, "A");
  lex_mark();
  EXPECT_EQ(lexfix::next().text, "B");
  EXPECT_EQ(lexfix::next().text, "C");
  EXPECT_TRUE(lex_rewind());
  EXPECT_EQ(lexfix::next().text, "B");
  // After a rewind the token start is the marked one: unread gives A again.
  EXPECT_TRUE(lex_rewind());
  lex_unread();
  EXPECT_EQ(lexfix::next().text, "A");
}

// A source longer than the buffer: names "n0000 " to "n9999 ", again and again.
std::string long_source(size_t total) {
  std::string s;
  for (int i = 0; s.size() < total; ++i) {
    std::string n = std::to_string(i % 10000);
    s += "n" + std::string(4 - n.size(), '0') + n + " ";
  }
  return s;
}

TEST(Lexer, RefillsKeepTokensWholeAcrossTheBuffer) {
  std::string text = long_source(100000);
  // A string that straddles the end of the first buffer.
  text.insert(30048, "\"0123456789abcdefgh\" ");
  lexfix::start(text);
  lex_stmtstart_off();
  std::string joined;
  for (const Tok& t : lexfix::all()) {
    if (t.cls == 26) break;
    ASSERT_TRUE(t.cls == 'I' || t.cls == 'S') << show(t);
    joined += t.text + " ";
  }
  EXPECT_GT(lexfix::reads(), 3);
  // Upper-casing aside, the tokens give back the source.
  for (char& c : text)
    if (c == 'n') c = 'N';
  EXPECT_EQ(joined, text);
}

TEST(Lexer, UnreadAndRewindSurviveARefill) {
  std::string text = long_source(70000);
  lexfix::start(text);
  lex_stmtstart_off();
  // Read to just before the end of the first buffer.
  std::string last;
  while (lexfix::offset() == kSourceBufferSize) last = lexfix::next().text;
  ASSERT_GT(lexfix::reads(), 1);
  // The refill happened while reading `last`: it can be read again.
  lex_unread();
  EXPECT_EQ(lexfix::next().text, last);

  // A mark close to the buffer's end keeps its look-ahead.
  for (int i = 0; i < 4000; ++i) lexfix::next();
  lex_mark();
  std::vector<std::string> ahead;
  for (int i = 0; i < 1000; ++i) ahead.push_back(lexfix::next().text);
  ASSERT_TRUE(lex_rewind());
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(lexfix::next().text, ahead[i]) << i;
}

TEST(Lexer, MarkGivesUpWhenTheLookAheadOutgrowsTheBuffer) {
  lexfix::start(long_source(200000));
  lex_stmtstart_off();
  lex_mark();
  for (int i = 0; i < 20000; ++i) lexfix::next();
  EXPECT_FALSE(lex_rewind());
  EXPECT_EQ(lexfix::next().cls, 'I');
}

TEST(Lexer, BlanksLongerThanTheBuffer) {
  lexfix::start(std::string(70000, ' ') + "x" + std::string(40000, '\t') + "\"s\"");
  lex_stmtstart_off();
  EXPECT_EQ(show(lexfix::all()), "I/255=X S=\"s\" 26");
}

}  // namespace
