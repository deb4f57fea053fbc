// Expression compiler: calls against their prototypes (argument order, the
// CallFlags word, immediates, by-reference arguments, the reports that name
// function and argument, temporary items), statement calls, and the inline
// IIF, IF and SWITCH.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/core/compile_context.h"
#include "compiler/core/message_send.h"
#include "tests/compiler/expr_fixture.h"

namespace {

using namespace exprfix;

std::string numbers(int from, int to) {
  std::string s;
  for (int i = from; i <= to; ++i) s += (s.empty() ? "" : ", ") + std::to_string(i);
  return s;
}

// The last argument's code runs first, so the first lies nearest the top.
TEST_F(Expr, ArgumentsRunLastFirst) {
  expect_cases({
      {"f(a, b)",
       {"LDV_KXRPN ref12 B", "TOSTK_KXRPN", "LDV_KXRPN ref12 A", "TOSTK_KXRPN", "PUSHW 2",
        "CALLEXT F", "DROP 12", "POPSTK_KXRPN 2"}},
      {"f()", {"PUSHW 0", "CALLEXT F", "DROP 4"}},
      {"f(a + 1, 'x', g(2))",
       {"PUSHDA u16 2", "PUSHW 1", "CALLEXT G", "DROP 8", "TOSTK_KXRPN", "PUSHDA text5 \"x\"",
        "LDV_KXRPN ref12 A", "LDI_KXRPN 1", "ADD_KXRPN", "TOSTK_KXRPN", "PUSHW 3", "CALLEXT F",
        "DROP 16", "POPSTK_KXRPN 2"}},
      // Left out: NIL in its place.
      {"f(, x)",
       {"LDV_KXRPN ref12 X", "TOSTK_KXRPN", "PUSHDA NIL", "PUSHW 2", "CALLEXT F", "DROP 12",
        "POPSTK_KXRPN 1"}},
      {"f(a, )",
       {"PUSHDA NIL", "LDV_KXRPN ref12 A", "TOSTK_KXRPN", "PUSHW 2", "CALLEXT F", "DROP 12",
        "POPSTK_KXRPN 1"}},
      // Without a CallFlags word the call drops only its arguments.
      {"UPPER('a')", {"PUSHDA text5 \"a\"", "CALLEXT UPPER", "DROP 4"}},
      // Names bind to the prototype's routine.
      {"LEFT('abc', 2)", {"PUSHW 2", "PUSHDA text5 \"abc\"", "PUSHW 514", "CALLEXT _LEFT",
                          "DROP 12"}},
  });
  EXPECT_TRUE(reports().empty());
}

// Small integer and logical constants among the first eight arguments go as
// words when the prototype takes them and the parameter has a type.
TEST_F(Expr, ImmediateArgumentsAndTheirFlags) {
  expect_cases({
      {"ABS(5)", {"PUSHW 5", "PUSHW 257", "CALLEXT _ABS", "DROP 8"}},
      {"ABS(x)", {"LDV_KXRPN ref12 X", "TOSTK_KXRPN", "PUSHW 1", "CALLEXT _ABS", "DROP 8",
                  "POPSTK_KXRPN 1"}},
      {"ABS(70000)", {"PUSHDA double 70000", "PUSHW 1", "CALLEXT _ABS", "DROP 8"}},
      {"TYPED(1, 'a', .T.)", {"PUSHW 1", "PUSHDA text5 \"a\"", "PUSHW 1", "PUSHW 1283",
                              "CALLEXT TYPED", "DROP 16"}},
      // A date parameter counts as a number.
      {"NAMEDATE(1)", {"PUSHW 1", "PUSHW 257", "CALLEXT NAMEDATE", "DROP 8"}},
      // Immediates count only with a CallFlags word.
      {"DATETIME(1, 2, 3)",
       {"PUSHDA u16 3", "PUSHDA u16 2", "PUSHDA u16 1", "CALLEXT DATETIME", "DROP 12"}},
      // Parameters of any type take no immediates.
      {"EVAL(b, 1)", {"PUSHDA u16 1", "LDV_KXRPN ref12 B", "TOSTK_KXRPN", "PUSHW 2",
                      "CALLEXT EVAL", "DROP 12", "POPSTK_KXRPN 1"}},
  });
  Lines nine = code("NINE(" + numbers(1, 9) + ")");
  Lines want = {"PUSHDA u16 9"};
  for (int i = 8; i >= 1; --i) want.push_back("PUSHW " + std::to_string(i));
  want.insert(want.end(), {"PUSHW 65289", "CALLEXT NINE", "DROP 40"});
  EXPECT_EQ(nine, want);
}

TEST_F(Expr, ByReferenceArguments) {
  expect_cases({
      {"f(@x)", {"LDV_KXRPN ref12 X", "TOSTKA_KXRPN", "PUSHW 1", "CALLEXT F", "DROP 8"}},
      {"f(@L1, @a[2])", {"LDV_KXRPN elem A[1]", "TOSTKA_KXRPN", "LDV_KXRPN ref12 @MAIN:L1",
                         "TOSTKA_KXRPN", "PUSHW 2", "CALLEXT F", "DROP 12"}},
      {"f(@&m)", {"LDV_KXRPN ref12 &M", "TOSTKA_KXRPN", "PUSHW 1", "CALLEXT F", "DROP 8"}},
      {"BYREF(@x)", {"LDV_KXRPN ref12 X", "TOSTKA_KXRPN", "PUSHW 1", "CALLEXT BYREF", "DROP 8"}},
      {"BYREF2(1, @y)", {"LDV_KXRPN ref12 Y", "TOSTKA_KXRPN", "PUSHW 1", "PUSHW 258",
                         "CALLEXT BYREF2", "DROP 12"}},
      // An array parameter takes names, elements and macros by reference.
      {"ACOPY(a, b)", {"LDV_KXRPN ref12 B", "TOSTKA_KXRPN", "LDV_KXRPN ref12 A", "TOSTKA_KXRPN",
                       "PUSHW 2", "CALLEXT ACOPY", "DROP 12"}},
      {"ACOPY(M->a, b[1])", {"LDV_KXRPN elem B[0]", "TOSTKA_KXRPN", "LDV_KXRPN ref12 A",
                             "TOSTKA_KXRPN", "PUSHW 2", "CALLEXT ACOPY", "DROP 12"}},
      // The M-> prefix means the memory variable, not a local of that name.
      {"ACOPY(MEMVAR->L1, L1)",
       {"LDV_KXRPN ref12 @MAIN:L1", "TOSTKA_KXRPN", "LDV_KXRPN ref12 L1", "TOSTKA_KXRPN",
        "PUSHW 2", "CALLEXT ACOPY", "DROP 12"}},
      {"ACOPY(&m, x)", {"LDV_KXRPN ref12 X", "TOSTKA_KXRPN", "LDV_KXRPN ref12 &M",
                        "TOSTKA_KXRPN", "PUSHW 2", "CALLEXT ACOPY", "DROP 12"}},
      // A call gives the array as a value.
      {"ACOPY(g(), x)", {"LDV_KXRPN ref12 X", "TOSTKA_KXRPN", "PUSHW 0", "CALLEXT G", "DROP 4",
                         "TOSTK_KXRPN", "PUSHW 2", "CALLEXT ACOPY", "DROP 12",
                         "POPSTK_KXRPN 1"}},
      // X parameters pass the pointer and make a temporary item.
      {"LEN(x)", {"LDV_KXRPN ref12 X", "TOSTKX_KXRPN", "CALLEXT LEN", "DROP 4",
                  "POPSTK_KXRPN 1"}},
      {"LEN('abc')", {"PUSHDA text5 \"abc\"", "CALLEXT LEN", "DROP 4"}},
  });
  EXPECT_TRUE(reports().empty());
}

// Each call releases the temporary items of its own arguments only.
TEST_F(Expr, NestedCallsReleaseTheirOwnItems) {
  expect_cases({
      {"f(g(x))", {"LDV_KXRPN ref12 X", "TOSTK_KXRPN", "PUSHW 1", "CALLEXT G", "DROP 8",
                   "POPSTK_KXRPN 1", "TOSTK_KXRPN", "PUSHW 1", "CALLEXT F", "DROP 8",
                   "POPSTK_KXRPN 1"}},
      {"f(x, g(y, z))",
       {"LDV_KXRPN ref12 Z", "TOSTK_KXRPN", "LDV_KXRPN ref12 Y", "TOSTK_KXRPN", "PUSHW 2",
        "CALLEXT G", "DROP 12", "POPSTK_KXRPN 2", "TOSTK_KXRPN", "LDV_KXRPN ref12 X",
        "TOSTK_KXRPN", "PUSHW 2", "CALLEXT F", "DROP 12", "POPSTK_KXRPN 2"}},
      {"f(LEN(x), {y})",
       {"CALLEXT CREAT_TMPARR", "DROP 0", "LDV_KXRPN ref12 Y", "TOSTK_KXRPN", "PUSHW 1",
        "CALLEXT APPEND_TMPARR", "DROP 8", "POPSTK_KXRPN 1", "CALLEXT TORPN_TMPARR", "DROP 0",
        "TOSTK_KXRPN", "LDV_KXRPN ref12 X", "TOSTKX_KXRPN", "CALLEXT LEN", "DROP 4",
        "POPSTK_KXRPN 1", "TOSTK_KXRPN", "PUSHW 2", "CALLEXT F", "DROP 12", "POPSTK_KXRPN 2"}},
  });
}

TEST_F(Expr, ArgumentReportsNameFunctionAndParameter) {
  struct {
    const char* source;
    Reports reports;
  } cases[] = {
      {"AT(, 'x')", {{kExprArgNotOmitted, "AT() : param 1"}}},
      {"SUBSTR('abc', )", {{kExprArgNotOmitted, "SUBSTR() : param 2"}}},
      {"FOUR(1, 2, 3)", {}},
      {"FOUR(1, 2)", {{kExprArgsMissing, "FOUR()"}}},
      {"AT('a')", {{kExprArgsMissing, "AT()"}}},
      {"AT('a', 'b')", {}},
      {"LEN()", {{kExprArgsMissing, "LEN()"}}},
      {"UPPER('a', 'b')", {{kExprTooManyArgs, "UPPER() : param 2"}}},
      // The routine's name, without "_" before it or "$" after it.
      {"DOLLAR(1, 2)", {{kExprTooManyArgs, "DOLLAR() : param 1"},
                        {kExprTooManyArgs, "DOLLAR() : param 2"}}},
      {"UPPER(@x)", {{kExprRefNotAllowed, "UPPER() : param 1"}}},
      {"BYREF(x)", {{kExprArgType, "BYREF() : param 1"}}},
      {"UPPER(1)", {{kExprArgType, "UPPER() : param 1"}}},
      {"LEFT(1, 2)", {{kExprArgType, "LEFT() : param 1"}}},
      {"TYPED(1, 1, 1)", {{kExprArgType, "TYPED() : param 2"}, {kExprArgType, "TYPED() : param 3"}}},
      {"ACOPY(L1, 1)", {{kExprArgType, "ACOPY() : param 2"}}},
      {"MAXARGS(1, 'a', @x, )", {}},
      {"f(1, 'a', @x, , .T.)", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(compile(c.source), kExprOk) << c.source;
    EXPECT_EQ(reports(), c.reports) << c.source;
    EXPECT_EQ(tok_current().cls, kTokEnd) << "the token's own text is back: " << c.source;
  }
}

// The reports reach the compile messages with the function in the detail.
TEST_F(Expr, ReportsAsCompileMessages) {
  struct Message {
    uint8_t cls;
    uint32_t number;
    std::string detail;
  };
  static std::vector<Message> messages;
  messages.clear();
  CompileContext context;
  context.warning_level = 3;
  context.message = [](uint8_t cls, uint32_t number, const char*, uint32_t, const char* detail) {
    messages.push_back({cls, number, detail});
  };
  CompileContext* previous = set_compile_context(&context);
  iface_.error = expr_error;
  start("UPPER(1)");
  EXPECT_EQ(expr_call(ec_, 0), kExprOk);
  set_compile_context(previous);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].number, 6150u);
  EXPECT_EQ(messages[0].detail, ": UPPER()");
  EXPECT_EQ(messages[1].number, 6024u);
  EXPECT_EQ(messages[1].cls, '3');
  EXPECT_EQ(messages[1].detail, ": UPPER() : param 1");
}

