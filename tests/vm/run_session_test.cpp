// Whole runs in a process of their own: the library module beside the program, the page module, the entry procedure, USERERROR, USEREXIT, QUIT, and the end of every run with exit status 0.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/module_builder.h"
#include "support/test_support.h"

namespace {

using testmod::Proc;
using vmtest::Assembler;

// run_page puts "[trace] " before each trace text and a line feed after it, so this is the
// session's closing line as it reaches standard output. The tests append it to the page they
// expect, which makes an exact comparison show that nothing else was written.
constexpr char kEnd[] = "[trace] End of Session.\n";

// A program directory with the library module beside the program, a page
// module in a cache directory and a data directory.
struct Site {
  // Members are initialised in the order they are declared, so dir must stay ahead of the paths
  // built from it, and bin ahead of program and library.
  TempDir dir;
  std::string bin = dir.file("bin");
  std::string program = bin + "/zepserver";
  std::string library = bin + "/zepserver.orb";
  std::string pageModule = dir.file("cache/page.orbsp");
  std::string data = dir.file("data");

  // Creates the directories only. A test that never calls lib() or page() runs with that module
  // absent, which two of the tests rely on.
  Site() {
    for (const std::string& d : {bin, dir.file("cache"), data}) std::filesystem::create_directories(d);
  }
  // A failed ASSERT leaves only this helper, not the test that called it; the test goes on and its
  // run then finds no usable module.
  void lib(std::vector<Proc> procs) { ASSERT_TRUE(testmod::write_module(library, std::move(procs))); }
  void page(std::vector<Proc> procs) { ASSERT_TRUE(testmod::write_module(pageModule, std::move(procs))); }

