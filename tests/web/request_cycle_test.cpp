// The request cycle run as the real program: configuration, fatal pages, trace
// lines, the one header, crashes and a client that goes away.
#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <thread>

#include "server_site.h"

namespace {

std::string fatal_page(const std::string& line) { return error_fragment("FATAL ERROR " + line); }

std::vector<std::string> traced(std::vector<std::string> texts) {
  for (std::string& t : texts) t = "<127.0.0.1> : " + t;
  return texts;
}

TEST(ConfigurationFile, MissingOrWithoutZepDirIsFatalSixAndLogsNothing) {
  ServerSite site;
  site.remove_config();
  Response r = site.run(site.get_request(""));
  EXPECT_EQ(r.body(), fatal_page("F006 : Loading CFG File Open Error: " + site.program() + ".cfg"));
  EXPECT_EQ(r.status, 255);

  for (const char* text : {"Log=On\r\n", "ZEPDir=\r\nLog=On\r\n", "ZEPDir=   \nLog=On\n"}) {
    site.config(text);
    r = site.run(site.get_request(""));
    EXPECT_EQ(r.body(), fatal_page("F006 : Loading CFG File ZEPDir not defined")) << text;
    EXPECT_EQ(r.status, 255);
  }

  site.config("ZEPDir=" + site.zep() + "\r\nLog=On\r\nno equals sign here\r\n");
  r = site.run(site.get_request(""));
  EXPECT_EQ(r.body(), fatal_page("F006 : Loading CFG File '=' missing: " + site.program() + ".cfg"));
  EXPECT_FALSE(file_exists(site.log_file()));
}

TEST(ConfigurationFile, PathInTheFatalPageIsEscaped) {
  ServerSite site("a&b<\"c\">");
  site.remove_config();
  Response r = site.run(site.get_request(""));
  std::string escaped = site.file("a&amp;b&lt;&quot;c&quot;&gt;") + "/zepserver.cfg";
  EXPECT_EQ(r.body(), fatal_page("F006 : Loading CFG File Open Error: " + escaped));
}

TEST(ConfigurationFile, LiesBesideTheProgram) {
  // A bare program name: the program finds its own path in the system.
  ServerSite site;
  site.page_module({testmod::printing_proc("PAGE", "page ran")});
  RunOptions bare;
  bare.argv0 = "zepserver";
  Response r = site.run(site.get_request(""), bare);
  EXPECT_EQ(r.body(), "page ran");
  // A path from the directory it starts in: the program's files are still
  // found once it has moved to the data directory.
  RunOptions relative;
  relative.argv0 = "./zepserver";
  relative.directory = site.file("");
  EXPECT_EQ(site.run(site.get_request(""), relative).body(), "page ran");

  // A final ".exe" in any case is replaced; any other extension is kept.
  // The library module follows the same rule.
  ServerSite exe("", "zepserver.EXE");
  exe.config("ZEPDir=" + exe.zep() + "\n");
  exe.page_module({testmod::printing_proc("PAGE", "page ran")});
  EXPECT_EQ(exe.library_path(), exe.file("zepserver.orb"));
  EXPECT_EQ(exe.run(exe.get_request("")).body(), "page ran");
  ServerSite other("", "zepserver.real");
  other.config("ZEPDir=" + other.zep() + "\n", "zepserver.real.cfg");
  other.page_module({testmod::printing_proc("PAGE", "page ran")});
  EXPECT_EQ(other.library_path(), other.file("zepserver.real.orb"));
  EXPECT_EQ(other.run(other.get_request("")).body(), "page ran");
}

// The page that DirectoriesAndTheCompiler serves: it writes a line and opens
// the ALTERNATE file TRAIL, which lies in the run's default directory.
testmod::Proc trail_page() {
  vmtest::Assembler a("PAGE");
  testmod::emit_print(a, "page ran");
  testmod::emit_set_alternate(a, "trail");
  a.op(VmOpcode::RET);
  return testmod::proc(a);
}

TEST(ConfigurationFile, DirectoriesAndTheCompiler) {
  ServerSite site;
  write_file(site.page(), site.copying(site.prepared_module("trail", {trail_page()})));
  site.config("ZEPDir=" + site.zep() + "\nLogDir=\nCache=On\nLog=On\n");
  EXPECT_EQ(site.run(site.get_request("")).body(), "page ran");
  EXPECT_EQ(site.log_lines().size(), 4u);
  EXPECT_TRUE(file_exists(site.module(site.page())));
  EXPECT_TRUE(file_exists(site.zep() + "/data/TRAIL.TXT"));
  ASSERT_EQ(site.compiler_runs().size(), 1u);
  EXPECT_EQ(site.compiler_runs()[0].find("[" + site.zep() + "/bin/zeporb][" + site.page() + "]"), 0u);

  std::string other = site.file("other");
  for (const char* sub : {"/logs", "/pages", "/files"}) std::filesystem::create_directories(other + sub);
  site.config("ZEPDir=" + site.zep() + "/\nLogDir=" + other + "/logs\nCacheDir=" + other + "/pages\nDataDir=" +
              other + "/files\nLog=On\n");
  EXPECT_EQ(site.run(site.get_request("")).body(), "page ran");
  EXPECT_TRUE(file_exists(other + "/pages" + site.page().substr(0, site.page().size() - 4) + ".orbsp"));
  EXPECT_TRUE(file_exists(other + "/files/TRAIL.TXT"));
  ASSERT_EQ(site.compiler_runs().size(), 2u);
  EXPECT_EQ(site.compiler_runs()[1].find("[" + site.zep() + "/bin/zeporb][" + site.page() + "]"), 0u);
  EXPECT_FALSE(read_file(other + "/logs/zepserver.log").empty());
  EXPECT_EQ(site.log_lines().size(), 4u) << "the default log saw nothing of the second request";
}

TEST(ConfigurationFile, TheMemoryKeySizesTheRun) {
  ServerSite site;
  site.use_real_compiler();
  // Forty texts of 40 KB each: more than 1500 KB hold, well within 4000 KB.
  std::string page = "<%\nx := \"0123456789\"\nFOR i = 1 TO 12\n   x := x + x\nNEXT\n";
  for (int i = 1; i <= 40; ++i) page += "a" + std::to_string(i) + " := x + \"" + std::to_string(i) + "\"\n";
  page += "?? \"stored\"\n%>\n";
  site.write_page("page.zep", page);
  site.config("ZEPDir=" + site.zep() + "\nMemory=1500\n");
  Response r = site.run(site.get_request(""));
  EXPECT_NE(r.body().find("** ERROR R0097: insufficient memory<br>"), std::string::npos) << r.out;
  EXPECT_EQ(r.status, 0);
  site.config("ZEPDir=" + site.zep() + "\nMemory=4000\n");
  r = site.run(site.get_request(""));
  EXPECT_EQ(r.body(), "stored\n");
}

// A page that writes a line, makes the file STARTED.TXT in the data
// directory once it runs and loops until something ends the process.
const char kLoopingPage[] = "<%\n?? \"looping\"\nSET ALTERNATE TO started\nDO WHILE .T.\nENDDO\n%>\n";

TEST(ConfigurationFile, ThePageRunsInTheDataDirectoryUntilTheTimeOut) {
  ServerSite site;
  site.use_real_compiler();
  std::string data = site.file("files");
  std::filesystem::create_directories(data);
  site.config("ZEPDir=" + site.zep() + "\nDataDir=" + data + "\nTimeout=0\nLog=On\n");
  site.write_page("page.zep", kLoopingPage);
  auto start = std::chrono::steady_clock::now();
  Running running = site.start(site.get_request(""));
  EXPECT_TRUE(ServerSite::wait_for_cwd(running, std::filesystem::canonical(data).string()));
  Response r = site.finish(running);
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(r.body().substr(0, 7), "looping") << r.out;
  EXPECT_NE(r.body().find("** ERROR R0095: "), std::string::npos) << r.out;
  EXPECT_NE(r.body().find("Session Timed Out<br>"), std::string::npos) << r.out;
  EXPECT_EQ(r.status, 0);
  // The smallest time-out is five seconds.
  EXPECT_GE(took, std::chrono::milliseconds(4500));
  EXPECT_LT(took, std::chrono::seconds(20));
}

TEST(TraceLines, WrittenWithLogOnOnly) {
  ServerSite site;
  site.printing_page("page ran");
  Response r = site.run(site.get_request(""));
  EXPECT_EQ(r.status, 0);
  // The first request finds no module and builds it.
  EXPECT_EQ(site.log_lines(), traced({"Initiating Session...", "Loading Page... : " + site.page(), "Updating Cache...",
                                      "End of Session."}));

  site.clear_log();
  Env env = site.get_request("");
  env.push_back({"REMOTE_ADDR", "10.1.2.3"});
  site.run(env);
  EXPECT_EQ(site.log_lines(), std::vector<std::string>({"<10.1.2.3> : Initiating Session...",
                                                        "<10.1.2.3> : Loading Page... : " + site.page(),
                                                        "<10.1.2.3> : End of Session."}));

  for (const char* log : {"Log=Off\n", "Log=1\n", "Log=yes\n", ""}) {
    site.clear_log();
    site.config("ZEPDir=" + site.zep() + "\n" + log);
    EXPECT_EQ(site.run(site.get_request("")).status, 0);
    EXPECT_FALSE(file_exists(site.log_file())) << log;
  }
  site.config("ZEPDir=" + site.zep() + "\nLog=oN\n");
  site.run(site.get_request(""));
  EXPECT_EQ(site.log_lines().size(), 3u);
}

TEST(TraceLines, ControlBytesOfTheTagCannotForgeALine) {
  ServerSite site;
  site.printing_page("page ran");
  Env env = site.get_request("");
  env.push_back({"REMOTE_ADDR", "1.2.3.4\r\n[01.01.2000 00:00:00.000] : x"});
  site.run(env);
  std::vector<std::string> lines = site.log_lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "<1.2.3.4??[01.01.2000 00:00:00.000] : x> : Initiating Session...");
}

