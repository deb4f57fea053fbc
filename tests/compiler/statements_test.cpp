// The statement compiler over statement texts: procedures and their
// headers, assignments, increments, calls, RETURN, continuation lines,
// comments and line instructions, with their messages as the listing shows
// them.
#include <gtest/gtest.h>

#include <string>

#include "tests/compiler/source_bench.h"

namespace {

using srcbench::Lines;
using srcbench::SourceBench;

// Two directive lines placed before a source: the first names the file, the second makes the line
// after it number 1. The folder, the mixed case and the second dot in the name let the tests see
// how a procedure name and a source name are cut from it.
const char* const kHead = "$_SRCNAME \"shop/Page.Two.zep\"\r\n$_LINNUM 1\r\n";

// A statement before the first header opens a procedure of its own. Its name is the file name
// without the folder, cut at the first dot and in upper case: "shop/Page.Two.zep" gives PAGE.
TEST(Statements, TheImplicitMainProcedureIsNamedAfterTheSource) {
  SourceBench b;
  ASSERT_TRUE(b.compile(std::string(kHead) + "x = 1\r\nPROCEDURE Sub\r\ny = 2\r\n")) << b.error();
  EXPECT_EQ(b.procedure_names(), (std::vector<std::string>{"PAGE", "SUB"}));
  const testtools::ModuleProcedure* main = b.module().find("PAGE");
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->object.kind, 131);
  // x = 1 is the third line of the text, but $_LINNUM 1 has numbered it 1.
  EXPECT_EQ(main->object.line, 1u);
  // The RET is added where the procedure ends; the source has no RETURN.
  EXPECT_EQ(b.code("PAGE"), (Lines{"LDV_KXRPN ref12 X", "LDI_KXRPN 1", "ASSGNR_KXRPN", "RET"}));
  EXPECT_EQ(srcbench::events()[0].code, kEventMainProcedure);
}

// Comment lines and blank lines before the first header do not count as statements, so they must
// not open the implicit procedure. If they did, PAGE would be listed before F.
TEST(Statements, ASourceThatStartsWithAHeaderHasNoMainProcedure) {
  SourceBench b;
  ASSERT_TRUE(b.compile(std::string(kHead) + "* a comment\r\nNOTE another\r\n\r\nFUNCTION f\r\nx = 1\r\n"));
  EXPECT_EQ(b.procedure_names(), (std::vector<std::string>{"F"}));
}

TEST(Statements, ASourceWithoutStatementsHasNoProcedure) {
  SourceBench b;
  // No message is recorded here, yet compile() is false because no module could be read back. A
  // false result therefore does not prove that a message was shown, which is why the next line
  // checks for that separately.
  EXPECT_FALSE(b.compile(std::string(kHead) + "\r\n&& nothing\r\n"));
  EXPECT_TRUE(b.shown().empty());
  EXPECT_TRUE(b.procedure_names().empty());
}

