// The control structures over statement texts: the jumps each shape
// compiles to, where EXIT and LOOP go, the call of DO name WITH, and the
// messages of structures that are out of order or left open; then the real
// zeporb on a page full of them, every jump landing on an instruction.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/test_support.h"
#include "tests/compiler/source_bench.h"
#include "tests/compiler/zeporb_run.h"
#include "tests/tools/disassembler.h"
#include "tests/tools/module_reader.h"

namespace {

using srcbench::Lines;
using srcbench::SourceBench;

// A procedure T of the statements, lines separated by "\n".
std::string source(const std::string& body) {
  std::string s = "$_SRCNAME \"t.prg\"\r\n$_LINNUM 1\r\n";
  for (char c : body) s += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return s + "\r\n";
}

const Lines kX1 = {"LDV_KXRPN ref12 X", "LDI_KXRPN 1", "ASSGNR_KXRPN"};

Lines cat(std::initializer_list<Lines> parts) {
  Lines out;
  for (const Lines& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

struct Shape {
  const char* body;
  Lines code;
};

void expect_shapes(const std::vector<Shape>& shapes) {
  for (const Shape& c : shapes) {
    SourceBench b;
    ASSERT_TRUE(b.compile(source(c.body))) << c.body << testing::PrintToString(b.shown()) << b.error();
    EXPECT_EQ(b.code("T"), c.code) << c.body;
  }
}

TEST(ControlStructures, IfBranchesJumpToTheNextBranchAndEveryEndAfterEndif) {
  expect_shapes({
      // Without ELSE the false jump lands after ENDIF.
      {"IF a\nx = 1\nENDIF", cat({{"LDV_KXRPN ref12 A", "CMPT_KXRPN", "JNE 11 -> 22"}, kX1, {"RET"}})},
      {"IF a\nx = 1\nELSEIF b\nx = 1\nELSE\nx = 1\nEND",
       cat({{"LDV_KXRPN ref12 A", "CMPT_KXRPN", "JNE 16 -> 27"}, kX1, {"JMP 38 -> 65"},
            {"LDV_KXRPN ref12 B", "CMPT_KXRPN", "JNE 16 -> 54"}, kX1, {"JMP 11 -> 65"}, kX1, {"RET"}})},
      // A comparison keeps its own jump, negated.
      {"IF a = 1\nENDIF", {"LDV_KXRPN ref12 A", "LDI_KXRPN 1", "CMP_KXRPN", "JNE 0 -> 16", "RET"}},
  });
}

TEST(ControlStructures, LoopsJumpBackToTheirStart) {
  expect_shapes({
      {"DO WHILE a\nx = 1\nENDDO",
       cat({{"LDV_KXRPN ref12 A", "CMPT_KXRPN", "JNE 16 -> 27"}, kX1, {"JMP -27 -> 0", "RET"}})},
      // The loop closed by WHILE repeats while the condition holds: its body
      // runs once even when it does not.
      {"DO\nx = 1\nWHILE a", cat({kX1, {"LDV_KXRPN ref12 A", "CMPT_KXRPN", "JEQ -22 -> 0", "RET"}})},
      // DO LOOP is left only by EXIT.
      {"DO LOOP\nIF a\nEXIT\nENDIF\nENDLOOP",
       {"LDV_KXRPN ref12 A", "CMPT_KXRPN", "JNE 5 -> 16", "JMP 5 -> 21", "JMP -21 -> 0", "RET"}},
      {"DO WHILE a\nLOOP\nEXIT\nENDDO",
       {"LDV_KXRPN ref12 A", "CMPT_KXRPN", "JNE 15 -> 26", "JMP -16 -> 0", "JMP 5 -> 26", "JMP -26 -> 0",
        "RET"}},
  });
}

TEST(ControlStructures, DoCaseRunsItsLeadingStatementsAlwaysAndOneBranch) {
  expect_shapes({
      {"DO CASE\nx = 1\nCASE a\nx = 1\nCASE b\nx = 1\nOTHERWISE\nx = 1\nENDCASE",
       cat({kX1, {"LDV_KXRPN ref12 A", "CMPT_KXRPN", "JNE 16 -> 38"}, kX1, {"JMP 38 -> 76"},
            {"LDV_KXRPN ref12 B", "CMPT_KXRPN", "JNE 16 -> 65"}, kX1, {"JMP 11 -> 76"}, kX1, {"RET"}})},
      // A second OTHERWISE is accepted: its branch is never reached.
      {"DO CASE\nCASE a\nOTHERWISE\nOTHERWISE\nENDCASE",
       {"LDV_KXRPN ref12 A", "CMPT_KXRPN", "JNE 5 -> 16", "JMP 5 -> 21", "JMP 0 -> 21", "RET"}},
  });
}

TEST(ControlStructures, ForCountsAfterTheFirstTestAndLoopGoesToTheCount) {
  const Lines head = {"LDV_KXRPN ref12 I", "LDI_KXRPN 1", "ASSGNL_KXRPN", "JMP 6 -> 22", "LDV_KXRPN ref12 I",
                      "PRINCL_KXRPN", "LDI_KXRPN 3", "CMP_KXRPN"};
  expect_shapes({
      {"FOR i = 1 TO 3\nx = 1\nNEXT", cat({head, {"JGT 16 -> 49"}, kX1, {"JMP -33 -> 16", "RET"}})},
      // EXIT inside an IF leaves the FOR; LOOP counts before the next test.
      {"FOR m->i := 1 TO 3\nIF a\nEXIT\nENDIF\nLOOP\nNEXT i",
       cat({head, {"JGT 26 -> 59", "LDV_KXRPN ref12 A", "CMPT_KXRPN", "JNE 5 -> 49", "JMP 10 -> 59",
                   "JMP -38 -> 16", "JMP -43 -> 16", "RET"}})},
      // With a step its sign chooses the test: below zero the loop ends
      // below the limit.
      {"FOR i = 1 TO n STEP s\nNEXT",
       {"LDV_KXRPN ref12 I", "LDI_KXRPN 1", "ASSGNL_KXRPN", "JMP 11 -> 27", "LDV_KXRPN ref12 I",
        "LDV_KXRPN ref12 S", "CPADD_KXRPN", "LDV_KXRPN ref12 S", "CMPZR_KXRPN", "JGE 16 -> 54",
        "LDV_KXRPN ref12 N", "CMP_KXRPN", "JLT 21 -> 70", "JMP 11 -> 65", "LDV_KXRPN ref12 N",
        "CMP_KXRPN", "JGT 5 -> 70", "JMP -54 -> 16", "RET"}},
  });
}

TEST(ControlStructures, DoNameHandsItsArgumentsToTheDispatchRoutine) {
  const Lines call6 = {"PUSHW 5", "PUSHRTN CMD_DOX", "CALLV KXPSDVECALL", "DROP 24"};
  expect_shapes({
      // Variables by reference, an element by value, the name on top.
      {"DO sub WITH a, @b, c[1], 2",
       cat({{"PUSHDA u16 2", "LDV_KXRPN elem C[0]", "TOSTK_KXRPN", "LDV_KXRPN ref12 B", "TOSTKX_KXRPN",
             "LDV_KXRPN ref12 A", "TOSTKX_KXRPN", "PUSHDA text4 \"SUB\""},
            call6, {"POPSTK_KXRPN 3", "RET"}})},
      // Without WITH the arguments pass as well; a parenthesised name is a
      // value.
      {"DO (n) x", {"LDV_KXRPN ref12 X", "TOSTKX_KXRPN", "LDV_KXRPN ref12 N", "TOSTK_KXRPN", "PUSHW 2",
                    "PUSHRTN CMD_DOX", "CALLV KXPSDVECALL", "DROP 12", "POPSTK_KXRPN 2", "RET"}},
  });
}

TEST(ControlStructures, DoNameTellsTheDriverTheRoutineItCalls) {
  SourceBench b;
  ASSERT_TRUE(b.compile(source("DO sub")));
  bool told = false;
  for (size_t i = 0; i < srcbench::events().size(); ++i)
    told = told || (srcbench::events()[i].code == kEventDoCall);
  EXPECT_TRUE(told);
}

TEST(ControlStructures, Messages) {
  struct Case {
    const char* body;
    Lines shown;
  } cases[] = {
      {"IF a\nEXIT\nENDIF", {"line(2): syntax error : EXIT"}},
      {"LOOP", {"line(1): syntax error : LOOP"}},
      {"IF a\nELSE\nELSE\nENDIF", {"line(3): IF: invalid ELSE/ELSEIF "}},
      {"IF a\nELSE\nELSEIF b\nENDIF", {"line(3): IF: invalid ELSE/ELSEIF "}},
      {"IF\nENDIF", {"line(1): incomplete command "}},
      {"IF a b\nENDIF", {"line(1): extra characters ignored : B"}},
      {"DO CASE\nOTHERWISE\nCASE a\nENDCASE", {"line(3): DO CASE: invalid CASE  "}},
      {"IF a\nx = 1", {"line(3): EOF not expected ", "line(3): IF: missing ENDIF "}},
      {"DO WHILE a", {"line(2): EOF not expected ", "line(2): DO WHILE: missing ENDDO "}},
      {"DO\nx = 1", {"line(3): EOF not expected ", "line(3): DO: missing WHILE (DO ... WHILE) "}},
      {"DO LOOP", {"line(2): EOF not expected ", "line(2): DO LOOP not closed "}},
      {"DO CASE", {"line(2): EOF not expected ", "line(2): DO CASE: missing ENDCASE "}},
      {"FOR i = 1 TO 2", {"line(2): EOF not expected ", "line(2): FOR: missing CASE "}},
      // A header ends the structure and is compiled as the next procedure.
      {"FOR i = 1 TO 2\nPROCEDURE p\nx = 1", {"line(2): FOR: missing CASE "}},
      {"FOR i = 1 TO 2\nEND\nNEXT", {"line(2): syntax error : END"}},
      {"FOR a[1] = 1 TO 2\nNEXT", {"line(1): syntax error : A"}},
      {"FOR i 1 TO 2\nNEXT", {"line(1): syntax error : 1"}},
      {"FOR i = 1 2\nNEXT", {"line(1): syntax error : 2"}},
      {"FOR i = 1 TO\nNEXT", {"line(1): incomplete command "}},
      {"DO sub WITH a WITH b", {"line(1): syntax error : WITH"}},
      {"DO sub WITH @1", {"line(1): variable name expected "}},
      {"DO sub WITH a,", {"line(1): incomplete command "}},
  };
  for (const Case& c : cases) {
    SourceBench b;
    b.compile(source(c.body));
    EXPECT_EQ(b.shown(), c.shown) << c.body;
  }
}

TEST(ControlStructures, TwoHundredAndOneOpenBranchEndsOverflowTheStack) {
  std::string body = "IF a\n";
  for (int i = 0; i < 201; ++i) body += "ELSEIF a\n";
  SourceBench b;
  EXPECT_FALSE(b.compile(source(body + "ENDIF")));
  ASSERT_FALSE(srcbench::messages().empty());
  EXPECT_EQ(srcbench::messages().back().number, 1006u);
  EXPECT_EQ(srcbench::messages().back().cls, 'F');
}

// Every jump of the procedure lands on one of its instructions or at its end.
void expect_jumps_land(const testtools::ModuleProcedure& p, const std::vector<std::string>& externs) {
  testtools::DisasmOptions options;
  options.extern_names = &externs;
  Lines lines;
  std::string error;
  ASSERT_TRUE(testtools::disassemble(p.object, options, &lines, &error)) << error;
  std::set<long> starts;
  for (const std::string& l : lines) starts.insert(std::stol(l));
  starts.insert(long(p.object.code.size()));
  int jumps = 0;
  for (const std::string& l : lines) {
    size_t arrow = l.find(" -> ");
    if (arrow == std::string::npos) continue;
    ++jumps;
    EXPECT_EQ(starts.count(std::stol(l.substr(arrow + 4))), 1u) << p.name << ": " << l;
  }
  EXPECT_GT(jumps, 0) << p.name;
}

TEST(ControlStructures, ZeporbWritesJumpsThatLandOnInstructions) {
  TempDir dir;
  zeporbrun::touch(dir.file("loops.prg"),
                   "<% FOR i = 10 TO 1 STEP -1\n"
                   "  DO CASE\n  CASE i = 2\n    EXIT\n  CASE i > 5\n    LOOP\n  OTHERWISE\n    x = i\n  ENDCASE\n"
                   "NEXT\n"
                   "DO WHILE x < 3\n  IF x = 1\n    x++\n  ELSEIF x = 2\n    x += 2\n  ELSE\n    EXIT\n  ENDIF\nENDDO\n"
                   "DO\n  x--\nWHILE x > 0\n"
                   "DO helper WITH x, @y\n"
                   "PROCEDURE helper\n"
                   "DO LOOP\n  IF x\n    EXIT\n  ENDIF\nENDLOOP %>");
  auto r = zeporbrun::run_zeporb(dir.path(), {"loops.prg", "-o.", "run.out"});
  EXPECT_EQ(r.status, 0) << read_file(dir.file("run.out"));
  testtools::ModuleImage module;
  std::string error;
  ASSERT_TRUE(testtools::read_module_file(dir.file("loops.orbsp"), &module, &error)) << error;
  ASSERT_EQ(module.procedures.size(), 2u);
  for (const testtools::ModuleProcedure& p : module.procedures) expect_jumps_land(p, module.externs);
}

}  // namespace
