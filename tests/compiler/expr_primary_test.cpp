// Expression compiler: literals and their limits, variables with their
// increments and compound assignments, parentheses, keywords inside groups,
// and the tokens that cannot start an operand.
#include <gtest/gtest.h>

#include <string>

#include "tests/compiler/expr_fixture.h"

namespace {

using namespace exprfix;

TEST_F(Expr, NumberLiterals) {
  expect_cases({
      {"0", {"LDI_KXRPN 0"}},
      {"65535", {"LDI_KXRPN 65535"}},
      {"65536", {"LDF_KXRPN double 65536"}},
      {"1.5", {"LDF_KXRPN double 1.5"}},
      {"-1", {"LDF_KXRPN double -1"}},
      {"-65535", {"LDF_KXRPN double -65535"}},
      {"0.0", {"LDI_KXRPN 0"}},
      {"1e3", {"LDI_KXRPN 1000"}},
      {".5", {"LDF_KXRPN double 0.5"}},
      // The lexer takes "+-3" into the number; the value stops before it.
      {"12e+-3", {"LDI_KXRPN 12"}},
      {"1E999", {"LDF_KXRPN double inf"}},
  });
}

TEST_F(Expr, TextAndLogicalLiterals) {
  std::string t250(250, 'x');
  std::string t251(251, 'x');
  expect_cases({
      {"'abc'", {"LDCX_KXRPN text5 \"abc\""}},
      {"\"\"", {"LDCX_KXRPN text5 \"\""}},
      {"[a b]", {"LDCX_KXRPN text5 \"a b\""}},
      // A text with "&" is expanded at run time; a {{ }} text never is.
      {"'ab&c'", {"LDCX_KXRPN text5 \"ab&c\"", "CALLEXT EXPNDSTRMC_KXRPN"}},
      {"{{a&b}}", {"LDCX_KXRPN text5 \"a&b\""}},
      {".T.", {"LDL_KXRPN 1"}},
      {".F.", {"LDL_KXRPN 0"}},
      {".NULL.", {"LDNL_KXRPN NULL"}},
  });
  EXPECT_EQ(code("'" + t250 + "'"), (Lines{"LDCX_KXRPN text5 \"" + t250 + "\""}));
  EXPECT_EQ(code("'" + t251 + "'"), (Lines{"LDC_KXRPN text4 \"" + t251 + "\""}));
}

TEST_F(Expr, VariablesIncrementsAndAssignments) {
  expect_cases({
      {"x", {"LDV_KXRPN ref12 X"}},
      // Locals of the procedure by their run-time names.
      {"L1 + L2", {"LDV_KXRPN ref12 @MAIN:L1", "LDV_KXRPN ref12 @MAIN:L2", "ADD_KXRPN"}},
      {"x++ + 1", {"LDV_KXRPN ref12 X", "PSINCL_KXRPN", "LDI_KXRPN 1", "ADD_KXRPN"}},
      {"x--", {"LDV_KXRPN ref12 X", "PSDECL_KXRPN"}},
      {"++x * 2", {"LDV_KXRPN ref12 X", "PRINCL_KXRPN", "LDI_KXRPN 2", "MUL_KXRPN"}},
      {"--L1", {"LDV_KXRPN ref12 @MAIN:L1", "PRDECL_KXRPN"}},
      {"x += 1", {"LDV_KXRPN ref12 X", "LDI_KXRPN 1", "CPADD_KXRPN"}},
      {"x -= 1", {"LDV_KXRPN ref12 X", "LDI_KXRPN 1", "CPSUB_KXRPN"}},
      {"x *= 2", {"LDV_KXRPN ref12 X", "LDI_KXRPN 2", "CPMUL_KXRPN"}},
      {"x /= 2", {"LDV_KXRPN ref12 X", "LDI_KXRPN 2", "CPDIV_KXRPN"}},
      {"x %= 2", {"LDV_KXRPN ref12 X", "LDI_KXRPN 2", "CPREM_KXRPN"}},
      {"x ^= 2", {"LDV_KXRPN ref12 X", "LDI_KXRPN 2", "CPEXP_KXRPN"}},
      {"x |= 'a'", {"LDV_KXRPN ref12 X", "LDCX_KXRPN text5 \"a\"", "CPUNV_KXRPN"}},
      {"x := 'a'", {"LDV_KXRPN ref12 X", "LDCX_KXRPN text5 \"a\"", "ASSGNL_KXRPN"}},
      {"x := y := 1",
       {"LDV_KXRPN ref12 X", "LDV_KXRPN ref12 Y", "LDI_KXRPN 1", "ASSGNL_KXRPN", "ASSGNL_KXRPN"}},
      // The assignment's value is a whole expression.
      {"x := a .AND. b",
       {"LDV_KXRPN ref12 X", "LDV_KXRPN ref12 A", "CMPTX_KXRPN", "JNE 10 -> 26",
        "CALLEXT POP_KXRPN", "LDV_KXRPN ref12 B", "ASSGNL_KXRPN"}},
  });
}

TEST_F(Expr, AssignmentAndIncrementErrors) {
  expect_errors({
      // The value is compiled with the variable's type.
      {"x |= 1", kExprTypeMismatch, ""},
      {"x *= 'a'", kExprTypeMismatch, "'a'"},
      {"'a' + x++", kExprTypeMismatch, "++"},
      {"x :=", kExprIncomplete, ""},
      {"x := TO", kExprSyntax, "TO"},
      {"++1", kExprSyntax, "1"},
      {"++(x)", kExprSyntax, "("},
      {"++'a'", kExprSyntax, "'a'"},
  });
}

TEST_F(Expr, TokensThatCannotStartAnOperand) {
  expect_errors({
      {")", kExprParenInvalid, ")"},
      {"]", kExprBracketInvalid, "]"},
      {"}", kExprBraceInvalid, "}"},
      {"", kExprIncomplete, ""},
      {"\n", kExprIncomplete, ""},
      {",", kExprSyntax, ","},
      {"*", kExprSyntax, "*"},
      {"()", kExprParenInvalid, ")"},
      {"(a", kExprMissingParen, ""},
      {"(a b)", kExprMissingParen, "B"},
      // A keyword ends the expression without code.
      {"TO", kExprSyntax, "TO"},
      {"1 + WITH", kExprSyntax, "WITH"},
  });
}

// Names inside parentheses are never keywords, however the groups nest, and
// lookup is back once the outermost group has closed.
TEST_F(Expr, NoKeywordsInsideGroups) {
  expect_cases({
      {"(TO)", {"LDV_KXRPN ref12 TO"}},
      {"((a) + TO)", {"LDV_KXRPN ref12 A", "LDV_KXRPN ref12 TO", "ADD_KXRPN"}},
      {"(a->(TO))",
       {"LDCX_KXRPN text5 \"A\"", "CALLEXT KVN_PSHTMPSEL", "LDV_KXRPN ref12 TO",
        "CALLEXT KVN_POPTMPSEL"}},
  });
  EXPECT_EQ(code("(a) + b TO"), (Lines{"LDV_KXRPN ref12 A", "LDV_KXRPN ref12 B", "ADD_KXRPN"}));
  EXPECT_EQ(tok_current().cls, kTokName);
  EXPECT_NE(tok_current().subclass, kNamePlain) << "TO after the group is a keyword again";
  // A failed group leaves lookup on as well, for the next line.
  EXPECT_EQ(compile("((a +\nTO"), kExprIncomplete);
  EXPECT_EQ(ec_.keywords_off, 0);
  expr_next(ec_);
  EXPECT_EQ(current(), "TO");
  EXPECT_NE(tok_current().subclass, kNamePlain);
}

// A macro as a value, as the first part after a name, and as a reference.
TEST_F(Expr, MacrosThroughTheMacroCompiler) {
  expect_cases({
      {"&m + 1",
       {"LDV_KXRPN ref12 &M", "CALLEXT EXEC_KXMAC", "DROP 0", "LDI_KXRPN 1", "ADD_KXRPN"}},
      {"x&m",
       {"LDCX_KXRPN text5 \"X\"", "LDV_KXRPN ref12 &M", "ADD_KXRPN", "CALLEXT EXEC_KXMAC",
        "DROP 0"}},
      {"++&m", {"LDV_KXRPN ref12 &M", "PRINCL_KXRPN"}},
      {"&m->f", {"LDV_KXRPN ref12 &M", "LDV_KXRPN ref11 F", "CALLEXT KVN_STFIELD"}},
  });
  // Without a macro compiler "&" starts no operand.
  SetUp();
  ec_.macro = nullptr;
  start("&m");
  EXPECT_EQ(expr_compile(ec_, 'A'), kExprSyntax);
}

}  // namespace

namespace {

using namespace exprfix;

// Operands nest 256 deep; deeper sources are too large rather than a
// stack they could exhaust.
TEST_F(Expr, NestingDepthIsBounded) {
  auto nested = [](int n) { return std::string(size_t(n), '(') + "x" + std::string(size_t(n), ')'); };
  EXPECT_EQ(compile(nested(kExprMaxDepth - 1)), kExprOk);
  EXPECT_EQ(compile(nested(kExprMaxDepth)), kExprTooLarge);
  EXPECT_EQ(compile(nested(20000)), kExprTooLarge);
  EXPECT_EQ(ec_.depth, 0);
  EXPECT_EQ(ec_.keywords_off, 0);
  std::string arrays;
  for (int i = 0; i < 5000; ++i) arrays += "{ ";
  EXPECT_EQ(compile(arrays), kExprTooLarge);
  EXPECT_EQ(ec_.keywords_off, 0);
}

}  // namespace
