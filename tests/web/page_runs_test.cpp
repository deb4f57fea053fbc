// Pages run by the shipped zepserver with the real virtual machine: the library module beside the program, the cached page module, the response, the log and the exit status.
#include <gtest/gtest.h>

#include "server_site.h"
#include "support/module_builder.h"

namespace {

using testmod::Proc;
using vmtest::Assembler;

// A site with a page module already current in the cache.
class PageSite : public ServerSite {
 public:
  using ServerSite::ServerSite;
  Response get() const { return run(get_request("")); }
};

Proc exit_routine() { return testmod::printing_proc("USEREXIT", ""); }

TEST(PageRuns, APageWritesItsOutputAfterTheHeaderAndTheSessionIsLogged) {
  PageSite site;
  site.library({exit_routine()});
  site.page_module({testmod::printing_proc("PAGE", "<p>hello</p>")});
  Response r = site.get();
  EXPECT_EQ(r.body(), "<p>hello</p>");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(site.compiler_runs().empty()) << "the cached module was current";
  std::vector<std::string> lines = site.log_lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "<127.0.0.1> : Initiating Session...");
  EXPECT_EQ(lines.back(), "<127.0.0.1> : End of Session.");
}

TEST(PageRuns, APageThatWritesNothingStillSendsTheHeader) {
  PageSite site;
  site.library({exit_routine()});
  Assembler a("PAGE");
  a.op(VmOpcode::RET);
  site.page_module({testmod::proc(a)});
  Response r = site.get();
  EXPECT_EQ(r.out, kHeader);
  EXPECT_EQ(r.status, 0);
}

TEST(PageRuns, ARunTimeErrorIsABlockInThePageAndExitStatusZero) {
  PageSite site;
  site.library({exit_routine()});
  Assembler a("PAGE");
  testmod::emit_print(a, "before ");
  testmod::emit_do(a, "NOSUCH");
  a.op(VmOpcode::RET);
  site.page_module({testmod::proc(a)});
  Response r = site.get();
  EXPECT_EQ(r.body().substr(0, 7), "before ");
  EXPECT_NE(r.body().find("** ERROR R0049: procedure/function not found: NOSUCH<br>"), std::string::npos) << r.out;
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(site.log_lines().back(), "<127.0.0.1> : End of Session.");
}

TEST(PageRuns, QuitEndsTheRunWithExitStatusZero) {
  PageSite site;
  site.library({testmod::printing_proc("USEREXIT", "[exit]")});
  Assembler a("PAGE");
  testmod::emit_print(a, "a");
  testmod::emit_call(a, "CMD_QUIT");
  testmod::emit_print(a, "b");
  a.op(VmOpcode::RET);
  site.page_module({testmod::proc(a)});
  Response r = site.get();
  EXPECT_EQ(r.body(), "a[exit]");
  EXPECT_EQ(r.status, 0);
}

TEST(PageRuns, AMissingLibraryModuleIsReportedWithItsEscapedPath) {
  PageSite site("cgi&bin");
  std::filesystem::remove(site.library_path());
  site.page_module({testmod::printing_proc("PAGE", "never")});
  Response r = site.get();
  std::string escaped = site.program() + ".orb";
  escaped.replace(escaped.find('&'), 1, "&amp;");
  EXPECT_EQ(r.body(), "<br>\n<br>\nZEP Error : Error Loading Module: " + escaped + " <br>\n");
  EXPECT_EQ(r.http_status(), 500);
  EXPECT_EQ(r.status, 0);
}

TEST(PageRuns, APageCompiledIntoSomethingThatIsNoModuleIsAnErrorBlock) {
  PageSite site;
  site.library({exit_routine()});
  // The fake compiler writes a few bytes that are no module.
  Response r = site.get();
  EXPECT_EQ(site.compiler_runs().size(), 1u);
  EXPECT_NE(r.body().find("** ERROR R0086: error on read of .ORB file: " + site.module(site.page()) + "<br>"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.http_status(), 500);
  EXPECT_EQ(r.status, 0);
}

// A run that ends in error answers 500 while its header has not gone out;
// once the page has written, the header has gone with the status 200.
TEST(PageRuns, AnErrorBeforeTheFirstByteAnswers500) {
  struct Case {
    const char* what;
    const char* before;  // written before the end
    const char* call;    // the routine that ends the page, or none
    int status;
  } cases[] = {
      {"an error first", "", "NOSUCH", 500},
      {"an error after output", "x", "NOSUCH", 200},
      {"QUIT", "", "CMD_QUIT", 200},
      {"a normal end", "", nullptr, 200},
  };
  for (const Case& c : cases) {
    PageSite site;
    site.library({exit_routine()});
    Assembler a("PAGE");
    if (*c.before) testmod::emit_print(a, c.before);
    if (c.call != nullptr && std::string(c.call) == "CMD_QUIT") testmod::emit_call(a, c.call);
    else if (c.call != nullptr) testmod::emit_do(a, c.call);
    a.op(VmOpcode::RET);
    site.page_module({testmod::proc(a)});
    Response r = site.get();
    EXPECT_EQ(r.http_status(), c.status) << c.what << "\n" << r.out;
    EXPECT_EQ(r.status, 0) << c.what;
  }
}

TEST(PageRuns, TheDataDirectoryIsTheDefaultOfTheRun) {
  PageSite site;
  site.library({exit_routine()});
  Assembler a("PAGE");
  testmod::emit_set_alternate(a, "trail");
  a.op(VmOpcode::RET);
  site.page_module({testmod::proc(a)});
  Response r = site.get();
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(file_exists(site.zep() + "/data/TRAIL.TXT")) << r.out;
}

}  // namespace