TEST_F(Expr, StatementCallsAndAvailability) {
  start("UPPER(x)");
  ASSERT_EQ(expr_call(ec_, 0), kExprOk);
  EXPECT_EQ(reports(), (Reports{{kExprResultDiscarded, "UPPER"}}));
  EXPECT_EQ(ops(), (Lines{"LDV_KXRPN ref12 X", "TOSTK_KXRPN", "CALLEXT UPPER", "DROP 4",
                          "POPSTK_KXRPN 1", "CALLEXT POP_KXRPN"}));
  // Kept, as for RETURN(x): no discard, no report.
  SetUp();
  start("UPPER(x)");
  ASSERT_EQ(expr_call(ec_, 1), kExprOk);
  EXPECT_TRUE(reports().empty());
  EXPECT_EQ(ops(), (Lines{"LDV_KXRPN ref12 X", "TOSTK_KXRPN", "CALLEXT UPPER", "DROP 4",
                          "POPSTK_KXRPN 1"}));
  SetUp();
  start("IIF(c, f(), g())");
  ASSERT_EQ(expr_call(ec_, 0), kExprOk);
  EXPECT_EQ(ops().back(), "CALLEXT POP_KXRPN");
  SetUp();
  start("x + 1");
  EXPECT_EQ(expr_call(ec_, 0), kExprSyntax);

  struct {
    const char* source;
    uint8_t web_define, web_dialect;
    Reports reports;
  } cases[] = {
      {"TERMNAME()", 0, 0, {{kExprNotDos32, "TERMNAME"}}},
      {"TERMNAME()", 1, 0, {{kExprNotDos32, "TERMNAME"}, {kExprNotForWeb, "TERMNAME"}}},
      {"INKEY()", 0, 0, {}},
      {"INKEY()", 1, 0, {{kExprNotForWeb, "INKEY"}}},
      {"INKEY()", 0, 1, {{kExprNotForWebDialect, "INKEY"}}},
      {"INKEY()", 1, 1, {{kExprNotForWeb, "INKEY"}}},
      {"UPPER('a')", 1, 1, {}},
      // User functions are never checked.
      {"MYFUNC()", 1, 1, {}},
  };
  for (const auto& c : cases) {
    SetUp();
    iface_.web_define = c.web_define;
    iface_.web_dialect = c.web_dialect;
    start(c.source);
    EXPECT_EQ(expr_compile(ec_, 'A'), kExprOk) << c.source;
    EXPECT_EQ(reports(), c.reports) << c.source << " " << int(c.web_define) << int(c.web_dialect);
  }
}

