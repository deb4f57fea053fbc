// Compile messages: the table, the classes and the senders over a real token
// stream.
#include "compiler/core/messages.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "compiler/core/compile_context.h"
#include "compiler/core/lexer.h"
#include "compiler/core/message_send.h"
#include "compiler/core/token_stream.h"
#include "lex_fixture.h"

namespace {

TEST(MessageTable, RowsNumbersAndTexts) {
  int count = 0;
  const MessageRow* rows = msg_rows(&count);
  ASSERT_EQ(count, 98);  // 97 messages and the end row
  EXPECT_EQ(rows[count - 1].number, kMsgDetailOnly);
  EXPECT_STREQ(rows[count - 1].text, "");
  // insert reports false in its second member for a number already present, which is how a
  // duplicate row is found. The loop stops before the end row, whose text is empty.
  std::set<uint32_t> numbers;
  for (int i = 0; i < count - 1; ++i) {
    EXPECT_TRUE(numbers.insert(rows[i].number).second) << rows[i].number;
    EXPECT_NE(rows[i].text[0], 0) << rows[i].number;
  }
  // Different numbers may share a text, as 1002 and 3001 do. A number without a row gives an empty
  // string, not null, which EXPECT_STREQ would tell apart.
  struct {
    uint32_t number;
    const char* text;
  } cases[] = {
      {1001, "invalid command"},
      {1002, "syntax error"},
      {3001, "syntax error"},
      {3006, "unterminated string"},
      {3007, "premature end of file encountered"},
      {3101, "missing \"(\""},
      {4009, "DO CASE: invalid CASE "},
      {5020, "#INCLUDE: file not found (2)"},
      {6001, "missing ')'"},
      {6009, "invalid expresssion element"},
      {6200, "expression too large"},
      {6155, "different expression type expected"},
      {6024, "incorrect argument type"},
      {9005, "internal library func name not allowed"},
      {9001, ""},
      {6018, ""},  // a number the table lacks
      {0, ""},
  };
  for (const auto& c : cases) EXPECT_STREQ(msg_text(c.number), c.text) << c.number;
}

TEST(MessageTable, ClassesByWarningLevel) {
  // For each class: shown at levels 0, 1, 2, 3.
  struct {
    // The string is indexed by the warning level: "-YYY" for class '2' means hidden at 0 and shown
    // at 1, 2 and 3.
    uint8_t cls;
    const char* shown;
  } cases[] = {
      {'1', "YYYY"}, {'2', "-YYY"}, {'3', "--YY"}, {'4', "---Y"},
      {'I', "YYYY"}, {'F', "YYYY"}, {'x', "YYYY"},
  };
  for (const auto& c : cases)
    for (uint8_t level = 0; level < 4; ++level)
      EXPECT_EQ(msg_shown(c.cls, level), c.shown[level] == 'Y') << c.cls << int(level);
  EXPECT_TRUE(msg_class('I').statement_error);
  EXPECT_TRUE(msg_class('F').fatal);
  // 'x' stands for a class without a row of its own: it counts as internal, is shown at every
  // level tested, and does not mark the file as failed.
  EXPECT_TRUE(msg_class('x').internal);
  EXPECT_FALSE(msg_class('x').fails_file);
  EXPECT_TRUE(msg_class('3').fails_file);
}

// Source and detail are copied into strings, so a record stays valid whatever happens to the
// sender's buffers.
struct Sent {
  char cls;
  uint32_t number;
  std::string source;
  uint32_t line;
  std::string detail;
};

// record is installed as a plain callback with no place for a test object, so the messages are
// kept in this shared list. SetUp empties it for each test.
std::vector<Sent>& sent() {
  static std::vector<Sent> s;
  return s;
}

void record(uint8_t cls, uint32_t number, const char* source, uint32_t line, const char* detail) {
  sent().push_back({static_cast<char>(cls), number, source, line, detail});
}

std::string show(const std::vector<Sent>& messages) {
  std::string out;
  for (const Sent& m : messages)
    out += std::string(1, m.cls) + " " + std::to_string(m.number) + " " + m.source + "(" +
           std::to_string(m.line) + ")" + m.detail + "\n";
  return out;
}

class MessageSend : public ::testing::Test {
 protected:
  void SetUp() override {
    sent().clear();
    context_.message = record;
    context_.message_source_name = "page.zep";
    previous_ = set_compile_context(&context_);
  }
  void TearDown() override { set_compile_context(previous_); }

  // Starts the compiler's lexer set-up on `text`, outside statement start.
  static void start(const std::string& text) { lexfix::start_stream(text, lex_error); }

  // Reads the statement's tokens and returns their texts up to its end.
  static std::string read_statement() {
    // tok_next returns true at the statement's end, which stops the loop without adding that
    // token. Each text is followed by a blank, so an exhausted statement gives "".
    std::string out;
    while (!tok_next()) out += std::string(tok_current().text) + " ";
    return out;
  }

