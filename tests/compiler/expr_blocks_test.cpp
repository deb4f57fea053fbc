// Expression compiler: code blocks with and without parameters, their
// limits, and the enclosing parse kept across a nested block.
#include <gtest/gtest.h>

#include <string>

#include "tests/compiler/expr_fixture.h"

namespace {

using namespace exprfix;

// A block placed inline: BLOCK, the nested object's code indented, then the
// block's slot constant and its registration.
Lines block(uint32_t size, const Lines& body) {
  Lines out = {"BLOCK " + std::to_string(size)};
  for (const std::string& line : body) out.push_back("  " + line);
  out.insert(out.end(), {"PUSHDA block -1", "CALLEXT KXSTCODEB", "DROP 8"});
  return out;
}

TEST_F(Expr, CodeBlocks) {
  expect_cases({
      // Without parameters there is no prologue.
      {"{|| 1}", block(75, {"LDI_KXRPN 1", "RET"})},
      {"{| | 1}", block(75, {"LDI_KXRPN 1", "RET"})},
      // The parameters by reference in source order, bound by PRM_CODEB; the
      // block's code runs in the swap call mode.
      {"{|x, y| x + y}",
       block(110, {"LDV_KXRPN ref12 X", "TOSTKA_KXRPN", "LDV_KXRPN ref12 Y", "TOSTKA_KXRPN",
                   "PUSHW 2", "PUSHRTN PRM_CODEB", "CALLV KXPSDVECALL", "DROP 12",
                   "LDV_KXRPN ref12 X", "LDV_KXRPN ref12 Y", "ADD_KXRPN", "RET"})},
      // Parameter and body name a variable alike.
      {"{|L1| L1}", block(98, {"LDV_KXRPN ref12 @MAIN:L1", "TOSTKA_KXRPN", "PUSHW 1",
                               "PUSHRTN PRM_CODEB", "CALLV KXPSDVECALL", "DROP 8",
                               "LDV_KXRPN ref12 @MAIN:L1", "RET"})},
      // No keywords inside a block.
      {"{|| TO}", block(75, {"LDV_KXRPN ref12 TO", "RET"})},
      {"{|| {|| 2}}",
       block(162, {"BLOCK 75", "  LDI_KXRPN 2", "  RET", "PUSHDA block -1", "CALLEXT KXSTCODEB",
                   "DROP 8", "RET"})},
  });
  expect_errors({
      {"{|x| }", kExprBraceInvalid, "}"},
      {"{|1| x}", kExprSyntax, "1"},
      {"{|x,| x}", kExprSyntax, "|"},
      {"{|x y| x}", kExprSyntax, "Y"},
      {"{|x", kExprIncomplete, ""},
      {"{|x,\n", kExprIncomplete, ""},
      {"{|| 1 2}", kExprSyntax, "2"},
      {"{|| 1", kExprSyntax, ""},
  });
}

// A block's constants join the object it is placed in; in the swap call
// mode it keeps a data area of its own.
TEST_F(Expr, BlocksInTheSwapCallMode) {
  SetUp();
  cg_callmode(1);
  start("{|| 'abc'}");
  ASSERT_EQ(expr_compile(ec_, 'A'), kExprOk);
  testtools::CodeObjectImage o = object();
  ASSERT_GE(o.code.size(), 74u);
  testtools::CodeObjectImage nested;
  std::string error;
  ASSERT_TRUE(testtools::read_code_object(o.code.data() + 5, o.code.size() - 5, &nested, &error))
      << error;
  EXPECT_FALSE(nested.embedded);
  ASSERT_GE(nested.data.size(), 5u);
  EXPECT_EQ(nested.data[0], 5);  // the text constant stayed with the block
}

TEST_F(Expr, BlockLimits) {
  // The body is built in 1024 bytes, whose relocation list holds 18
  // constant references.
  std::string terms = "x";
  for (int i = 1; i < 18; ++i) terms += "+x";
  EXPECT_EQ(compile("{|| " + terms + "}"), kExprOk);
  EXPECT_EQ(compile("{|| " + terms + "+x}"), kExprTooLarge);
  // ... and so is the prologue.
  std::string names = "p0";
  for (int i = 1; i < 60; ++i) names += ",p" + std::to_string(i);
  EXPECT_EQ(compile("{|" + names + "| 1}"), kExprTooLarge);
  EXPECT_EQ(ec_.keywords_off, 0);
}

// A block compiled inside subscripts, a SWITCH or a call leaves the
// enclosing construct's lists, marks and temporary items as they were.
TEST_F(Expr, NestedBlockKeepsTheEnclosingParse) {
  Lines got = code("a[1, EVAL({|| b[2]}), 3]");
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.front(), "LDV_KXRPN elem A[0,0,2]");
  EXPECT_EQ(got.back(), "STNDX_KXRPN 10");

  got = code("SWITCH(a ? 1, b ? EVAL({|| SWITCH(c ? 2)}), # 3)");
  ASSERT_GE(got.size(), 5u);
  EXPECT_EQ(got[4], "JMP 146 -> 167") << "the first case jumps to the end";
  EXPECT_EQ(got.back(), "LDI_KXRPN 3");

  expect_cases({
      {"f(1, {|| g(2, 3)}, 4)",
       {"PUSHDA u16 4", "BLOCK 97", "  PUSHDA u16 3", "  PUSHDA u16 2", "  PUSHW 2",
        "  PUSHRTN G", "  CALLV KXPSDVECALL", "  DROP 12", "  RET", "PUSHDA block -1",
        "CALLEXT KXSTCODEB", "DROP 8", "TOSTK_KXRPN", "PUSHDA u16 1", "PUSHW 3", "CALLEXT F",
        "DROP 16", "POPSTK_KXRPN 1"}},
      // The block's own calls release their items inside it.
      {"f({|| g(x)}, y)",
       {"LDV_KXRPN ref12 Y", "TOSTK_KXRPN", "BLOCK 95", "  LDV_KXRPN ref12 X", "  TOSTK_KXRPN",
        "  PUSHW 1", "  PUSHRTN G", "  CALLV KXPSDVECALL", "  DROP 8", "  POPSTK_KXRPN 1",
        "  RET", "PUSHDA block -1", "CALLEXT KXSTCODEB", "DROP 8", "TOSTK_KXRPN", "PUSHW 2",
        "CALLEXT F", "DROP 12", "POPSTK_KXRPN 2"}},
  });
}

}  // namespace
