// The zeporb program on sources that compile into procedures: the modules
// it writes and the module reader reads back, the order of the files of a
// pattern, failed files and fatal messages with their listings and statuses,
// and the command lines a page's RUN statements hand their routine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"
#include "tests/compiler/zeporb_run.h"
#include "tests/tools/disassembler.h"
#include "tests/tools/module_reader.h"

namespace {

using zeporbrun::M;
using zeporbrun::run_zeporb;
using zeporbrun::touch;

std::vector<std::string> procedures_of(const std::string& path) {
  testtools::ModuleImage module;
  std::string error;
  if (!testtools::read_module_file(path, &module, &error)) return {"unreadable: " + error};
  std::vector<std::string> names;
  for (const testtools::ModuleProcedure& p : module.procedures) names.push_back(p.name);
  return names;
}

TEST(ZeporbCompile, AMixedCaseSourceGivesItsModuleAndMainProcedure) {
  TempDir dir;
  touch(dir.file("Shop/List.ZEP"), "<% x = 1\n   PROCEDURE Helper\n   y = 2 %>");
  touch(dir.file("out/.keep"));
  auto r = run_zeporb(dir.path(), {"Shop/List.ZEP", "-oout", "run.out"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file(dir.file("run.out")), M + "\n\n");
  EXPECT_EQ(procedures_of(dir.file("out/List.orbsp")), (std::vector<std::string>{"LIST", "HELPER"}));
  EXPECT_FALSE(file_exists(dir.file("out/list.orbsp")));
}

// A statement's line number is an operand like any other: on line 73 (the
// code of LINESRC8) or 74 the next instruction's relocated operand is still
// a constant, not the source name of a line instruction.
TEST(ZeporbCompile, StatementsOnLinesWhoseNumberIsAnInstructionCodeReadBack) {
  TempDir dir;
  std::string page = "<%\n";
  for (int line = 2; line <= 300; ++line) page += "? \"abc\"\n";
  touch(dir.file("lines.zep"), page + "%>");
  auto r = run_zeporb(dir.path(), {"lines.zep", "-o.", "run.out"});
  EXPECT_EQ(r.status, 0);
  testtools::ModuleImage module;
  std::string error;
  EXPECT_TRUE(testtools::read_module_file(dir.file("lines.orbsp"), &module, &error)) << error;
}

TEST(ZeporbCompile, ThePatternsFilesCompileInListOrder) {
  // Each file fails on a line of its own, so the listing shows the order.
  TempDir dir;
  touch(dir.file("c.prg"), "<%\n\n\nx %>");
  touch(dir.file("A.prg"), "<%\nx %>");
  touch(dir.file("b.prg"), "<%\n\nx %>");
  touch(dir.file("d.prg"), "<% n = 1 %>");
  auto r = run_zeporb(dir.path(), {"*.prg", "-o.", "run.out"});
  EXPECT_EQ(r.status, 1);
  std::string failed;
  for (int line = 2; line <= 4; ++line)
    failed += "\n  line(" + std::to_string(line) + "): unknown command ('=' expected) \n\n";
  EXPECT_EQ(read_file(dir.file("run.out")), M + "\n" + failed + "\n");
  EXPECT_EQ(procedures_of(dir.file("d.orbsp")), (std::vector<std::string>{"D"}));
}

TEST(ZeporbCompile, AFailedFileLeavesNoModuleAndTheOthersTheirs) {
  TempDir dir;
  touch(dir.file("bad.prg"), "<% x = 1\n x %>");
  touch(dir.file("good.prg"), "<% y = 1 %>");
  touch(dir.file("bad.orbsp"), "stale");
  touch(dir.file("bad.o"), "not ours");
  auto r = run_zeporb(dir.path(), {"*.prg", "-o.", "run.out"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(read_file(dir.file("run.out")), M + "\n\n  line(2): unknown command ('=' expected) \n\n\n");
  EXPECT_FALSE(file_exists(dir.file("bad.orbsp")));
  EXPECT_EQ(procedures_of(dir.file("good.orbsp")), (std::vector<std::string>{"GOOD"}));
  // Only files the compiler wrote are removed.
  EXPECT_EQ(read_file(dir.file("bad.o")), "not ours");
}

TEST(ZeporbCompile, AFatalMessageEndsTheRunWithStatusThree) {
  TempDir dir;
  touch(dir.file("page.zep"), "<% x = 1\nFUNCTION len\n%>");
  touch(dir.file("page.orbsp"), "stale");
  auto r = run_zeporb(dir.path(), {"page.zep", "-o.", "run.out"});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(read_file(dir.file("run.out")),
            M + "\n\n  line(2): internal library func name not allowed : LEN\n\n");
  EXPECT_FALSE(file_exists(dir.file("page.orbsp")));
}

TEST(ZeporbCompile, TheObjectPragmaNeverDeletesAFile) {
  TempDir dir;
  touch(dir.file("a.prg"), "<% $OBJ \"victim.txt\"\n x %>");
  touch(dir.file("victim.txt"), "mine");
  auto r = run_zeporb(dir.path(), {"a.prg", "-o.", "run.out"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(read_file(dir.file("victim.txt")), "mine");
}

TEST(ZeporbCompile, PageTextCompilesIntoAModule) {
  // Text outside the code blocks is an output statement of its own.
  TempDir dir;
  touch(dir.file("p.zep"), "<b>hi</b><% x = 1 %>\n");
  auto r = run_zeporb(dir.path(), {"p.zep", "-o.", "run.out"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(file_exists(dir.file("p.orbsp")));
}

TEST(ZeporbCompile, RunCommandLinesReachTheirRoutineAsWritten) {
  // Each RUN pushes its one argument and calls CMD_RUN: the line's text as it
  // stands, or the value of "(" expression ")".
  TempDir dir;
  touch(dir.file("run.zep"),
        "<% cCmd := \"touch computed.txt\"\n"
        "RUN /bin/sh -c \"echo a > out.txt\"\n"
        "! touch made.txt\n"
        "RUN (cCmd)\n"
        "RUN ls -l ./x 2>&1 | sort ;\n"
        "    > list.txt\n"
        "%>page<% RUN true %>\n");
  auto r = run_zeporb(dir.path(), {"run.zep", "-o.", "run.out"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file(dir.file("run.out")), M + "\n\n");
  testtools::ModuleImage module;
  std::string error;
  ASSERT_TRUE(testtools::read_module_file(dir.file("run.orbsp"), &module, &error)) << error;
  ASSERT_EQ(module.procedures.size(), 1u);
  testtools::DisasmOptions options;
  options.extern_names = &module.externs;
  options.positions = false;
  options.data_offsets = false;
  std::vector<std::string> lines;
  ASSERT_TRUE(testtools::disassemble(module.procedures[0].object, options, &lines, &error)) << error;
  std::vector<std::string> arguments;
  for (size_t i = 1; i < lines.size(); ++i)
    if (lines[i] == "CALLEXT CMD_RUN") arguments.push_back(lines[i - 1]);
  EXPECT_EQ(arguments, (std::vector<std::string>{
                           "PUSHDA text4 \"/bin/sh -c \\\"echo a > out.txt\\\"\"",
                           "PUSHDA text4 \"touch made.txt\"",
                           "TOSTK_KXRPN",
                           "PUSHDA text4 \"ls -l ./x 2>&1 | sort > list.txt\"",
                           // The blank before "%>" belongs to the line.
                           "PUSHDA text4 \"true \"",
                       }));
}

}  // namespace