  CompileContext context_;
  CompileContext* previous_ = nullptr;
};

// The first ` skips the rest of its line, so the second one is never reported. An open quote ends
// with its line and gives 3006; the open bracket runs into the end of the text and gives 3007 with
// kTokEnd.
TEST_F(MessageSend, LexerErrorReportsOnceAndEndsTheStatement) {
  start("x = 1 ` 2 ` 3\ny = \"abc\nz = 'q\n{{a}} w\nv = [open");
  EXPECT_EQ(read_statement(), "X = 1 ");
  EXPECT_EQ(tok_current().cls, kTokLineEnd);
  EXPECT_EQ(read_statement(), "Y = ");
  EXPECT_EQ(read_statement(), "Z = ");
  EXPECT_EQ(read_statement(), "{a} W ");
  EXPECT_EQ(read_statement(), "V = ");
  EXPECT_EQ(tok_current().cls, kTokEnd);
  EXPECT_EQ(show(sent()),
            "I 3001 page.zep(1): `\n"
            "I 3006 page.zep(2)\n"
            "I 3006 page.zep(3)\n"
            "I 3007 page.zep(5)\n");
}

TEST_F(MessageSend, LexerErrorInARawReadDeliversTheLineEnd) {
  start("` a b\nc");
  tok_rawnext();
  EXPECT_EQ(tok_current().cls, kTokLineEnd);
  EXPECT_EQ(tok_line(), 1u);
  EXPECT_EQ(show(sent()), "I 3001 page.zep(1): `\n");
  tok_rawnext();
  EXPECT_STREQ(tok_current().text, "C");
}

TEST_F(MessageSend, ExpressionErrorsByClass) {
  struct {
    const char* source;
    int n;
    const char* message;
    const char* rest;  // what the statement still holds after the message
  } cases[] = {
      {"foo(1) + 2", 12, "I 6012 page.zep(1): FOO()\n", ""},
      {"a + 2", 12, "I 6012 page.zep(1): A\n", ""},
      {"a + 2", 8, "I 6008 page.zep(1)\n", ""},
      {"a + 2", 17, "I 6017 page.zep(1)\n", ""},
      {"a + 2", 20, "3 6020 page.zep(1): A\n", "+ 2 "},
      {"a + 2", 150, "4 6150 page.zep(1): A\n", "+ 2 "},
      {"a + 2", 155, "3 6155 page.zep(1)\n", "+ 2 "},
      {"a + 2", 200, "F 6200 page.zep(1): A\n", "+ 2 "},
      {"a + 2", 99, "I 6099 page.zep(1): A\n", ""},
  };
  for (const auto& c : cases) {
    sent().clear();
    // The row for 200 sends a fatal message; without this reset the row for 99 after it would be
    // dropped.
    context_.fatal_seen = false;
    start(c.source);
    ASSERT_FALSE(tok_next());
    expr_error(c.n);
    EXPECT_EQ(show(sent()), c.message) << c.n;
    EXPECT_EQ(read_statement(), c.rest) << c.n;
  }
}

TEST_F(MessageSend, NothingAfterAFatalMessage) {
  start("a b c\nd");
  ASSERT_FALSE(tok_next());
  msg_send(kMsgFatal, 2011, "");
  EXPECT_TRUE(context_.fatal_seen);
  expr_error(12);
  syntax_error(0);
  msg_send(kMsgError, 2012, "");
  EXPECT_EQ(show(sent()), "F 2011 page.zep(1)\n");
  // A dropped statement error skips nothing either.
  EXPECT_EQ(read_statement(), "B C ");
}

TEST_F(MessageSend, SyntaxErrorAtALineEndNamesTheLineBeforeIt) {
  start("a\nb");
  ASSERT_FALSE(tok_next());
  ASSERT_TRUE(tok_next());
  EXPECT_EQ(tok_line(), 2u);
  EXPECT_EQ(syntax_error(42), 42);
  EXPECT_EQ(show(sent()), "I 1002 page.zep(1): \n");
  // The line end is still there for the statement loop.
  EXPECT_TRUE(tok_next());
  EXPECT_EQ(tok_line(), 2u);
  EXPECT_EQ(read_statement(), "B ");
}

TEST_F(MessageSend, StatementErrorSkipsTheRestOfTheStatement) {
  start("a b ;\n c\nd e");
  ASSERT_FALSE(tok_next());
  EXPECT_EQ(syntax_error(0), 0);
  EXPECT_TRUE(tok_next());
  EXPECT_EQ(read_statement(), "D E ");
  msg_send(kMsgError, 2012, "");  // class 1 skips nothing
  EXPECT_EQ(show(sent()), "I 1002 page.zep(1): A\n1 2012 page.zep(3)\n");
}

TEST_F(MessageSend, DetailFormats) {
  start("x");
  msg_sendf(kMsgFatal, 9001, "Invalid template: %u", 17u);
  context_.fatal_seen = false;
  // Text put in for %s is not scanned again, so the %s inside the argument survives. In the next
  // call the second %s has no argument left and is kept as written.
  msg_sendf(kMsgError, 1007, ": %s", "P%sQ");
  msg_sendf(kMsgError, 9003, "100%% %s %s", "a");
  msg_send(kMsgError, 9001, "No Memory");
  EXPECT_EQ(show(sent()),
            "F 9001 page.zep(1)Invalid template: 17\n"
            "1 1007 page.zep(1): P%sQ\n"
            "1 9003 page.zep(1)100% a %s\n"
            "1 9001 page.zep(1)No Memory\n");
}

// Both the lexer start and the send run without a context here; the message is dropped instead of
// reaching record.
TEST_F(MessageSend, NoContextNoMessage) {
  set_compile_context(nullptr);
  start("a");
  msg_send(kMsgStatement, 1002, "");
  set_compile_context(&context_);
  EXPECT_TRUE(sent().empty());
}

}  // namespace