TEST(Header, SentOnceAndFirst) {
  ServerSite site;
  site.page_module({testmod::printing_proc("PAGE", "<p>one</p>")});
  Response r = site.run(site.get_request(""));
  EXPECT_EQ(r.out, std::string(kHeader) + "<p>one</p>");

  ServerSite silent;
  vmtest::Assembler nothing("PAGE");
  nothing.op(VmOpcode::RET);
  silent.page_module({testmod::proc(nothing)});
  r = silent.run(silent.get_request(""));
  EXPECT_EQ(r.out, kHeader);
  EXPECT_EQ(r.status, 0);

  // A request that cannot be read ends by returning from the main line,
  // with no flush of its own: every byte still arrives.
  r = site.run(site.get_request("a"));
  EXPECT_EQ(r.out, status_header(400) + error_fragment("Error R0101 : Invalid Query String"));
  EXPECT_EQ(r.status, 255);
}

// The page's code-page-860 text goes out as UTF-8, also where a write is
// larger than the response's buffer and where a character's bytes meet the
// buffer's end; markup passes unchanged.
TEST(Output, TheBodyGoesOutInUtf8) {
  std::string page, shown;
  for (int i = 0; i < 250; ++i) {
    page += "<b>a\x87\x84o\xDA</b>";
    shown += "<b>a\xC3\xA7\xC3\xA3o\xE2\x94\x8C</b>";
  }
  ServerSite site;
  vmtest::Assembler a("PAGE");
  testmod::emit_print(a, "x\x80");
  for (int i = 0; i < 4; ++i) testmod::emit_print(a, page);
  testmod::emit_print(a, std::string(300, '\x9E'));
  a.op(VmOpcode::RET);
  site.page_module({testmod::proc(a)});
  std::string pesetas;
  for (int i = 0; i < 300; ++i) pesetas += "\xE2\x82\xA7";
  Response r = site.run(site.get_request(""));
  EXPECT_EQ(r.out, kHeader + ("x\xC3\x87" + shown + shown + shown + shown + pesetas));
}

