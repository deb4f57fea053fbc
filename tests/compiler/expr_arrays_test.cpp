// Expression compiler: array literals, array elements with constant and
// computed subscripts and their limits, and aliases with their fields.
#include <gtest/gtest.h>

#include <string>

#include "tests/compiler/expr_fixture.h"

namespace {

using namespace exprfix;

// Every literal starts by creating its array and ends by turning it into a value, even an empty
// one. Both calls pass no words, and a call without words still has its DROP 0.
const Lines kCreate = {"CALLEXT CREAT_TMPARR", "DROP 0"};
const Lines kToValue = {"CALLEXT TORPN_TMPARR", "DROP 0"};

// Builds the expected code of one literal: create, the elements' code, the fill, then the
// conversion to a value. Passing another literal() as the elements gives a nested array, whose own
// create and conversion then both run between those of the outer one.
Lines literal(Lines elements, Lines fill) {
  Lines out = kCreate;
  out.insert(out.end(), elements.begin(), elements.end());
  out.insert(out.end(), fill.begin(), fill.end());
  out.insert(out.end(), kToValue.begin(), kToValue.end());
  return out;
}

// The word pushed before APPEND_TMPARR is the element count, and the DROP frees the elements plus
// that word at 4 bytes each: {1, 2} makes 3 words, so DROP 12. POPSTK_KXRPN counts only elements
// that went through TOSTK_KXRPN, so {x, 'a'} pushes 2 elements but releases 1 item.
TEST_F(Expr, ArrayLiterals) {
  expect_cases({
      {"{}", literal({}, {"PUSHW 0", "CALLEXT APPEND_TMPARR", "DROP 4"})},
      // In source order: the first element lies deepest.
      {"{1, 2}", literal({"PUSHDA u16 1", "PUSHDA u16 2"},
                         {"PUSHW 2", "CALLEXT APPEND_TMPARR", "DROP 12"})},
      {"{1,}", literal({"PUSHDA u16 1"}, {"PUSHW 1", "CALLEXT APPEND_TMPARR", "DROP 8"})},
      // The elements' temporary items go once the array holds them.
      {"{x, 'a'}", literal({"LDV_KXRPN ref12 X", "TOSTK_KXRPN", "PUSHDA text5 \"a\""},
                           {"PUSHW 2", "CALLEXT APPEND_TMPARR", "DROP 12", "POPSTK_KXRPN 1"})},
      {"{ {1} }", literal(literal({"PUSHDA u16 1"}, {"PUSHW 1", "CALLEXT APPEND_TMPARR", "DROP 8"}),
                        {"TOSTK_KXRPN", "PUSHW 1", "CALLEXT APPEND_TMPARR", "DROP 8",
                         "POPSTK_KXRPN 1"})},
      {"{TO}", literal({"LDV_KXRPN ref12 TO", "TOSTK_KXRPN"},
                       {"PUSHW 1", "CALLEXT APPEND_TMPARR", "DROP 8", "POPSTK_KXRPN 1"})},
  });
  // The three routines are entered without a prototype, so no report.
  EXPECT_TRUE(reports().empty());
  // 70 elements and the count: 71 words in two DROPs.
  std::string seventy;
  // The comma left after the last x adds no element, as {1,} shows, so the count is 70 and not 71.
  for (int i = 0; i < 70; ++i) seventy += "x,";
  Lines many = code("{" + seventy + "}");
  // 71 words split into 63 and 8, hence DROP 252 and DROP 32. All 70 elements are variables, so
  // each one leaves an item to release.
  EXPECT_EQ(Lines(many.end() - 7, many.end()),
            (Lines{"PUSHW 70", "CALLEXT APPEND_TMPARR", "DROP 252", "DROP 32", "POPSTK_KXRPN 70",
                   "CALLEXT TORPN_TMPARR", "DROP 0"}));
  // More temporary items than one release takes.
  std::string three_hundred;
  for (int i = 0; i < 300; ++i) three_hundred += "x,";
  Lines more = code("{" + three_hundred + "}");
  // The two lines skipped at the end are the conversion call and its DROP. One release takes at
  // most 255 items, so 300 become 255 and 45.
  EXPECT_EQ(Lines(more.end() - 4, more.end() - 2), (Lines{"POPSTK_KXRPN 255", "POPSTK_KXRPN 45"}));
  // A line end inside the braces counts as a missing brace, even after a comma. A trailing comma
  // is accepted, but an empty element before one is not.
  expect_errors({
      {"{1", kExprMissingBrace, ""},
      {"{1,\n2}", kExprMissingBrace, ""},
      {"{\n", kExprMissingBrace, ""},
      {"{1 2}", kExprSyntax, "2"},
      {"{,1}", kExprSyntax, ","},
  });
}

// Constant subscripts are folded into the element reference, counted from zero, so a[1] loads
// A[0]. A computed subscript leaves 0 in its place; its value is loaded afterwards and stored by
// STNDX_KXRPN, whose operand is 4 * position + 2: 6, 10 and 14 for the first three. In a[n, 2, m]
// the reference is therefore A[0,1,0], followed by stores at 6 and 14.
TEST_F(Expr, ArrayElements) {
  expect_cases({
      {"a[1]", {"LDV_KXRPN elem A[0]"}},
      {"a[1, n]", {"LDV_KXRPN elem A[0,0]", "LDV_KXRPN ref12 N", "STNDX_KXRPN 10"}},
      {"a[4999]", {"LDV_KXRPN elem A[4998]"}},
      {"a[2+3]", {"LDV_KXRPN elem A[0]", "LDI_KXRPN 2", "LDI_KXRPN 3", "ADD_KXRPN",
                  "STNDX_KXRPN 6"}},
      {"a[-1]", {"LDV_KXRPN elem A[0]", "LDF_KXRPN double -1", "STNDX_KXRPN 6"}},
      {"a[1,]", {"LDV_KXRPN elem A[0]"}},
      {"a[n, 2, m]", {"LDV_KXRPN elem A[0,1,0]", "LDV_KXRPN ref12 N", "STNDX_KXRPN 6",
                      "LDV_KXRPN ref12 M", "STNDX_KXRPN 14"}},
      {"L1[2]", {"LDV_KXRPN elem @MAIN:L1[1]"}},
      {"a[b[1], 2]", {"LDV_KXRPN elem A[0,1]", "LDV_KXRPN elem B[0]", "STNDX_KXRPN 6"}},
      {"a[1]++", {"LDV_KXRPN elem A[0]", "PSINCL_KXRPN"}},
      {"++a[1]", {"LDV_KXRPN elem A[0]", "PRINCL_KXRPN"}},
      {"a[1] := 5", {"LDV_KXRPN elem A[0]", "LDI_KXRPN 5", "ASSGNL_KXRPN"}},
      {"a[1] + 1", {"LDV_KXRPN elem A[0]", "LDI_KXRPN 1", "ADD_KXRPN"}},
  });
  // Constant subscripts run from 1 to 4999. The leading number is checked even when an operator
  // follows, so a[0+1] fails on its 0, while a[-1] compiles as a computed subscript. An open
  // bracket reports differently at a line end than at the end of the text.
  expect_errors({
      {"a[5000]", kExprInvalidElement, "5000"},
      {"a[0]", kExprInvalidElement, "0"},
      {"a[1.5]", kExprInvalidElement, "1.5"},
      {"a[0+1]", kExprInvalidElement, "0"},
      {"a[]", kExprBracketInvalid, "]"},
      {"a[\n", kExprMissingBracket, ""},
      {"a[1\n", kExprMissingBracket, ""},
      {"a[1,\n", kExprMissingBracket, ""},
      {"a[1", kExprIncomplete, ""},
      {"a[1)", kExprParenInvalid, ")"},
      {"a[1}", kExprBraceInvalid, "}"},
      {"a[1 2]", kExprInvalidElement, "2"},
      // A subscript is numeric: a comparison ends it.
      {"a[n > 1]", kExprInvalidElement, ">"},
      {"a['x']", kExprTypeMismatch, "'x'"},
  });
  // One subscript plus 49 more makes 50, the most an element may have; the 51st is refused.
  std::string fifty = "1";
  for (int i = 0; i < 49; ++i) fifty += ",1";
  EXPECT_EQ(compile("a[" + fifty + "]"), kExprOk);
  EXPECT_EQ(compile("a[" + fifty + ",1]"), kExprTooLarge);
}

// The number before a look-ahead is read again as the subscript's start, and
// its captured text is taken back with the look.
TEST_F(Expr, LookPastAConstantSubscriptIsTakenBack) {
  uint8_t buffer[4096];
  ExprObjRequest rq;
  rq.buffer = buffer;
  rq.size = sizeof buffer;
  rq.keep_source = true;
  start("a[2 + 3] // note\nnext");
  ExprObjResult result;
  ASSERT_EQ(expr_compile_obj(ec_, rq, &result), kExprOk);
  testtools::CodeObjectImage o;
  std::string error;
  ASSERT_TRUE(testtools::read_code_object(buffer, result.size, &o, &error)) << error;
  // The explicit length of 12 keeps the closing zero byte in the comparison: 11 characters and the
  // terminator. The 2 must appear once although it was read twice, and the note is not captured.
  EXPECT_EQ(std::string(o.source.begin(), o.source.end()), std::string("A [ 2 + 3 ]\0", 12));
  // The compile has read past the comment and the line end, so the tokenizer already stands on the
  // second line.
  EXPECT_EQ(tok_line(), 2u);
  testtools::DisasmOptions options;
  options.extern_names = &emitfix::externs();
  // Without positions and data offsets the expected lines depend only on the instructions and
  // their operands.
  options.positions = options.data_offsets = false;
  std::vector<std::string> got;
  ASSERT_TRUE(testtools::disassemble(o, options, &got, &error)) << error;
  EXPECT_EQ(got, (Lines{"LDV_KXRPN elem A[0]", "LDI_KXRPN 2", "LDI_KXRPN 3", "ADD_KXRPN",
                        "STNDX_KXRPN 6"}));
}

// An alias given as a name becomes an upper-case text constant, while a quoted one keeps its case.
// KVN_STFIELD then follows the alias and the field name. With a parenthesized expression after the
// arrow, KVN_PSHTMPSEL and KVN_POPTMPSEL enclose its code instead. MEMVAR->L1 stays a plain L1 and
// is not resolved to the local of MAIN.
TEST_F(Expr, AliasesAndFields) {
  expect_cases({
      {"1->NAME", {"LDI_KXRPN 1", "LDV_KXRPN ref11 NAME", "CALLEXT KVN_STFIELD"}},
      {"2.name", {"LDI_KXRPN 2", "LDV_KXRPN ref11 NAME", "CALLEXT KVN_STFIELD"}},
      {"cust->name", {"LDCX_KXRPN text5 \"CUST\"", "LDV_KXRPN ref11 NAME", "CALLEXT KVN_STFIELD"}},
      {"cust.name", {"LDCX_KXRPN text5 \"CUST\"", "LDV_KXRPN ref11 NAME", "CALLEXT KVN_STFIELD"}},
      // M and MEMVAR name memory variables: nothing to bind.
      {"M->x", {"LDV_KXRPN ref13 X"}},
      {"MEMVAR->L1", {"LDV_KXRPN ref13 L1"}},
      {"m.x + 1", {"LDV_KXRPN ref13 X", "LDI_KXRPN 1", "ADD_KXRPN"}},
      {"(n + 1)->x", {"LDV_KXRPN ref12 N", "LDI_KXRPN 1", "ADD_KXRPN", "LDV_KXRPN ref11 X",
                      "CALLEXT KVN_STFIELD"}},
      {"('cust')->x", {"LDCX_KXRPN text5 \"cust\"", "LDV_KXRPN ref11 X", "CALLEXT KVN_STFIELD"}},
      {"a->(b + 1)", {"LDCX_KXRPN text5 \"A\"", "CALLEXT KVN_PSHTMPSEL", "LDV_KXRPN ref12 B",
                      "LDI_KXRPN 1", "ADD_KXRPN", "CALLEXT KVN_POPTMPSEL"}},
      {"3->(f())", {"LDI_KXRPN 3", "CALLEXT KVN_PSHTMPSEL", "PUSHW 0", "CALLEXT F", "DROP 4",
                    "CALLEXT KVN_POPTMPSEL"}},
      // Macro field names.
      {"a->&f", {"LDCX_KXRPN text5 \"A\"", "LDV_KXRPN ref11 &F", "CALLEXT KVN_STFIELD"}},
      {"a->f&g", {"LDCX_KXRPN text5 \"A\"", "LDCX_KXRPN text5 \"F\"", "LDV_KXRPN ref11 &G",
                  "ADD_KXRPN", "CALLEXT KVN_STFIELD"}},
      {"M->&v", {"LDV_KXRPN ref13 &V"}},
      // The field name is read without keyword lookup.
      {"a->to", {"LDCX_KXRPN text5 \"A\"", "LDV_KXRPN ref11 TO", "CALLEXT KVN_STFIELD"}},
  });
  // A logical alias is refused at the arrow, and the memory variable prefix takes no parenthesized
  // expression.
  expect_errors({
      {"(.T.)->x", kExprInvalidAlias, "->"},
      {"M->(b)", kExprInvalidAlias, "("},
      {"a->1", kExprSyntax, "1"},
      {"a->", kExprSyntax, ""},
      {"a->(b", kExprMissingParen, ""},
  });
}

}  // namespace
