// Expression compiler entry points: an expression as an object of its own
// (source text, run-once flag, hand-over, return), a text literal as an
// object, an element reference, and the capture of token texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "compiler/core/build_area.h"
#include "tests/compiler/expr_fixture.h"

namespace {

using namespace exprfix;

std::string source_of(const testtools::CodeObjectImage& o) {
  return std::string(o.source.begin(), o.source.end());
}

TEST_F(Expr, ObjectOfItsOwnLeavesTheBuildAsItWas) {
  ASSERT_EQ(emitfix::load_int(1), 0);
  uint8_t buffer[2048];
  ExprObjRequest rq;
  rq.kind = 131;
  rq.buffer = buffer;
  rq.size = sizeof buffer;
  rq.add_return = true;
  rq.keep_source = true;
  rq.run_once = true;
  start("x  +  1, y");
  ExprObjResult result;
  ASSERT_EQ(expr_compile_obj(ec_, rq, &result), kExprOk);
  testtools::CodeObjectImage o;
  EXPECT_EQ(object_ops(buffer, result.size, &o),
            (Lines{"LDV_KXRPN ref12 X", "LDI_KXRPN 1", "ADD_KXRPN", "RET"}));
  EXPECT_EQ(o.kind, 131);
  // The "," after the expression is not part of its source.
  EXPECT_EQ(source_of(o), std::string("X + 1\0", 6));
  ASSERT_LT(o.run_once, o.data.size());
  EXPECT_EQ(o.data[o.run_once], 0);
  EXPECT_EQ(current(), ",");
  EXPECT_EQ(iface_.capture, 0);
  // The enclosing build goes on where it stood.
  ASSERT_EQ(emitfix::load_int(2), 0);
  EXPECT_EQ(ops(), (Lines{"LDI_KXRPN 1", "LDI_KXRPN 2"}));
}

TEST_F(Expr, ObjectHandOvers) {
  struct {
    const char* source;
    uint8_t push;
    Lines code;
    uint8_t immediate;
  } cases[] = {
      {"x", kExprPushValue, {"LDV_KXRPN ref12 X", "TOSTK_KXRPN"}, 0},
      {"5", kExprPushValue, {"PUSHDA u16 5"}, 0},
      {"5", kExprPushValue | kExprPushImmediate, {"PUSHW 5"}, 1},
      {".T.", kExprPushValue | kExprPushImmediate, {"PUSHW 1"}, 1},
      {"'a'", kExprPushValue | kExprPushImmediate, {"PUSHDA text5 \"a\""}, 0},
      {"x", kExprPushPointer, {"LDV_KXRPN ref12 X", "TOSTKX_KXRPN"}, 0},
      {"x", kExprPushNone, {"LDV_KXRPN ref12 X"}, 0},
  };
  for (const auto& c : cases) {
    SetUp();
    uint8_t buffer[1024];
    ExprObjRequest rq;
    rq.buffer = buffer;
    rq.size = sizeof buffer;
    rq.push = c.push;
    start(c.source);
    ExprObjResult result;
    result.immediate = 9;
    ASSERT_EQ(expr_compile_obj(ec_, rq, &result), kExprOk) << c.source;
    EXPECT_EQ(object_ops(buffer, result.size), c.code) << c.source << " " << int(c.push);
    EXPECT_EQ(result.immediate, c.immediate) << c.source << " " << int(c.push);
  }
}

TEST_F(Expr, ObjectFailuresAndTheBeforeStep) {
  ASSERT_EQ(emitfix::load_int(1), 0);
  uint8_t buffer[1024];
  ExprObjRequest rq;
  rq.buffer = buffer;
  rq.size = sizeof buffer;
  rq.type = 'N';
  start("x +");
  ExprObjResult result;
  result.size = 7;
  EXPECT_EQ(expr_compile_obj(ec_, rq, &result), kExprIncomplete);
  EXPECT_EQ(result.size, 0u);
  // The before step runs first, in the object; its failure is the result.
  static int calls;
  calls = 0;
  rq.before = [](ExprCompiler&, void* data) {
    ++calls;
    return cg_load(6, data, 1) != 0 ? int(kExprTooLarge) : int(kExprOk);
  };
  uint8_t yes = 1;
  rq.before_data = &yes;
  start("2");
  ASSERT_EQ(expr_compile_obj(ec_, rq, &result), kExprOk);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(object_ops(buffer, result.size), (Lines{"LDL_KXRPN 1", "LDI_KXRPN 2"}));
  rq.before = [](ExprCompiler&, void*) { return int(kExprSyntax); };
  start("2");
  EXPECT_EQ(expr_compile_obj(ec_, rq, &result), kExprSyntax);
  EXPECT_EQ(current(), "2");
  // A buffer too small for any object.
  rq.before = nullptr;
  rq.size = 60;
  start("2");
  EXPECT_EQ(expr_compile_obj(ec_, rq, &result), kExprTooLarge);
  // None of it reached the enclosing build.
  ASSERT_EQ(emitfix::load_int(3), 0);
  EXPECT_EQ(ops(), (Lines{"LDI_KXRPN 1", "LDI_KXRPN 3"}));
}

TEST_F(Expr, TextObjects) {
  struct {
    const char* source;
    bool push;
    Lines code;
  } cases[] = {
      {"'abc' next", false, {"LDCX_KXRPN text5 \"abc\""}},
      {"'abc' next", true, {"PUSHDA text5 \"abc\""}},
      {"'a&b' next", true, {"LDCX_KXRPN text5 \"a&b\"", "CALLEXT EXPNDSTRMC_KXRPN",
                            "TOSTK_KXRPN"}},
      {"{{a&b}} next", false, {"LDCX_KXRPN text5 \"a&b\""}},
  };
  for (const auto& c : cases) {
    SetUp();
    uint8_t buffer[1024];
    uint32_t size = 0;
    start(c.source);
    ASSERT_EQ(expr_textobj(ec_, buffer, sizeof buffer, &size, 0, c.push), kExprOk) << c.source;
    testtools::CodeObjectImage o;
    EXPECT_EQ(object_ops(buffer, size, &o), c.code) << c.source;
    EXPECT_TRUE(o.source.empty());
    EXPECT_EQ(current(), "NEXT");
  }
  uint32_t size = 5;
  uint8_t buffer[1024];
  start("x");
  EXPECT_EQ(expr_textobj(ec_, buffer, sizeof buffer, &size, 0, true), kExprSyntax);
  EXPECT_EQ(size, 0u);
}

TEST_F(Expr, ElementReferences) {
  start("a[1, n] := 2");
  ASSERT_GE(pb_mark(), 0);
  ASSERT_GE(pb_mark(), 0);
  ASSERT_EQ(expr_element(ec_, 'D'), kExprOk);
  EXPECT_EQ(pb_markcount(), 2) << "the marks of the caller stay";
  EXPECT_EQ(current(), ":=");
  EXPECT_EQ(ops(), (Lines{"LDV_KXRPN elem A[0,0]", "LDV_KXRPN ref12 N", "STNDX_KXRPN 10"}));
  // A macro's element names the array "&".
  SetUp();
  start("L1[3]");
  ASSERT_EQ(expr_element(ec_, 'I'), kExprOk);
  EXPECT_EQ(ops(), (Lines{"LDV_KXRPN elem &[2]"}));
  SetUp();
  start("L1[3]");
  ASSERT_EQ(expr_element(ec_, 'D'), kExprOk);
  EXPECT_EQ(ops(), (Lines{"LDV_KXRPN elem @MAIN:L1[2]"}));
  start("a[1]");
  EXPECT_EQ(expr_element(ec_, 'X'), kExprIncomplete);
  start("a");
  EXPECT_EQ(expr_element(ec_, 'D'), kExprSyntax);
}

// Captured tokens are separated by one blank; a token read again after
// being pushed back is captured once; line ends are never captured.
TEST_F(Expr, CapturedSourceText) {
  iface_.capture = 1;
  start("a  +  'b'  // note\nc");
  EXPECT_EQ(expr_next(ec_), false);
  expr_unget(ec_);
  EXPECT_EQ(expr_next(ec_), false);
  EXPECT_EQ(current(), "+");
  EXPECT_EQ(expr_next(ec_), false);
  EXPECT_EQ(expr_next(ec_), true);
  EXPECT_EQ(expr_next(ec_), false);
  EXPECT_EQ(expr_next(ec_), true);
  iface_.capture = 0;
  ASSERT_EQ(emitfix::load_int(1), 0);
  EXPECT_EQ(source_of(object()), "A + 'b' C");

  // A source area too small for a token is reported; the compile goes on.
  SetUp();
  uint8_t buffer[1000];
  ExprObjRequest rq;
  rq.buffer = buffer;
  rq.size = sizeof buffer;
  rq.keep_source = true;
  start("x + '" + std::string(120, 'y') + "'");
  ExprObjResult result;
  ASSERT_EQ(expr_compile_obj(ec_, rq, &result), kExprOk);
  EXPECT_EQ(reports(), (Reports{{kExprTooLarge, "'" + std::string(120, 'y') + "'"}}));
  testtools::CodeObjectImage o;
  object_ops(buffer, result.size, &o);
  EXPECT_EQ(source_of(o), std::string("X +\0", 4));
}

}  // namespace