// Plain = ends at ASSGNR_KXRPN, while := and the compound operators are followed by a call to
// POP_KXRPN; ++ and -- need no such call. Constant subscripts are written counting from zero: in
// a[1, n] the 1 becomes the first 0 of A[0,0], and the second place is filled at run time from N
// by STNDX_KXRPN. A macro target first builds its name as text, joining the parts with ADD_KXRPN,
// and then goes through STNAM_KXMAC.
TEST(Statements, AssignmentsAndIncrements) {
  struct Case {
    const char* statement;
    Lines code;
  } cases[] = {
      {"x = 1", {"LDV_KXRPN ref12 X", "LDI_KXRPN 1", "ASSGNR_KXRPN"}},
      {"x := 1", {"LDV_KXRPN ref12 X", "LDI_KXRPN 1", "ASSGNL_KXRPN", "CALLEXT POP_KXRPN"}},
      {"x += 1", {"LDV_KXRPN ref12 X", "LDI_KXRPN 1", "CPADD_KXRPN", "CALLEXT POP_KXRPN"}},
      {"x -= 1", {"LDV_KXRPN ref12 X", "LDI_KXRPN 1", "CPSUB_KXRPN", "CALLEXT POP_KXRPN"}},
      {"x *= 1", {"LDV_KXRPN ref12 X", "LDI_KXRPN 1", "CPMUL_KXRPN", "CALLEXT POP_KXRPN"}},
      {"x /= 1", {"LDV_KXRPN ref12 X", "LDI_KXRPN 1", "CPDIV_KXRPN", "CALLEXT POP_KXRPN"}},
      {"x ^= 1", {"LDV_KXRPN ref12 X", "LDI_KXRPN 1", "CPEXP_KXRPN", "CALLEXT POP_KXRPN"}},
      {"x %= 1", {"LDV_KXRPN ref12 X", "LDI_KXRPN 1", "CPREM_KXRPN", "CALLEXT POP_KXRPN"}},
      {"x |= \"a\"", {"LDV_KXRPN ref12 X", "LDCX_KXRPN text5 \"a\"", "CPUNV_KXRPN", "CALLEXT POP_KXRPN"}},
      {"x++", {"LDV_KXRPN ref12 X", "PSINCR_KXRPN"}},
      {"x--", {"LDV_KXRPN ref12 X", "PSDECR_KXRPN"}},
      {"++x", {"LDV_KXRPN ref12 X", "PRINCR_KXRPN"}},
      {"--x", {"LDV_KXRPN ref12 X", "PRDECR_KXRPN"}},
      // The memory-variable prefix is dropped: the target is the variable.
      {"M->x = 1", {"LDV_KXRPN ref12 X", "LDI_KXRPN 1", "ASSGNR_KXRPN"}},
      {"memvar.x = 1", {"LDV_KXRPN ref12 X", "LDI_KXRPN 1", "ASSGNR_KXRPN"}},
      {"m = 1", {"LDV_KXRPN ref12 M", "LDI_KXRPN 1", "ASSGNR_KXRPN"}},
      {"a[1, n] = 2", {"LDV_KXRPN elem A[0,0]", "LDV_KXRPN ref12 N", "STNDX_KXRPN 10", "LDI_KXRPN 2",
                       "ASSGNR_KXRPN"}},
      // A command word is a variable when an assignment follows it.
      {"use = 1", {"LDV_KXRPN ref12 USE", "LDI_KXRPN 1", "ASSGNR_KXRPN"}},
      // Macro names: the variable's text is the name; "." ends it.
      {"&v = 1", {"LDC_KXRPN text4 \"V\"", "EXPNDMC_KXRPN", "LDV_KXRPN ref12 &", "PUSHRTN STNAM_KXMAC",
                  "CALLV KXPSDVECALL", "DROP 0", "LDI_KXRPN 1", "ASSGNR_KXRPN"}},
      {"&v.x = 1", {"LDC_KXRPN text4 \"V\"", "EXPNDMC_KXRPN", "LDC_KXRPN text4 \"X\"", "ADD_KXRPN",
                    "LDV_KXRPN ref12 &", "PUSHRTN STNAM_KXMAC", "CALLV KXPSDVECALL", "DROP 0",
                    "LDI_KXRPN 1", "ASSGNR_KXRPN"}},
      {"p&v = 1", {"LDC_KXRPN text4 \"P\"", "LDC_KXRPN text4 \"V\"", "EXPNDMC_KXRPN", "ADD_KXRPN",
                   "LDV_KXRPN ref12 &", "PUSHRTN STNAM_KXMAC", "CALLV KXPSDVECALL", "DROP 0",
                   "LDI_KXRPN 1", "ASSGNR_KXRPN"}},
      {"&v[2] = 1", {"LDC_KXRPN text4 \"V\"", "EXPNDMC_KXRPN", "LDV_KXRPN elem &[1]", "PUSHRTN STNAM_KXMAC",
                     "CALLV KXPSDVECALL", "DROP 0", "LDI_KXRPN 1", "ASSGNR_KXRPN"}},
  };
  for (const Case& c : cases) {
    SourceBench b;
    ASSERT_TRUE(b.compile(std::string("PROCEDURE p\n") + c.statement + "\n")) << c.statement;
    // The table leaves out the RET that closes the procedure, so it is added here for every case.
    Lines want = c.code;
    want.push_back("RET");
    EXPECT_EQ(b.code("P"), want) << c.statement;
  }
}