TEST_F(Expr, CallForms) {
  // In the swap call mode a routine of call kind goes through the VM's call.
  SetUp();
  cg_callmode(1);
  start("f(1) + UPPER('a')");
  ASSERT_EQ(expr_compile(ec_, 'A'), kExprOk);
  EXPECT_EQ(ops(), (Lines{"PUSHDA u16 1", "PUSHW 1", "PUSHRTN F", "CALLV KXPSDVECALL", "DROP 8",
                          "PUSHDA text5 \"a\"", "CALLEXT UPPER", "DROP 4", "ADD_KXRPN"}));
  // A user prototype called through the API: the descriptor is one more word.
  EXPECT_EQ(code("APIFN(1)"), (Lines{"PUSHDA u16 1", "PUSHW 1", "PUSHDESC APIFN",
                                     "CALLEXT KXCALLAPI", "DROP 12"}));
  // More than 63 words take several DROPs.
  Lines many = code("f(" + numbers(1, 64) + ")");
  ASSERT_GE(many.size(), 3u);
  EXPECT_EQ(Lines(many.end() - 4, many.end()),
            (Lines{"PUSHW 64", "CALLEXT F", "DROP 252", "DROP 8"}));
  Lines most = code("f(" + numbers(1, 80) + ")");
  EXPECT_EQ(most.back(), "DROP 72");
  // One argument more than the build area can mark.
  EXPECT_EQ(compile("f(" + numbers(1, 81) + ")"), kExprTooLarge);
}