TEST(Header, ComesBeforeTheTroubleOfALogThatCannotBeWritten) {
  ServerSite site;
  site.printing_page("page ran");
  site.config("ZEPDir=" + site.zep() + "\nLogDir=" + site.file("missing") + "\nLog=On\n");
  Response r = site.run(site.get_request(""));
  std::string panic = "### ZEP INTERNAL ERROR: Could not open LogFile";
  // Four trace lines: the first request builds the page's module.
  EXPECT_EQ(r.out, kHeader + panic + panic + panic + "page ran" + panic);

  r = site.run(site.get_request("a=1"));
  EXPECT_EQ(r.out, kHeader + panic + panic + "page ran" + panic);
}

TEST(Output, AClientThatClosedItsEndDoesNotEndTheProcess) {
  ServerSite site;
  // Far more than a pipe holds.
  vmtest::Assembler a("PAGE");
  for (int i = 0; i < 100; ++i) testmod::emit_print(a, std::string(1000, 'x'));
  a.op(VmOpcode::RET);
  write_file(site.page(), site.copying(site.prepared_module("big", {testmod::proc(a)})));
  RunOptions closed;
  closed.closedOutput = true;
  Response r = site.run(site.get_request("a=" + std::string(100000, 'x')), closed);
  EXPECT_EQ(r.status, 0);
  ASSERT_EQ(site.log_lines().size(), 4u);
  EXPECT_EQ(site.log_lines()[3], "<127.0.0.1> : End of Session.");
}