// In an expression a macro goes through EXEC_KXMAC, not the STNAM_KXMAC used for an assignment
// target. Literal parts of the name are joined to the variable's value before that call, and
// operators outside the name are applied after it: for &v.y + 1, "Y" is added before the call and
// 1 after it.
TEST(Statements, MacroNamesInExpressionsRunTheirText) {
  const Lines exec = {"PUSHRTN EXEC_KXMAC", "CALLV KXPSDVECALL", "DROP 0"};
  // Both lists are taken by value or copied, so the shared exec lines go between them without
  // changing exec itself.
  auto with_exec = [&](Lines before, Lines after) {
    before.insert(before.end(), exec.begin(), exec.end());
    before.insert(before.end(), after.begin(), after.end());
    return before;
  };
  struct Case {
    const char* value;
    Lines code;
  } cases[] = {
      {"&v", with_exec({"LDV_KXRPN ref12 V", "LDV_KXRPN ref12 &"}, {})},
      {"&v.y + 1", with_exec({"LDV_KXRPN ref12 V", "LDC_KXRPN text4 \"Y\"", "ADD_KXRPN", "LDV_KXRPN ref12 &"},
                             {"LDI_KXRPN 1", "ADD_KXRPN"})},
      {"n&v", with_exec({"LDCX_KXRPN text5 \"N\"", "LDV_KXRPN ref12 V", "ADD_KXRPN", "LDV_KXRPN ref12 &"}, {})},
      {"&v[1]", with_exec({"LDV_KXRPN ref12 V", "LDV_KXRPN elem &[0]"}, {})},
      // Before "->" the macro's value is the alias; a macro field name is run
      // as a field reference.
      {"&v->g", {"LDV_KXRPN ref12 V", "LDV_KXRPN ref11 G", "CALLEXT KVN_STFIELD"}},
      {"a->&f", with_exec({"LDCX_KXRPN text5 \"A\"", "LDV_KXRPN ref12 F", "LDV_KXRPN ref11 &"},
                          {"CALLEXT KVN_STFIELD"})},
  };
  for (const Case& c : cases) {
    SourceBench b;
    ASSERT_TRUE(b.compile(std::string("PROCEDURE p\nx = ") + c.value + "\n")) << c.value;
    // Each value is compiled as the right side of x = ..., so the reference to X comes before the
    // case's own code and the assignment after it.
    Lines want = {"LDV_KXRPN ref12 X"};
    want.insert(want.end(), c.code.begin(), c.code.end());
    want.push_back("ASSGNR_KXRPN");
    want.push_back("RET");
    EXPECT_EQ(b.code("P"), want) << c.value;
  }
}

TEST(Statements, StatementMessages) {
  struct Case {
    const char* statement;
    Lines shown;
  } cases[] = {
      // A name alone, or followed by anything but an assignment, is looked
      // up as a command and then reported.
      {"x", {"line(2): unknown command ('=' expected) "}},
      {"x * 5", {"line(2): unknown command ('=' expected) : *"}},
      {"x == 5", {"line(2): unknown command ('=' expected) : =="}},
      {"x =", {"line(2): incomplete command "}},
      {"++", {"line(2): incomplete command "}},
      {"x = 1 2", {"line(2): extra characters ignored : 2"}},
      {"x++ y", {"line(2): extra characters ignored : Y"}},
      {"f(1) 2", {"line(2): extra characters ignored : 2"}},
      {"a->b = 1", {"line(2): syntax error : ->"}},
      {"&(1) = 1", {"line(2): syntax error : ("}},
      {"\"s\" = 1", {"line(2): syntax error : \"s\""}},
      {"x = 1 +", {"line(2): incomplete expression "}},
      {"ENDIF", {"line(2): syntax error : ENDIF"}},
      {"EXIT", {"line(2): syntax error : EXIT"}},
      {")", {"line(2): syntax error : )"}},
      {"x = 1 ; y", {"line(2): extra characters ignored : Y"}},
  };
  for (const Case& c : cases) {
    SourceBench b;
    EXPECT_FALSE(b.compile(std::string("PROCEDURE p\n") + c.statement + "\nok = 1\n")) << c.statement;
    EXPECT_EQ(b.shown(), c.shown) << c.statement;
  }
}

