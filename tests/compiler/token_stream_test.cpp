// The token stream: statement ends, continuation lines, regions, comments and
// the line count.
#include "compiler/core/token_stream.h"

#include <gtest/gtest.h>

#include <string>

#include "compiler/core/lexer.h"
#include "lex_fixture.h"

namespace {

void start(const std::string& text) { lexfix::start_stream(text); }

// The statements of the rest of the source: the texts of their tokens joined
// by blanks, statements ended by "|", and each statement's closing line.
std::string statements() {
  std::string out;
  for (int guard = 0; guard < 100; ++guard) {
    bool ended = tok_next();
    if (ended) {
      out += "|" + std::to_string(tok_line());
      if (tok_current().cls == kTokEnd) break;
      out += " ";
    } else {
      out += tok_current().text;
      out += " ";
    }
  }
  return out;
}

TEST(TokenStream, StatementsContinuationsRegionsAndComments) {
  struct {
    const char* source;
    const char* statements;
  } cases[] = {
      {"a b\nc", "A B |2 C |2"},
      // A ";" joins the next line; a ";" inside a comment does not.
      {"a ;\nb\nc", "A B |3 C |3"},
      {"a ; // note\nb\nc", "A B |3 C |3"},
      {"a // note ;\nb", "A |2 B |2"},
      {"a && x\r\nb", "A |2 B |2"},
      // A ";" followed by more on its line continues nothing.
      {"a ; b\nc", "A B |2 C |2"},
      // Inside a region line ends do not end the statement.
      {"a ;; b\nc\nd ;. e\nf", "A B C D E |4 F |4"},
      // A multi-line string counts its line ends.
      {"x {{1\n2\n3}}\ny", "X {1\n2\n3} |4 Y |4"},
      {"\n\na", "|2 |3 A |3"},
  };
  for (const auto& c : cases) {
    start(c.source);
    EXPECT_EQ(statements(), c.statements) << c.source;
  }
}

TEST(TokenStream, UngetGivesTheTokenAgainWithoutCountingTwice) {
  start("x {{1\n2}}\ny");
  EXPECT_FALSE(tok_next());
  EXPECT_FALSE(tok_next());
  EXPECT_EQ(tok_line(), 2u);
  tok_unget();
  tok_unget();  // a second push-back changes nothing
  EXPECT_EQ(tok_line(), 1u);
  EXPECT_FALSE(tok_next());
  EXPECT_EQ(tok_current().cls, kTokBlockText);
  EXPECT_EQ(tok_line(), 2u);
  EXPECT_TRUE(tok_next());
  EXPECT_EQ(tok_line(), 3u);
  tok_unget();
  EXPECT_EQ(tok_line(), 2u);
  EXPECT_TRUE(tok_next());
  EXPECT_EQ(tok_line(), 3u);
  EXPECT_FALSE(tok_next());
  EXPECT_STREQ(tok_current().text, "Y");
}

TEST(TokenStream, RawReadsCountNothing) {
  start("a\nb");
  tok_rawnext();
  tok_rawnext();
  EXPECT_EQ(tok_current().cls, kTokLineEnd);
  EXPECT_EQ(tok_line(), 1u);
  EXPECT_EQ(tok_count(), 2u);
  tok_unget();
  tok_rawnext();
  EXPECT_EQ(tok_count(), 2u);
}

TEST(TokenStream, SaveAndRestore) {
  start("a ;; b\nc ;. d");
  EXPECT_FALSE(tok_next());
  TokenState saved;
  tok_save(&saved);
  EXPECT_FALSE(tok_next());
  EXPECT_FALSE(tok_next());
  EXPECT_EQ(tok_line(), 2u);
  tok_restore(saved);
  EXPECT_STREQ(tok_current().text, "A");
  EXPECT_EQ(tok_current().cls, kTokName);
  EXPECT_EQ(tok_line(), 1u);
  EXPECT_EQ(tok_count(), saved.count);
}

TEST(TokenStream, ClassifyAfterTheKeywordSetChanged) {
  // Read at statement start, "with" is no statement word; elsewhere it is
  // clause word 0.
  struct {
    const char* source;
    int before;
    int after;
  } cases[] = {
      {"with x", kNamePlain, 0}, {"with(x)", kNameCall, 0}, {"foo(x)", kNameCall, kNameCall},
      {"with[1]", kNameIndex, kNameIndex}, {"foo x", kNamePlain, kNamePlain},
  };
  for (const auto& c : cases) {
    start(c.source);
    lex_stmtstart_on();
    tok_rawnext();
    EXPECT_EQ(tok_current().subclass, c.before) << c.source;
    lex_stmtstart_off();
    tok_classify();
    EXPECT_EQ(tok_current().subclass, c.after) << c.source;
  }
}

TEST(TokenStream, LineCountOperations) {
  start("");
  tok_linecount(LineCount::kAdd, 10);
  tok_linecount(LineCount::kNext);
  tok_linecount(LineCount::kSub, 3);
  tok_linecount(LineCount::kBack);
  EXPECT_EQ(tok_line(), 8u);
  tok_linecount(LineCount::kFirst);
  EXPECT_EQ(tok_line(), 1u);
}

TEST(TokenStream, SkipStatementStopsBeforeTheLineEnd) {
  start("a b ; \n c\nd");
  EXPECT_FALSE(tok_next());
  skip_statement();
  EXPECT_EQ(tok_current().cls, kTokLineEnd);
  EXPECT_EQ(tok_line(), 2u);
  // The line end stays for the statement loop.
  EXPECT_TRUE(tok_next());
  EXPECT_EQ(tok_line(), 3u);
  // At a line end there is nothing to skip.
  skip_statement();
  EXPECT_FALSE(tok_next());
  EXPECT_STREQ(tok_current().text, "D");
}

}  // namespace
