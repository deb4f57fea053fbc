// Expression compiler: the precedence chain, the short-circuit logic, the
// comparison and its type rules, operand types, and the entry by type.
#include <gtest/gtest.h>

#include "tests/compiler/expr_fixture.h"

namespace {

using namespace exprfix;

// The comparison sequence that turns a condition into a logical value, for
// a compare instruction written at position 10.
Lines as_logical(const char* jump) {
  return {std::string(jump) + " 7 -> 23", "LDL_KXRPN 0", "JMP 2 -> 25", "LDL_KXRPN 1"};
}

Lines join(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const Lines kLoadAB = {"LDV_KXRPN ref12 A", "LDV_KXRPN ref12 B"};

// .AND. binds more loosely than .OR., as the language has it.
TEST_F(Expr, AndBindsMoreLooselyThanOr) {
  expect_cases({
      {"a .OR. b .AND. c",
       {"LDV_KXRPN ref12 A", "CMPTX_KXRPN", "JEQ 10 -> 21", "CALLEXT POP_KXRPN",
        "LDV_KXRPN ref12 B", "CMPTX_KXRPN", "JNE 10 -> 37", "CALLEXT POP_KXRPN",
        "LDV_KXRPN ref12 C"}},
      // a .AND. (b .OR. c): both jumps leave at the end.
      {"a .AND. b .OR. c",
       {"LDV_KXRPN ref12 A", "CMPTX_KXRPN", "JNE 26 -> 37", "CALLEXT POP_KXRPN",
        "LDV_KXRPN ref12 B", "CMPTX_KXRPN", "JEQ 10 -> 37", "CALLEXT POP_KXRPN",
        "LDV_KXRPN ref12 C"}},
      {"a AND b",
       {"LDV_KXRPN ref12 A", "CMPTX_KXRPN", "JNE 10 -> 21", "CALLEXT POP_KXRPN",
        "LDV_KXRPN ref12 B"}},
      // .NOT. covers the whole comparison.
      {".NOT. a = b", join(join(kLoadAB, {"CMP_KXRPN"}), join(as_logical("JEQ"), {"NEG_KXRPN"}))},
      {"a .AND. !b",
       {"LDV_KXRPN ref12 A", "CMPTX_KXRPN", "JNE 11 -> 22", "CALLEXT POP_KXRPN",
        "LDV_KXRPN ref12 B", "NEG_KXRPN"}},
  });
}

TEST_F(Expr, ArithmeticLevelsAndSigns) {
  expect_cases({
      {"1 + 2 * 3", {"LDI_KXRPN 1", "LDI_KXRPN 2", "LDI_KXRPN 3", "MUL_KXRPN", "ADD_KXRPN"}},
      {"(1 + 2) * 3", {"LDI_KXRPN 1", "LDI_KXRPN 2", "ADD_KXRPN", "LDI_KXRPN 3", "MUL_KXRPN"}},
      {"8 - 2 % 3 / 4",
       {"LDI_KXRPN 8", "LDI_KXRPN 2", "LDI_KXRPN 3", "REM_KXRPN", "LDI_KXRPN 4", "DIV_KXRPN",
        "SUB_KXRPN"}},
      // Power is left-associative and binds tighter than *.
      {"2 ^ 3 ** 2", {"LDI_KXRPN 2", "LDI_KXRPN 3", "EXP_KXRPN", "LDI_KXRPN 2", "EXP_KXRPN"}},
      {"2 * 3 ^ 2", {"LDI_KXRPN 2", "LDI_KXRPN 3", "LDI_KXRPN 2", "EXP_KXRPN", "MUL_KXRPN"}},
      // A sign belongs to the primary: -2^2 is (-2)^2.
      {"-2 ^ 2", {"LDF_KXRPN double -2", "LDI_KXRPN 2", "EXP_KXRPN"}},
      {"- - 5", {"LDI_KXRPN 5"}},
      {"- - x", {"LDV_KXRPN ref12 X"}},
      {"-x", {"LDV_KXRPN ref12 X", "NEG_KXRPN"}},
      {"- + - x", {"LDV_KXRPN ref12 X"}},
      {"- - - x", {"LDV_KXRPN ref12 X", "NEG_KXRPN"}},
      {"+'a'", {"LDCX_KXRPN text5 \"a\""}},
      {"a | b", {"LDV_KXRPN ref12 A", "LDV_KXRPN ref12 B", "UNV_KXRPN"}},
      {"'a' - 'b'", {"LDCX_KXRPN text5 \"a\"", "LDCX_KXRPN text5 \"b\"", "SUB_KXRPN"}},
  });
}

// Each operator, the instruction it compares with and the condition of its
// logical result.
TEST_F(Expr, ComparisonInstructionsAndConditions) {
  struct {
    const char* source;
    const char* compare;
    const char* jump;
  } cases[] = {
      {"a = b", "CMP_KXRPN", "JEQ"},    {"a # b", "CMP_KXRPN", "JNE"},
      {"a <> b", "CMP_KXRPN", "JNE"},   {"a != b", "CMP_KXRPN", "JNE"},
      {"a == b", "CMPID_KXRPN", "JEQ"}, {"a $ b", "CMPDOL_KXRPN", "JEQ"},
      {"a < b", "CMP_KXRPN", "JLT"},    {"a > b", "CMP_KXRPN", "JGT"},
      {"a >= b", "CMP_KXRPN", "JGE"},   {"a <= b", "CMP_KXRPN", "JLE"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(code(c.source), join(join(kLoadAB, {c.compare}), as_logical(c.jump))) << c.source;
}

TEST_F(Expr, ComparisonTypes) {
  expect_cases({
      {"'a' $ 'abc'", join({"LDCX_KXRPN text5 \"a\"", "LDCX_KXRPN text5 \"abc\"", "CMPDOL_KXRPN"},
                           as_logical("JEQ"))},
      {".T. = .F.", {"LDL_KXRPN 1", "LDL_KXRPN 0", "CMP_KXRPN", "JEQ 7 -> 17", "LDL_KXRPN 0",
                     "JMP 2 -> 19", "LDL_KXRPN 1"}},
      {"x < 'a'", join({"LDV_KXRPN ref12 X", "LDCX_KXRPN text5 \"a\"", "CMP_KXRPN"},
                       as_logical("JLT"))},
  });
  // A type mismatch names the operator in the token's place.
  struct {
    const char* source;
    const char* named;
  } mismatches[] = {
      {"1 < 'a'", "<"},   {".T. < .F.", "<"}, {"x >= .T.", ">="}, {"x $ 1", "$"},
      {"1 $ 'a'", "$"},   {"1 = 'a'", "="},   {"'a' # 1", "!="},  {"1 == .T.", "=="},
      {"1 <= 'a'", "<="}, {".T. > x", ">"},
  };
  for (const auto& m : mismatches) {
    EXPECT_EQ(compile(m.source), kExprCompareType) << m.source;
    EXPECT_EQ(current(), m.named) << m.source;
  }
}

TEST_F(Expr, OperatorErrors) {
  expect_errors({
      {"a = b = c", kExprInvalidOperator, "="},
      {"1 < 2 > 3", kExprInvalidOperator, ">"},
      {".NOT. .NOT. x", kExprSyntax, ".NOT."},
      {"x .AND. 1", kExprLogicalType, ""},
      {"1 .OR. x", kExprLogicalType, ".OR."},
      {".NOT. 1", kExprLogicalType, ""},
      {"'a' .AND. x", kExprLogicalType, ".AND."},
      {"1 + 'a'", kExprTypeMismatch, "'a'"},
      {"'a' * 2", kExprTypeMismatch, "*"},
      {".T. + 1", kExprTypeMismatch, "+"},
      {"2 ^ 'a'", kExprTypeMismatch, "'a'"},
      {"x + 1 + 'a'", kExprTypeMismatch, "'a'"},
      {"1 +", kExprIncomplete, ""},
  });
}

TEST_F(Expr, EntryByExpectedType) {
  // A numeric context stops before comparisons and logical operators.
  EXPECT_EQ(code("a + b > c", 'N'), (Lines{"LDV_KXRPN ref12 A", "LDV_KXRPN ref12 B", "ADD_KXRPN"}));
  EXPECT_EQ(current(), ">");
  EXPECT_EQ(code("a .AND. b", 'N'), (Lines{"LDV_KXRPN ref12 A"}));
  EXPECT_EQ(current(), ".AND.");
  // A logical context lets a comparison of numbers be its value.
  EXPECT_EQ(code("1 < 2", 'L'),
            join({"LDI_KXRPN 1", "LDI_KXRPN 2", "CMP_KXRPN"}, as_logical("JLT")));
  EXPECT_TRUE(reports().empty());
  // ... and warns of a known other type, which still compiles.
  EXPECT_EQ(code("1 + 2", 'L'), (Lines{"LDI_KXRPN 1", "LDI_KXRPN 2", "ADD_KXRPN"}));
  EXPECT_EQ(reports(), (Reports{{kExprOtherType, ""}}));
  EXPECT_EQ(code("'a' | 1", 'C'), (Lines{"LDCX_KXRPN text5 \"a\"", "LDI_KXRPN 1", "UNV_KXRPN"}));
  EXPECT_TRUE(reports().empty());
  expect_errors({
      // A number looks past itself for an alias before its type is checked.
      {"1", kExprTypeMismatch, "", 'C'},
      {"'a' + 1", kExprTypeMismatch, "", 'C'},
      {"a = b", kExprCompareType, "=", 'C'},
      {"'a'", kExprTypeMismatch, "'a'", 'N'},
      {"1", kExprBadTypeLetter, "1", 'X'},
      {"1", kExprBadTypeLetter, "1", 'D'},
  });
}

}  // namespace