TEST(Statements, ATargetNameHoldsAtMost48Characters) {
  SourceBench b;
  EXPECT_TRUE(b.compile("PROCEDURE p\n" + std::string(48, 'N') + " = 1\n"));
  SourceBench c;
  EXPECT_FALSE(c.compile("PROCEDURE p\n" + std::string(49, 'N') + " = 1\nx\n"));
  EXPECT_EQ(c.shown(), (Lines{"line(2): procedure or function too big "}));
  EXPECT_EQ(srcbench::messages()[0].cls, 'F');
  // Every statement that names a variable as a reference holds the same
  // limit; an expression reads a longer name, and an element's name is free.
  const char* const statements[] = {"@ := 1",         "@++",          "PUBLIC @",
                                    "PRIVATE @ := 1", "LOCAL @ := 1", "STATIC @",
                                    "PARAMETERS @",   "STORE 1 TO @", "RELEASE @",
                                    "FOR @ := 1 TO 2\nNEXT"};
  for (const char* statement : statements) {
    // 48 is the last length accepted and 49 the first refused; 63 shows that a much longer name
    // gets the same single message.
    for (size_t length : {48u, 49u, 63u}) {
      std::string text = statement;
      // The @ marks where the name goes. Only the first one is replaced, so a statement in the
      // list may hold just one.
      text.replace(text.find('@'), 1, std::string(length, 'N'));
      SourceBench d;
      bool compiled = d.compile("PROCEDURE p\n" + text + "\n");
      EXPECT_EQ(compiled, length == 48) << text;
      if (length > 48) {
        EXPECT_EQ(d.numbers(), std::vector<uint32_t>{1005}) << text;
      }
    }
  }
  // The same 63-character name is read in an expression, declared as an array and assigned to as
  // an element, and none of these meets the limit of 48.
  std::string long_name(63, 'N');
  SourceBench e;
  EXPECT_TRUE(e.compile("PROCEDURE p\nx = " + long_name + "\nDECLARE " + long_name + "[2]\n" +
                        long_name + "[1] := 1\n"))
      << e.error();
}

