// "$" lines: source names and line numbers, options for the rest of the
// file and the run, user prototypes, and their messages.
#include <gtest/gtest.h>

#include <string>

#include "compiler/user_prototypes.h"
#include "tests/compiler/source_bench.h"

namespace {

using srcbench::Lines;
using srcbench::SourceBench;

TEST(Pragmas, LineNumberMakesTheNextLineThatNumber) {
  SourceBench b;
  EXPECT_FALSE(b.compile("$_SRCNAME \"a.zep\"\n$_LINNUM 1\nx\n$_LINNUM 10\nx\n"));
  EXPECT_EQ(b.shown(), (Lines{"line(1): unknown command ('=' expected) ",
                              "line(10): unknown command ('=' expected) "}));
  EXPECT_EQ(srcbench::messages()[1].source, "a.zep");
}

// The deep name has 367 characters and must come through uncut. A string may stand in double
// quotes, single quotes or brackets, and a bracketed one ends at the first ']', so [a"b'c[d]
// yields a"b'c[d without a nesting count. An operator other than '+' ends the name and the rest is
// ignored.
TEST(Pragmas, SourceNamesAreWholeAndMayBeJoined) {
  std::string deep = "/" + std::string(120, 'd') + "/" + std::string(120, 'e') + "/" + std::string(120, 'f') + ".zep";
  struct Case {
    std::string operand;
    std::string source;  // empty: the name stays the run's own
    Lines shown;
  } cases[] = {
      {"\"" + deep + "\"", deep, {}},
      {"[a\"b'c[d] + \"].zep\"", "a\"b'c[d].zep", {}},
      {"'a\"' + [b'c] + \"]\"", "a\"b'c]", {}},
      {"\"a\" - \"b\"", "a", {}},
      {"\"a\" +", "", {"line(1): incomplete command "}},
      {"\"a\" + 5", "", {"line(1): syntax error : 5"}},
  };
  for (const Case& c : cases) {
    SourceBench b;
    // The bare x draws a message in each case, which carries the source name in force at that
    // point. Setting the number back to 1 makes that message the same for each operand.
    b.compile("$_SRCNAME " + c.operand + "\n$_LINNUM 1\nx\n");
    Lines shown = b.shown();
    ASSERT_FALSE(shown.empty()) << c.operand;
    EXPECT_EQ(shown.back(), "line(1): unknown command ('=' expected) ") << c.operand;
    // What is left after the message for x is removed are the option's own messages. That x was
    // reported at all shows that a faulty option does not stop the compilation.
    shown.pop_back();
    EXPECT_EQ(shown, c.shown) << c.operand;
    if (!c.source.empty()) {
      EXPECT_EQ(srcbench::messages().back().source, c.source) << c.operand;
    }
  }
}

// A message ends with the offending token, or with nothing when the line stops too early.
// Repeating a prototype with the same signature is silent, while a different one is reported at
// the default warning level and silenced by level 1.
TEST(Pragmas, Messages) {
  struct Case {
    const char* line;
    Lines shown;
  } cases[] = {
      {"$", {"line(1): incomplete command "}},
      {"$BOGUS", {"line(1): syntax error : BOGUS"}},
      {"$CHR", {"line(1): syntax error : CHR"}},
      {"$RESPONSE", {"line(1): syntax error : RESPONSE"}},
      {"$ECHO", {"line(1): incomplete command "}},
      {"$ECHO 5", {"line(1): syntax error : 5"}},
      {"$_LINNUM \"x\"", {"line(1): syntax error : \"x\""}},
      {"$VARIABLES 999", {"line(1): invalid value : 999"}},
      {"$VARIABLES 10001", {"line(1): invalid value : 10001"}},
      {"$VARIABLES 10000", {}},
      {"$WARNING 3", {"line(1): invalid value : 3"}},
      {"$WARNING 2 and more", {}},
      {"$PROTOTYPE", {"line(1): incomplete command "}},
      {"$PROTOTYPE NUM", {"line(1): incomplete command "}},
      {"$PROTOTYPE XXX F()", {"line(1): syntax error : XXX"}},
      {"$PROTOTYPE NUM F", {"line(1): syntax error : F"}},
      {"$PROTOTYPE NUM F(NUM", {"line(1): incomplete command "}},
      {"$PROTOTYPE NUM F(BOGUS)", {"line(1): syntax error : BOGUS"}},
      {"$PROTOTYPE NUM F([NUM)", {"line(1): missing ']' : )"}},
      {"$PROTOTYPE NUM F(NUM])", {"line(1): syntax error : ]"}},
      {"$PROTOTYPE NUM F([[[NUM]]])", {"line(1): syntax error : ["}},
      {"$PROTOTYPE NUM F(..., NUM)", {"line(1): missing ']' : ,"}},
      {"$PROTOTYPE NUM F(NUM)\n$PROTOTYPE NUM F(NUM)", {}},
      {"$PROTOTYPE NUM F(NUM)\n$PROTOTYPE NUM F(CHR)", {"line(2): prototype redefinition : F"}},
      {"$WARNING 1\n$PROTOTYPE NUM F(NUM)\n$PROTOTYPE NUM F(CHR)", {}},
  };
  for (const Case& c : cases) {
    SourceBench b;
    b.compile(std::string(c.line) + "\n");
    EXPECT_EQ(b.shown(), c.shown) << c.line;
  }
}

// The first letter is the result and the others are the parameters, in lower case when optional.
// The first level of brackets shows only in the case of the letters, and a nested one is written
// as '[': "NUM F([NUM [, CHR]])" gives N, n, then "[c".
TEST(Pragmas, PrototypeSignatures) {
  struct Case {
    const char* declaration;
    const char* signature;
  } cases[] = {
      {"NUM F(NUM, CHR)", "NNC"},
      {"CHR F()", "C"},
      {"? F(?, @VAR, DAT, LOG)", "**@IDL"},
      {"LOG F(NUM [, CHR])", "LNc"},
      {"LOG F(NUM [, CHR, NUM])", "LNcn"},
      {"NUM F([NUM [, CHR]])", "Nn[c"},
      {"NUM F([?])", "N#"},
      {"DAT F(NUM, ...)", "DN;"},
  };
  // F is declared with another signature in each case, so an F left over from the case before
  // would show up as a redefinition message.
  for (const Case& c : cases) {
    SourceBench b;
    b.compile(std::string("$PROTOTYPE ") + c.declaration + "\n");
    EXPECT_TRUE(b.shown().empty()) << c.declaration << testing::PrintToString(b.shown());
    const char* signature = nullptr;
    // Starts at a value other than the expected 0, so the check below proves that proto_user wrote
    // it.
    uint8_t flag = 1;
    ASSERT_GE(compiler::proto_user("F", &signature, &flag), 0) << c.declaration;
    ASSERT_NE(signature, nullptr);
    EXPECT_STREQ(signature, c.signature) << c.declaration;
    EXPECT_EQ(flag, 0);
  }
}

// The source calls f and the message names F, so names are put in upper case before the prototype
// is looked up.
TEST(Pragmas, ADeclaredPrototypeChecksItsCallsAndAnUndeclaredOneWarnsAtLevelThree) {
  SourceBench b;
  EXPECT_FALSE(b.compile("$PROTOTYPE NUM F(NUM)\nx = f(\"a\")\n"));
  EXPECT_EQ(b.shown(), (Lines{"line(2): incorrect argument type : F() : param 1"}));

  SourceBench c;
  // Level 3 is set on the context because the $WARNING option refuses it, as the Messages cases
  // show.
  c.ctx().warning_level = 3;
  EXPECT_FALSE(c.compile("x = g(1)\n"));
  EXPECT_EQ(c.shown(), (Lines{"line(1): prototype not provided : G",
                              "line(1): parameter data types not checked : G"}));

  // The array literal's routines draw no warnings.
  SourceBench d;
  d.ctx().warning_level = 3;
  EXPECT_TRUE(d.compile("x = {1, 2}\n")) << testing::PrintToString(d.shown());
}

// The option in force where a call is compiled decides its form, so one source can mix both. CDOW_
// is called by default and again after $CLP, plain CDOW after $EXTENDED.
TEST(Pragmas, TheUnderscoreFormsFollowExtendedAndClp) {
  SourceBench b;
  ASSERT_TRUE(b.compile("x = cdow(1)\n$EXTENDED\ny = cdow(1)\n$CLP\nz = cdow(1)\n"));
  Lines calls;
  for (const std::string& l : b.code("T"))
    if (l.find("CDOW") != std::string::npos) calls.push_back(l);
  EXPECT_EQ(calls, (Lines{"CALLEXT CDOW_", "CALLEXT CDOW", "CALLEXT CDOW_"}));
}

TEST(Pragmas, SwapAndNoSwapSetTheFlagsOfTheHeadersThatFollow) {
  SourceBench b;
  ASSERT_TRUE(b.compile("$SWAP\nPROCEDURE a\n$NOSWAP\nPROCEDURE b\n"));
  std::vector<uint8_t> sent;
  for (const CompileEvent& e : srcbench::events())
    if (e.code == kEventProcedure) sent.push_back(e.flags);
  EXPECT_EQ(sent, (std::vector<uint8_t>{1, 0}));
  // The swap setting travels only in the event flags. The two empty procedures differ in nothing
  // else, so their code must be equal.
  EXPECT_EQ(b.module().find("A")->object.code, b.module().find("B")->object.code);
}

TEST(Pragmas, OptionsAndPathsLandInTheContext) {
  SourceBench b;
  CompileContext& ctx = b.ctx();
  // Must be set before compiling, because the module and main paths are built from it while the
  // options are read: "dir/app.x" loses its directory and extension and becomes "out/app.orb". The
  // $OBJ name is kept as written.
  ctx.output_directory = "out";
  b.compile(
      "$NOLINEINFO\n$VARIABLES 2000\n$WARNING 0\n$TREE\n$OBJ \"keep.o\"\n"
      "$NOVK \"dir/app.x\"\n$MOVK \"main\"\n$ECHO \"said\"\n$PAUSE\n");
  EXPECT_TRUE(b.shown().empty());
  EXPECT_FALSE(ctx.line_information);
  EXPECT_EQ(ctx.variables, 2000u);
  EXPECT_EQ(ctx.warning_level, 0);
  EXPECT_TRUE(ctx.make_mode);
  EXPECT_EQ(ctx.object_path, "keep.o");
  // Module and main names stay in the output directory, as the command
  // line's names do.
  EXPECT_EQ(ctx.module_path, "out/app.orb");
  EXPECT_TRUE(ctx.link && ctx.module_named && ctx.module_output);
  EXPECT_EQ(ctx.main_path, "out/main.orb");
  EXPECT_TRUE(ctx.main_named);
  ctx.link = false;
  ctx.make_mode = false;
}

}  // namespace