TEST(Crash, SignalsGiveTheFatalEightPage) {
  ServerSite site;
  site.use_real_compiler();
  site.write_page("page.zep", kLoopingPage);
  std::string started = site.zep() + "/data/STARTED.TXT";
  bool first = true;
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) {
    site.clear_log();
    std::filesystem::remove(started);
    Running running = site.start(site.get_request(""));
    // Once the file is there the page is looping.
    ASSERT_TRUE(ServerSite::wait_for_file(started)) << sig;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kill(running.pid, sig);
    Response r = site.finish(running);
    EXPECT_EQ(r.body(), "looping" + fatal_page("F008 : [Internal] Unhandled Exception ")) << sig;
    EXPECT_EQ(r.status, 255) << sig;
    std::vector<std::string> want = {"Initiating Session...", "Loading Page... : " + site.page()};
    if (first) want.push_back("Updating Cache...");
    want.push_back("FATAL Error: [Internal] Unhandled Exception ");
    want.push_back("Session Aborted.");
    EXPECT_EQ(site.log_lines(), traced(want)) << sig;
    first = false;
  }
}

TEST(Crash, AnEscapingExceptionGivesTheFatalEightPage) {
  ServerSite site;
  site.use_real_compiler();
  site.write_page("page.zep", kLoopingPage);
  // The address space the program has once its page runs, which is more
  // than it has when it reads the request.
  Running probe = site.start(site.get_request(""));
  ASSERT_TRUE(ServerSite::wait_for_file(site.zep() + "/data/STARTED.TXT"));
  size_t running = ServerSite::address_space(probe);
  kill(probe.pid, SIGKILL);
  site.finish(probe);
  ASSERT_GT(running, 0u);

  // The body of a POST at the limit cannot be had: the allocation throws.
  site.clear_log();
  RunOptions tight;
  tight.addressSpace = running + (size_t(4) << 20);
  Env env = {{"REQUEST_METHOD", "POST"}, {"CONTENT_LENGTH", "16777216"}, {"PATH_TRANSLATED", site.page()},
             {"PATH_INFO", "/page.zep"}, {"REMOTE_ADDR", "127.0.0.1"}};
  Response r = site.run(env, tight);
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.out, status_header(500) + fatal_page("F008 : [Internal] Unhandled Exception "));
  EXPECT_EQ(site.log_lines(), traced({"Initiating Session...", "Loading Page... : " + site.page(),
                                      "FATAL Error: [Internal] Unhandled Exception ", "Session Aborted."}));
}

TEST(PagePreparation, FailuresAreFatalFiveWithEscapedTexts) {
  ServerSite site;
  std::string page = site.write_page("x<y>.htm", "not a page");
  Env env = {{"REQUEST_METHOD", "GET"}, {"PATH_TRANSLATED", page}, {"PATH_INFO", "/x<y>.htm"}};
  Response r = site.run(env);
  std::string operand = "/x&lt;y&gt;.htm (Could not locate file)";
  EXPECT_EQ(r.body(), fatal_page("F005 : Processing Page " + operand));
  EXPECT_EQ(r.http_status(), 404);
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(site.log_lines(), traced({"Initiating Session...", "Loading Page... : " + page,
                                      "FATAL Error: Processing Page " + operand, "Session Aborted."}));

  // A compiler's messages keep their line breaks and blank runs.
  env = site.get_request("");
  write_file(site.page() + ".listing", "list.zep(3) : error: \"}\"  <b>\n");
  r = site.run(env);
  EXPECT_EQ(r.body(),
            fatal_page("F005 : Processing Page /page.zep:list.zep(3) : error: &quot;}&quot; &nbsp;&lt;b&gt;<br>"));
  EXPECT_EQ(r.http_status(), 500);

  // A file where the module's directory belongs.
  env[2].second = site.write_page("c&d/page.zep", "page");
  write_file(site.zep() + "/cache" + site.page("c&d"), "");
  r = site.run(env);
  EXPECT_EQ(r.body(), fatal_page("F005 : Processing Page /page.zep (Cannot Create Directory: " + site.zep() +
                                 "/cache" + site.page("c&amp;d") + ")"));
}

