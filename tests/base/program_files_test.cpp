// Files beside the program: the extension rule for its configuration.
#include <gtest/gtest.h>

#include "base/program_files.h"

namespace {

// Runs beside_program over a table of paths: a closing .exe in any letter case gives way to the
// new extension, and any other name keeps its whole text with the extension added.
TEST(BesideProgram, FinalExeReplacedElseAppended) {
  // Only the end of the last component counts, so /opt/zep.exe/zepserver keeps its directory
  // untouched.
  const std::pair<const char*, const char*> cases[] = {
      {"/usr/lib/cgi-bin/zepserver", "/usr/lib/cgi-bin/zepserver.cfg"},
      {"/opt/zep/zepserver.exe", "/opt/zep/zepserver.cfg"},
      {"/opt/zep/ZepServer.EXE", "/opt/zep/ZepServer.cfg"},
      {"/opt/zep/zepserver.real", "/opt/zep/zepserver.real.cfg"},
      {"/opt/zep.exe/zepserver", "/opt/zep.exe/zepserver.cfg"},
      {"/opt/zep/zepserver.exe.bak", "/opt/zep/zepserver.exe.bak.cfg"},
      {"zepserver", "zepserver.cfg"},
      {"", ".cfg"},
  };
  for (const auto& [program, config] : cases) EXPECT_EQ(beside_program(program, ".cfg"), config) << program;
  EXPECT_EQ(beside_program("/opt/zep/zepserver.Exe", ".orb"), "/opt/zep/zepserver.orb");
}

}  // namespace