  // The page's output and the trace; the exit status in *status.
  std::string run(int* status, const std::string& programArg = "", const std::string& env = "") {
    // env stands in front of the command, so it can hold an assignment or a whole "cd ... &&"
    // prefix. The quotes keep paths with spaces together as one argument; a path containing a
    // single quote would break the command.
    std::string command = env + " " RUN_PAGE " '" + (programArg.empty() ? program : programArg) + "' '" +
                          pageModule + "' '" + data + "'";
    std::string out = run_command(command, status);
    return out;
  }
};

Proc quiet_exit() { return testmod::printing_proc("USEREXIT", "[exit]"); }

// The text in after is printed only if the callee returns, so its absence from the output shows
// that the callee ended the page.
Proc page_calling(const std::string& first, const std::string& callee, const std::string& after = "") {
  Assembler a("PAGE");
  testmod::emit_print(a, first);
  testmod::emit_call(a, callee);
  if (!after.empty()) testmod::emit_print(a, after);
  a.op(VmOpcode::RET);
  return testmod::proc(a);
}

Proc doing(const std::string& name, const std::string& target) {
  Assembler a(name.c_str());
  testmod::emit_do(a, target);
  a.op(VmOpcode::RET);
  return testmod::proc(a);
}

TEST(RunSession, ThePageRunsBetweenTheLibrarysStartAndUserexit) {
  Site s;
  s.lib({quiet_exit()});
  s.page({testmod::printing_proc("PAGE", "hello")});
  // Starting at -1 keeps a run that never sets the status from passing as exit status 0.
  int status = -1;
  EXPECT_EQ(s.run(&status), std::string("hello[exit]") + kEnd);
  EXPECT_EQ(status, 0);
}

TEST(RunSession, APageModuleDefinesWhatTheLibraryDefinesToo) {
  Site s;
  s.lib({quiet_exit(), testmod::printing_proc("SHOW", "library"), testmod::printing_proc("LIBONLY", " only")});
  Assembler a("PAGE");
  // SHOW exists in both modules and must print "page"; LIBONLY exists only in the library and must
  // still be found. Together they give "page only".
  testmod::emit_call(a, "SHOW");
  testmod::emit_call(a, "LIBONLY");
  a.op(VmOpcode::RET);
  Proc pg = testmod::proc(a);
  s.page({pg, testmod::printing_proc("SHOW", "page")});
  int status = -1;
  EXPECT_EQ(s.run(&status), std::string("page only[exit]") + kEnd);
}

TEST(RunSession, AMissingPageModuleIsErrorFortyNineNamingTheEntry) {
  Site s;
  s.lib({quiet_exit()});
  int status = -1;
  std::string out = s.run(&status);
  EXPECT_NE(out.find("** ERROR R0049: procedure/function not found: PAGE<br>"), std::string::npos) << out;
  // The library is loaded, so USEREXIT still ends the run.
  EXPECT_EQ(out.substr(out.size() - std::string("[exit]").size() - std::strlen(kEnd)), std::string("[exit]") + kEnd);
  EXPECT_EQ(status, 0);
}

// No [exit] is expected here, since USEREXIT would have come from the library that failed to load.
// The exact comparison also proves that PAGE never printed.
TEST(RunSession, ALibraryThatDoesNotLoadStopsTheRunBeforeThePage) {
  Site s;
  s.page({testmod::printing_proc("PAGE", "never")});
  int status = -1;
  EXPECT_EQ(s.run(&status), "<br>\n<br>\nZEP Error : Error Loading Module: " + s.library + " <br>\n" + kEnd);
  EXPECT_EQ(status, 0);

  // The library now exists. It is read back whole and patched at one byte, so that the rest of the
  // module stays as the builder wrote it and only the patched byte can cause the message.
  s.lib({quiet_exit()});
  std::string bytes = read_file(s.library);
  bytes[108] = 0;
  write_file(s.library, bytes);
  EXPECT_EQ(s.run(&status),
            "<br>\n<br>\nZEP Error : Error Loading Module: " + s.library + " (Incorrect Version: recompile)<br>\n" + kEnd);
  // Byte 108 no longer holds the zero that gave the version message, and byte 111 becomes 1, so
  // the run now complains about the missing -zep instead.
  bytes[108] = char(0xC8);
  bytes[111] = 1;
  write_file(s.library, bytes);
  EXPECT_NE(s.run(&status).find(" (Not compiled for ZEP: recompile with -zep)<br>\n"), std::string::npos);
  EXPECT_EQ(status, 0);
}

TEST(RunSession, TheLibraryIsLookedForAlongPathWhenTheProgramHasNoDirectory) {
  Site s;
  s.lib({quiet_exit()});
  s.page({testmod::printing_proc("PAGE", "found")});
  int status = -1;
  // The search passes a directory that does not exist and an empty entry before it reaches bin.
  // RUN_PAGE has to be an absolute path for this test, as the shell changes directory before
  // starting it.
  std::string env = "cd '" + s.dir.path() + "' && PATH='/nonexistent::" + s.bin + "'";
  EXPECT_EQ(s.run(&status, "zepserver", env), std::string("found[exit]") + kEnd);
}

// The library itself loads, so the page runs and prints "hello"; only the closing call of USEREXIT
// fails. Even then the session ends with its trace line and status 0.
TEST(RunSession, ALibraryWithoutUserexitEndsEveryRunWithTheFatalPage) {
  Site s;
  s.lib({testmod::printing_proc("OTHER", "x")});
  s.page({testmod::printing_proc("PAGE", "hello")});
  int status = -1;
  EXPECT_EQ(s.run(&status), std::string("hello<FONT FACE=\"Arial\" SIZE=2><br>\r\n<br>\r\n *** ERROR: "
                                        "procedure/function not found : USEREXIT<br>\r\n<br>\r\n</FONT>") +
                                kEnd);
  EXPECT_EQ(status, 0);
}

TEST(RunSession, QuitEndsThePageButStillCallsUserexit) {
  Site s;
  s.lib({quiet_exit()});
  // "b" stands after the CMD_QUIT call and must not appear, while [exit] must.
  s.page({page_calling("a", "CMD_QUIT", "b")});
  int status = -1;
  EXPECT_EQ(s.run(&status), std::string("a[exit]") + kEnd);
  EXPECT_EQ(status, 0);
}

TEST(RunSession, AnErrorInsideUserexitIsShownOnceAndTheRunEnds) {
  Assembler a("USEREXIT");
  testmod::emit_print(a, "[exit]");
  // The error comes after [exit] is printed, so a second call of USEREXIT in answer to it would
  // show as a second [exit].
  testmod::emit_do(a, "NOSUCH");
  a.op(VmOpcode::RET);
  Proc failing = testmod::proc(a);
  Site s;
  s.lib({failing});
  s.page({testmod::printing_proc("PAGE", "page ")});
  int status = -1;
  std::string out = s.run(&status);
  EXPECT_EQ(out.find("page [exit]"), 0u) << out;
  // "page " takes offsets 0 to 4 and the first [exit] 5 to 10, so a match found by this search is
  // a repeated call.
  EXPECT_EQ(out.find("[exit]", 12), std::string::npos) << out;
  size_t block = out.find("ERROR R0049: procedure/function not found: NOSUCH");
  ASSERT_NE(block, std::string::npos) << out;
  // Searching from just past the first block's start finds any further error block, such as one
  // raised while the first was handled.
  EXPECT_EQ(out.find("ERROR R", block + 1), std::string::npos) << out;
  EXPECT_EQ(out.substr(out.size() - std::strlen(kEnd)), kEnd);
  EXPECT_EQ(status, 0);
}

TEST(RunSession, UsererrorAnsweringFalseEndsTheRunWithoutABlock) {
  Site s;
  s.lib({quiet_exit(), testmod::printing_proc("USERERROR", "[offered]")});
  s.page({doing("PAGE", "NOSUCH")});
  int status = -1;
  // The handler prints but gives no true answer, so the error block is left out, and USEREXIT
  // still runs.
  EXPECT_EQ(s.run(&status), std::string("[offered][exit]") + kEnd);
  EXPECT_EQ(status, 0);
}

TEST(RunSession, UsererrorAnsweringTrueLetsTheBlockBeWritten) {
  Assembler a("USERERROR");
  testmod::emit_print(a, "[offered]");
  // RETURN PRINSTATUS(): a true answer.
  testmod::emit_call(a, "PRINSTATUS");
  // The answer of PRINSTATUS is handed to KVN_RETURN as its argument; the DROP and POPSTK after
  // the call clear away what was set up for it before RET.
  a.op(VmOpcode::TOSTK_KXRPN);
  a.call("KVN_RETURN");
  a.u8(VmOpcode::DROP, 4);
  a.u8(VmOpcode::POPSTK_KXRPN, 1);
  a.op(VmOpcode::RET);
  Proc handler = testmod::proc(a);
  Site s;
  s.lib({quiet_exit(), handler});
  s.page({doing("PAGE", "NOSUCH")});
  int status = -1;
  std::string out = s.run(&status);
  EXPECT_EQ(out.find("[offered]"), 0u) << out;
  EXPECT_NE(out.find("ERROR R0049: procedure/function not found: NOSUCH<br>"), std::string::npos) << out;
  // The block names PAGE, where the DO stood, although USERERROR has run in between.
  EXPECT_NE(out.find("proc PAGE<br>"), std::string::npos) << out;
  EXPECT_EQ(status, 0);
}

// PAGE at level 1 calls L2, each the next, down to L<depth>, which runs
// DO NOSUCH ("DO") or calls the routine `deepest`.
std::vector<Proc> nested(int depth, const std::string& deepest) {
  // With depth 3 and "DO", PAGE calls L2, L2 calls L3, and L3 runs DO NOSUCH. With any other
  // deepest name the last level calls that routine, which the caller must supply itself.
  std::vector<Proc> procs;
  for (int level = 1; level <= depth; ++level) {
    std::string name = level == 1 ? "PAGE" : "L" + std::to_string(level);
    if (level == depth && deepest == "DO") {
      procs.push_back(doing(name, "NOSUCH"));
      continue;
    }
    Assembler a(name.c_str());
    testmod::emit_call(a, level == depth ? deepest : "L" + std::to_string(level + 1));
    a.op(VmOpcode::RET);
    procs.push_back(testmod::proc(a));
  }
  return procs;
}

TEST(RunSession, UsererrorIsOfferedEvenAtTheDeepestProcedureLevel) {
  Site s;
  s.lib({quiet_exit(), testmod::printing_proc("USERERROR", "[offered]")});
  // The failing DO runs in L30 with all 30 levels in use, so USERERROR can only be called if there
  // is room beyond the programs' own limit.
  s.page(nested(30, "DO"));
  int status = -1;
  EXPECT_EQ(s.run(&status), std::string("[offered][exit]") + kEnd);

  // Programs themselves have 30 levels.
  Site deeper;
  deeper.lib({quiet_exit(), testmod::printing_proc("USERERROR", "[offered]")});
  std::vector<Proc> procs = nested(30, "L31");
  // L31 is really defined, so the run fails because of the depth and not because a procedure is
  // missing.
  procs.push_back(testmod::printing_proc("L31", "too deep"));
  deeper.page(procs);
  std::string out = deeper.run(&status);
  EXPECT_NE(out.find("ERROR R0002: [internal]: Phase Overflow<br>"), std::string::npos) << out;
  EXPECT_EQ(out.find("too deep"), std::string::npos);
  EXPECT_EQ(out.find("[offered]"), std::string::npos) << "internal errors are not offered";
  EXPECT_EQ(status, 0);
}

TEST(RunSession, SetDefaultIsTheDataDirectoryWhenTheEntryRuns) {
  Site s;
  s.lib({quiet_exit()});
  // extras.orb lies in the data directory and PAGE names it without directory or extension, so it
  // is found only if the default directory is already set when PAGE starts.
  ASSERT_TRUE(testmod::write_module(s.data + "/extras.orb", {testmod::printing_proc("EXTRA", "extra")}));
  Assembler a("PAGE");
  a.pushtext("extras");
  a.call("CMD_STORBLIB");
  a.u8(VmOpcode::DROP, 4);
  testmod::emit_call(a, "EXTRA");
  a.op(VmOpcode::RET);
  s.page({testmod::proc(a)});
  int status = -1;
  EXPECT_EQ(s.run(&status), std::string("extra[exit]") + kEnd);
}

}  // namespace