TEST(PagePreparation, ThePageAsTheWebServerNamesIt) {
  ServerSite site;
  // Paths are used as they come: no separator is turned round, none is cut.
  std::string longDir;
  for (int i = 0; i < 4; ++i) longDir += "/" + std::string(100, char('d' + i));
  std::string source = site.write_page(longDir.substr(1) + "/Shop/List.Zep", "");
  site.printing_page("LIST ran", "LIST", source);
  std::string longPath = site.page(longDir.substr(1)) + "/Shop\\List.Zep";
  Env env = {{"REQUEST_METHOD", "GET"}, {"PATH_TRANSLATED", longPath}, {"PATH_INFO", "/x"}};
  EXPECT_EQ(site.run(env).body(), "LIST ran");
  EXPECT_TRUE(file_exists(site.zep() + "/cache" + site.page(longDir.substr(1)) + "/Shop/List.orbsp"));

  // lighttpd without extra path: the script itself when it is a page.
  std::string order = site.write_page("shop/order.ZEP", "");
  site.printing_page("ORDER ran", "ORDER", order);
  env = {{"REQUEST_METHOD", "GET"}, {"PATH_TRANSLATED", ""}, {"SCRIPT_FILENAME", order}, {"SCRIPT_NAME", "/shop/order.ZEP"}};
  EXPECT_EQ(site.run(env).body(), "ORDER ran");
  EXPECT_TRUE(file_exists(site.module(order)));

  env = {{"REQUEST_METHOD", "GET"},
         {"SCRIPT_FILENAME", "/usr/lib/cgi-bin/zepserver"},
         {"SCRIPT_NAME", "/cgi-bin/zepserver"}};
  EXPECT_EQ(site.run(env).body(), fatal_page("F005 : Processing Page /cgi-bin/zepserver (Could not locate file)"));

  // lighttpd with extra path: PATH_TRANSLATED is the document root plus the
  // extra path, which the server's access rules never saw. The script runs.
  std::string hidden = site.write_page("private/hidden.zep", "");
  site.printing_page("HIDDEN ran", "HIDDEN", hidden);
  env = {{"REQUEST_METHOD", "GET"},     {"SCRIPT_FILENAME", order},        {"SCRIPT_NAME", "/shop/order.ZEP"},
         {"PATH_TRANSLATED", hidden},   {"PATH_INFO", "/private/hidden.zep"}};
  EXPECT_EQ(site.run(env).body(), "ORDER ran");
  // A script that is neither a page nor this program names no page.
  env[1].second = site.write_page("notes.txt", "");
  EXPECT_EQ(site.run(env).body(), fatal_page("F005 : Processing Page /shop/order.ZEP (Could not locate file)"));
  // Apache's Action: the script is the handler program, the page comes in PATH_TRANSLATED.
  env[1].second = site.program();
  EXPECT_EQ(site.run(env).body(), "HIDDEN ran");
}

TEST(PagePreparation, EntryNameIsTheBaseNameUpToItsFirstDot) {
  ServerSite site;
  const std::pair<std::string, std::string> cases[] = {
      {"a.b.zep", "A"},
      {"order.zep", "ORDER"},
      {"v1.2/Report.zep", "REPORT"},
      {"ma\x87\xa0.zep", "MA\x80\x86"},  // code page 860: c cedilla, a acute
  };
  // The page's output goes out in UTF-8.
  const std::map<std::string, std::string> shown = {{"MA\x80\x86", "MA\xC3\x87\xC3\x81"}};
  for (const auto& [page, entry] : cases) {
    // The module holds only a routine of the expected name.
    std::string source = site.write_page(page, "page");
    site.page_module({testmod::printing_proc(entry, "ran " + entry)}, source);
    Env env = {{"REQUEST_METHOD", "GET"}, {"PATH_TRANSLATED", source}, {"PATH_INFO", "/p"}};
    EXPECT_EQ(site.run(env).body(), "ran " + (shown.count(entry) ? shown.at(entry) : entry)) << page;
  }
}

}  // namespace