TEST_F(Expr, CallErrors) {
  expect_errors({
      {"f(a\n", kExprMissingParen, ""},
      {"f(a", kExprIncomplete, ""},
      {"f(a,\n", kExprMissingParen, ""},
      {"f(a b)", kExprInvalidElement, "B"},
      {"f(a }", kExprBraceInvalid, "}"},
      {"f(a]", kExprInvalidElement, "]"},
      {"f(@1)", kExprSyntax, "1"},
      // The result type is checked against what the context expects.
      {"UPPER('a') + 1", kExprTypeMismatch, ""},
      {"UPPER('a')", kExprTypeMismatch, "UPPER", 'N'},
      {"ABS(1)", kExprTypeMismatch, "ABS", 'C'},
  });
  // A statement end right after "(" is given back to the statement.
  SetUp();
  start("f(\ny");
  EXPECT_EQ(expr_compile(ec_, 'A'), kExprMissingParen);
  EXPECT_TRUE(tok_next());
  EXPECT_EQ(tok_current().cls, kTokLineEnd);
}

TEST_F(Expr, InlineIif) {
  const Lines iif = {"LDV_KXRPN ref12 C", "CMPT_KXRPN",  "JNE 10 -> 21",
                     "LDI_KXRPN 1",       "JMP 5 -> 26", "LDI_KXRPN 2"};
  expect_cases({
      {"IIF(c, 1, 2)", iif},
      {"IF(c, 1, 2)", iif},
      {"IIF(c ? 1 : 2)", iif},
      // An empty false part gives NIL, so either branch leaves one value.
      {"IIF(c, 1, )", {"LDV_KXRPN ref12 C", "CMPT_KXRPN", "JNE 10 -> 21", "LDI_KXRPN 1",
                       "JMP 5 -> 26", "LDN_KXRPN NIL"}},
      // A comparison jumps on its own condition.
      {"IIF(a = b, x, y)", {"LDV_KXRPN ref12 A", "LDV_KXRPN ref12 B", "CMP_KXRPN",
                            "JNE 10 -> 26", "LDV_KXRPN ref12 X", "JMP 5 -> 31",
                            "LDV_KXRPN ref12 Y"}},
      {"IIF(c, 1, 2) + 1", {"LDV_KXRPN ref12 C", "CMPT_KXRPN", "JNE 10 -> 21", "LDI_KXRPN 1",
                            "JMP 5 -> 26", "LDI_KXRPN 2", "LDI_KXRPN 1", "ADD_KXRPN"}},
  });
  EXPECT_EQ(code("IIF(1, 2, 3)"), (Lines{"LDI_KXRPN 1", "CMPT_KXRPN", "JNE 10 -> 21",
                                         "LDI_KXRPN 2", "JMP 5 -> 26", "LDI_KXRPN 3"}));
  EXPECT_EQ(reports(), (Reports{{kExprOtherType, ","}}));
  expect_errors({
      {"IIF()", kExprInvalidElement, ")"},
      {"IIF(c, 1 2)", kExprInvalidElement, "2"},
      {"IIF(c 1, 2)", kExprInvalidElement, "1"},
      {"IIF(c, 1, 2\n", kExprMissingParen, ""},
      {"IIF(c, 1, 2", kExprIncomplete, ""},
  });
}