TEST(Statements, ALocalOrStaticNameIsKnownToTheInitialisersAfterIt) {
  // Its own initialiser still reads the name it shadows; the items after its
  // comma, the array among them, and the statements after it read the
  // procedure's own variable.
  SourceBench b;
  ASSERT_TRUE(b.compile("PROCEDURE p\nLOCAL a := a, b := a, c[2], d := c[1]\nc[2] := b\n"
                        "PROCEDURE q\nSTATIC s := 1, t := s\n"))
      << b.error();
  // Items are pushed last first, D to A, although their names are resolved from left to right. A's
  // block reads plain A, the outer variable, while B's block reads @P:A, the new local. C has no
  // initialiser and pushes a constant in place of a block. Four items push two values each, and
  // with the count word that makes nine values of four bytes, so DROP 36.
  EXPECT_EQ(b.code("P"),
            (Lines{"BLOCK 106", "  LDV_KXRPN elem @P:C[0]", "  RET", "LDV_KXRPN ref12 D", "TOSTKA_KXRPN",
                   "PUSHIMM 4294967295", "LDV_KXRPN elem C[1]", "TOSTKA_KXRPN",
                   "BLOCK 95", "  LDV_KXRPN ref12 @P:A", "  RET", "LDV_KXRPN ref12 B", "TOSTKA_KXRPN",
                   "BLOCK 92", "  LDV_KXRPN ref12 A", "  RET", "LDV_KXRPN ref12 A", "TOSTKA_KXRPN",
                   "PUSHW 8200", "CALLEXT CMD_LOCAL", "DROP 36",
                   "LDV_KXRPN elem @P:C[1]", "LDV_KXRPN ref12 @P:B", "ASSGNL_KXRPN",
                   "CALLEXT POP_KXRPN", "RET"}));
  // A static name is written #Q:S where a local has the @P: form, and T's block already reads it.
  // Two items give four values, hence PUSHW 4, and DROP 20 removes them together with the count
  // word.
  EXPECT_EQ(b.code("Q"),
            (Lines{"BLOCK 95", "  LDV_KXRPN ref12 #Q:S", "  RET", "LDV_KXRPN ref12 T", "TOSTKA_KXRPN",
                   "BLOCK 77", "  LDI_KXRPN 1", "  RET", "LDV_KXRPN ref12 S", "TOSTKA_KXRPN",
                   "PUSHW 4", "CALLEXT CMD_STATIC", "DROP 20", "RET"}));
}

TEST(Statements, ADeclaredDimensionIsAConstantUpTo4999) {
  // A larger dimension is written as an expression; the literal itself is
  // refused as the array's reference.
  SourceBench b;
  // 4999 goes straight into the operand as A[4998], counting from zero. The parentheses make 17856
  // an expression, so B starts with 0 and STNDX_KXRPN puts the value in at run time.
  ASSERT_TRUE(b.compile("PROCEDURE p\nDECLARE a[4999], b[(17856)]\n")) << b.error();
  EXPECT_EQ(b.code("P"), (Lines{"LDV_KXRPN elem A[4998]", "TOSTKA_KXRPN", "CALLEXT ALLOC_ARR", "DROP 4",
                                "LDV_KXRPN elem B[0]", "LDI_KXRPN 17856", "STNDX_KXRPN 6",
                                "TOSTKA_KXRPN", "CALLEXT ALLOC_ARR", "DROP 4", "RET"}));
  // 5000 is the first literal past the limit. Without parentheses it is refused, and the message
  // names the number itself.
  for (const char* dimension : {"5000", "17856", "65535"}) {
    SourceBench c;
    EXPECT_FALSE(c.compile(std::string("PROCEDURE p\nDECLARE a[") + dimension + "]\n"));
    EXPECT_EQ(c.shown(), Lines{std::string("line(2): variable name expected : ") + dimension});
    EXPECT_EQ(srcbench::messages()[0].cls, 'I');
  }
}

TEST(Statements, ALineEndsAStatementUnlessASemicolonContinuesIt) {
  SourceBench b;
  // The first semicolon ends its line and joins the 2 to the expression. The second stands inside
  // a && comment and joins nothing, so z = 4 is a statement of its own.
  ASSERT_TRUE(b.compile("PROCEDURE p\nx = 1 + ;\n  2\ny = 3 && a ; in a comment\nz = 4\n"));
  EXPECT_EQ(b.code("P"), (Lines{"LDV_KXRPN ref12 X", "LDI_KXRPN 1", "LDI_KXRPN 2", "ADD_KXRPN",
                                "ASSGNR_KXRPN", "LDV_KXRPN ref12 Y", "LDI_KXRPN 3", "ASSGNR_KXRPN",
                                "LDV_KXRPN ref12 Z", "LDI_KXRPN 4", "ASSGNR_KXRPN", "RET"}));
  SourceBench c;
  EXPECT_FALSE(c.compile("PROCEDURE p\nx = 1 // ;\n+ 2\n"));
  EXPECT_EQ(c.shown(), (Lines{"line(3): syntax error : +"}));
}

