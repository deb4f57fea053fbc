// Make mode through the real zeporb: the sources named by DO are found in
// the current directory and compiled into the starting source's module in
// the order they were called; names without a source are listed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"
#include "tests/compiler/zeporb_run.h"
#include "tests/tools/module_reader.h"

namespace {

using zeporbrun::M;

// The defaulted comparison lets whole vectors be compared, so order, names and sources are checked
// in one step.
struct Procedure {
  std::string name;
  std::string source;
  bool operator==(const Procedure&) const = default;
};

std::vector<Procedure> procedures_of(const std::string& path) {
  testtools::ModuleImage module;
  std::string error;
  // An unreadable module yields one made-up row carrying the reader's error, so the caller's
  // comparison fails and shows the reason.
  if (!testtools::read_module_file(path, &module, &error)) return {{"unreadable", error}};
  std::vector<Procedure> out;
  for (const testtools::ModuleProcedure& p : module.procedures) out.push_back({p.name, p.object.data_text(p.object.source_name)});
  return out;
}

// Calls are queued, not followed at once: report1 calls sub2, yet menu, called earlier by main,
// comes first. "Menu" and "MENU" are one source and are compiled once. EXTRA follows SUB2 because
// it stands in the same file.
TEST(MakeMode, CalledSourcesJoinTheModuleInCallOrder) {
  TempDir dir;
  zeporbrun::touch(dir.file("main.prg"), "<% DO report1\n DO Menu WITH 1\n DO MENU %>");
  zeporbrun::touch(dir.file("report1.prg"), "<% x = 1\n DO sub2 %>");
  zeporbrun::touch(dir.file("menu.prg"), "<% y = 2 %>");
  zeporbrun::touch(dir.file("sub2.prg"), "<% z = 3\n PROCEDURE extra\n w = 1 %>");
  auto r = zeporbrun::run_zeporb(dir.path(), {"main.prg", "-M", "run.out"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file(dir.file("run.out")), M + "\nreport1.prg\nmenu.prg\nsub2.prg\n\n");
  EXPECT_EQ(procedures_of(dir.file("main.orbsp")),
            (std::vector<Procedure>{{"MAIN", "main.prg"}, {"REPORT1", "report1.prg"}, {"MENU", "menu.prg"},
                                    {"SUB2", "sub2.prg"}, {"EXTRA", "sub2.prg"}}));
}

// Three names have no source file. helper is left out of the list because main.prg itself holds
// its PROCEDURE line, and the 150-character name is not listed either, which leaves menu.
// Unresolved names do not fail the run: the status stays 0.
TEST(MakeMode, NamesWithoutASourceAreListedUnlessAHeaderDefinesThem) {
  TempDir dir;
  std::string long_name(150, 'q');
  zeporbrun::touch(dir.file("main.prg"), "<% DO menu\n DO helper\n DO " + long_name +
                                             "\n PROCEDURE helper\n x = 1 %>");
  auto r = zeporbrun::run_zeporb(dir.path(), {"main.prg", "-M", "run.out"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file(dir.file("run.out")), M + "\n\n* unresolved procedures: \n\n  menu\n\n");
}

// menu.prg exists here, so only the absence of -M can keep it out of the module.
TEST(MakeMode, WithoutTheOptionCalledSourcesAreNotCompiled) {
  TempDir dir;
  zeporbrun::touch(dir.file("main.prg"), "<% DO menu %>");
  zeporbrun::touch(dir.file("menu.prg"), "<% y = 2 %>");
  auto r = zeporbrun::run_zeporb(dir.path(), {"main.prg", "-o.", "run.out"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(procedures_of(dir.file("main.orbsp")), (std::vector<Procedure>{{"MAIN", "main.prg"}}));
}

}  // namespace