TEST_F(Expr, InlineSwitch) {
  expect_cases({
      {"SWITCH(a ? 1, b ? 2, # 3)",
       {"LDV_KXRPN ref12 A", "CMPT_KXRPN", "JNE 10 -> 21", "LDI_KXRPN 1", "JMP 26 -> 47",
        "LDV_KXRPN ref12 B", "CMPT_KXRPN", "JNE 10 -> 42", "LDI_KXRPN 2", "JMP 5 -> 47",
        "LDI_KXRPN 3"}},
      // Without a default the value is .F..
      {"SWITCH(a ? 1, b ? 2)",
       {"LDV_KXRPN ref12 A", "CMPT_KXRPN", "JNE 10 -> 21", "LDI_KXRPN 1", "JMP 23 -> 44",
        "LDV_KXRPN ref12 B", "CMPT_KXRPN", "JNE 10 -> 42", "LDI_KXRPN 2", "JMP 2 -> 44",
        "LDL_KXRPN 0"}},
      {"SWITCH(<> 7)", {"LDI_KXRPN 7"}},
  });
  // Each SWITCH patches only its own pending jumps.
  Lines nested = code("SWITCH(a ? SWITCH(b ? 1), # 2)");
  EXPECT_EQ(nested, (Lines{"LDV_KXRPN ref12 A", "CMPT_KXRPN", "JNE 28 -> 39",
                           "LDV_KXRPN ref12 B", "CMPT_KXRPN", "JNE 10 -> 32", "LDI_KXRPN 1",
                           "JMP 2 -> 34", "LDL_KXRPN 0", "JMP 5 -> 44", "LDI_KXRPN 2"}));
  std::string fifty, fifty_one;
  for (int i = 0; i < 50; ++i) fifty += "c ? 1, ";
  EXPECT_EQ(compile("SWITCH(" + fifty + "# 0)"), kExprOk);
  EXPECT_EQ(compile("SWITCH(" + fifty + "c ? 1)"), kExprTooLarge);
  expect_errors({
      {"SWITCH()", kExprInvalidElement, ")"},
      {"SWITCH(a 1)", kExprInvalidElement, "1"},
      // The first value decides the type of the others.
      {"SWITCH(a ? 1, b ? 'x')", kExprTypeMismatch, "'x'"},
      {"SWITCH(# 1, a ? 2)", kExprInvalidElement, ","},
  });
}

}  // namespace