// A star that begins a line makes the whole line a comment, even in *= z, where it could be taken
// for the compound operator. Only x = 2 leaves code.
TEST(Statements, StarLinesAreComments) {
  SourceBench b;
  ASSERT_TRUE(b.compile("PROCEDURE p\n* x = 1\n** y\n*= z\nx = 2\n"));
  EXPECT_EQ(b.code("P"), (Lines{"LDV_KXRPN ref12 X", "LDI_KXRPN 2", "ASSGNR_KXRPN", "RET"}));
}

// The qout call fetches its result with POPSTK_KXRPN and then drops it with POP_KXRPN; RETURN
// hands its value to _RETU and has no such drop. RETURN( without a blank is still the statement,
// not a call. Code after a RETURN is compiled as usual, so the body has one RET for the RETURN and
// another at its end.
TEST(Statements, CallStatementsDiscardTheirResultAndReturnKeepsIt) {
  SourceBench b;
  ASSERT_TRUE(b.compile("FUNCTION f(a)\nqout(a)\nRETURN(a + 1)\nx = 2\n"));
  EXPECT_EQ(b.code("F"), (Lines{"PUSHDA ref12 A", "PUSHW 1", "CALLEXT CMD_PARAM", "DROP 8",
                                "LDV_KXRPN ref12 A", "TOSTK_KXRPN", "PUSHW 1", "PUSHRTN QOUT",
                                "CALLV KXPSDVECALL", "DROP 8", "POPSTK_KXRPN 1", "CALLEXT POP_KXRPN",
                                "LDV_KXRPN ref12 A", "LDI_KXRPN 1", "ADD_KXRPN", "TOSTK_KXRPN",
                                "PUSHW 1", "CALLEXT _RETU", "DROP 8", "POPSTK_KXRPN 1", "RET",
                                "LDV_KXRPN ref12 X", "LDI_KXRPN 2", "ASSGNR_KXRPN", "RET"}));
}

TEST(Statements, ParametersArriveLastFirstThroughCmdParam) {
  SourceBench b;
  ASSERT_TRUE(b.compile("PROCEDURE p(one, two, three)\n"));
  // Three references and the count word take four bytes each, so DROP 16 clears what was pushed
  // for the call.
  EXPECT_EQ(b.code("P"), (Lines{"PUSHDA ref12 THREE", "PUSHDA ref12 TWO", "PUSHDA ref12 ONE", "PUSHW 3",
                                "CALLEXT CMD_PARAM", "DROP 16", "RET"}));
}

TEST(Statements, HeaderMessages) {
  std::string forty;
  // Builds "p0, p1, ... p39". Forty parameters compile, and the case that adds p40 as the
  // forty-first overflows.
  for (int i = 0; i < 40; ++i) forty += (i ? ", p" : "p") + std::to_string(i);
  struct Case {
    std::string source;
    Lines shown;
  } cases[] = {
      {"PROCEDURE\n", {"line(1): incomplete command "}},
      {"PROCEDURE 5\n", {"line(1): syntax error : 5"}},
      {"FUNCTION len\n", {"line(1): internal library func name not allowed : LEN"}},
      {"PROCEDURE a\nPROCEDURE b\nPROCEDURE A\n", {"line(3): procedure/function redefined : A"}},
      {"PROCEDURE a(" + forty + ")\n", {}},
      {"PROCEDURE a(" + forty + ", p40)\n", {"line(1): internal error (Overflow PRMCTRL) "}},
      {"PROCEDURE a(x, 1)\n", {"line(1): syntax error : 1"}},
      {"PROCEDURE a(x, to)\n", {"line(1): syntax error : TO"}},
      {"PROCEDURE a(x\n", {"line(1): incomplete command "}},
      {"PROCEDURE a SWAP SWAP\n", {"line(1): syntax error : SWAP"}},
      {"PROCEDURE a NOSWAP bogus\n", {"line(1): syntax error : BOGUS"}},
  };
  for (const Case& c : cases) {
    SourceBench b;
    bool compiled = b.compile(c.source);
    // An empty list of expected messages also means that the source must compile. The redefinition
    // case shows that names are compared without regard to case: a and A clash.
    EXPECT_EQ(compiled, c.shown.empty()) << c.source;
    EXPECT_EQ(b.shown(), c.shown) << c.source;
  }
}

TEST(Statements, SwapAndNoSwapChangeOnlyTheFlagsTheHeaderSends) {
  // SWAP sets the lowest bit of the flags in the header's event, and a NOSWAP after it clears the
  // bit again. The procedure's kind and its code must be the same either way.
  Lines codes[2];
  uint8_t sent[2] = {0, 0};
  const char* headers[2] = {"PROCEDURE p SWAP\n", "PROCEDURE p SWAP NOSWAP\n"};
  for (int i = 0; i < 2; ++i) {
    SourceBench b;
    ASSERT_TRUE(b.compile(std::string(headers[i]) + "f(1)\n"));
    // The source opens with its header, so the header's event is the first one. It is read inside
    // the loop because the next compile() clears the shared event list.
    sent[i] = srcbench::events()[0].flags;
    codes[i] = b.code("P");
    EXPECT_EQ(b.module().find("P")->object.kind, 131);
  }
  EXPECT_EQ(sent[0] & 1, 1);
  EXPECT_EQ(sent[1] & 1, 0);
  EXPECT_EQ(codes[0], codes[1]);
  // The swap call mode is on: a user function goes through KXPSDVECALL.
  EXPECT_NE(std::find(codes[1].begin(), codes[1].end(), "CALLV KXPSDVECALL"), codes[1].end());
}

TEST(Statements, LineInstructionsNameTheSourceWhereItChanges) {
  SourceBench b;
  // The bench switches line information off by default, which is why the code expected in the
  // other tests has no LINE instructions.
  b.ctx().line_information = true;
  // The source changes twice, to inc.prg and back to Page.Two.zep under another folder. Folders
  // are dropped before names are compared, so the last file counts as the procedure's own and its
  // line needs no name.
  ASSERT_TRUE(b.compile(std::string(kHead) + "x = 1\r\ny = 2\r\n$_SRCNAME \"lib/inc.prg\"\r\n$_LINNUM 300\r\n"
                        "z = 3\r\n$_SRCNAME \"other\\\\Page.Two.zep\"\r\n$_LINNUM 9\r\nw = 4\r\n"))
      << testing::PrintToString(b.shown()) << b.error();
  Lines code = b.code("PAGE");
  Lines lines;
  for (const std::string& l : code)
    if (l.rfind("LINE", 0) == 0) lines.push_back(l);
  EXPECT_EQ(lines, (Lines{"LINE8 1", "LINE8 2", "LINESRC32 300 src \"inc.prg\"", "LINE8 9"}));
  // The procedure's own source name is the file-name part it began with.
  const testtools::ModuleProcedure* p = b.module().find("PAGE");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->object.data_text(p->object.source_name), "Page.Two.zep");
}

// Each new source name that a line instruction needs takes a place in a table, and the
// twenty-first finds no room.
TEST(Statements, TwentyOneSourceNamesOverflowTheLineTable) {
  std::string source = "PROCEDURE p\n";
  for (int i = 0; i < 21; ++i) source += "$_SRCNAME \"f" + std::to_string(i) + "\"\nx = 1\n";
  SourceBench b;
  // This has to be set before compile(), since the test depends on line instructions being
  // produced.
  b.ctx().line_information = true;
  EXPECT_FALSE(b.compile(source));
  ASSERT_EQ(b.messages_count(), 1u);
  EXPECT_EQ(srcbench::messages()[0].cls, 'F');
  EXPECT_EQ(srcbench::messages()[0].shown, "line(22): LINFO Overflow");
}

}  // namespace
