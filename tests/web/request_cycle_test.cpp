// The request cycle run as the real program: configuration, fatal pages, trace
// lines, the one header, crashes and a client that goes away.
#include <gtest/gtest.h>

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
  RunOptions bare;
  bare.argv0 = "zepserver";
  Response r = site.run(site.get_request(""), bare);
  EXPECT_EQ(reported(r.body(), "entry"), "PAGE") << r.out;

  // A final ".exe" in any case is replaced; any other extension is kept.
  ServerSite exe("", "zepserver.EXE");
  exe.config("ZEPDir=" + exe.zep() + "\n");
  EXPECT_EQ(reported(exe.run(exe.get_request("")).body(), "entry"), "PAGE");
  ServerSite other("", "zepserver.real");
  other.config("ZEPDir=" + other.zep() + "\n", "zepserver.real.cfg");
  EXPECT_EQ(reported(other.run(other.get_request("")).body(), "entry"), "PAGE");
}

TEST(ConfigurationFile, KeysDefaultsAndLimits) {
  struct Case {
    std::string lines;
    std::string memory;
    std::string timeout;
  };
  const Case cases[] = {
      {"", "1500", "300"},
      {"Memory=100\nTimeout=-5\n", "1500", "300"},
      {"Memory=20000\nTimeout=0\n", "10000", "5"},
      {"Memory=4096\nTimeout=9999\n", "4096", "3600"},
      {"Memory=\nTimeout=\n", "1500", "300"},
      {"memory=1500\ntimeout=3600\n", "1500", "3600"},
      {"Memory=10000\nTimeout=60s\n", "10000", "60"},
      {"Memory=abc\nTimeout=abc\n", "1500", "5"},
  };
  ServerSite site;
  for (const Case& c : cases) {
    site.config("ZEPDir=" + site.zep() + "\n" + c.lines);
    std::string body = site.run(site.get_request("")).body();
    EXPECT_EQ(reported(body, "memory"), c.memory) << c.lines;
    EXPECT_EQ(reported(body, "timeout"), c.timeout) << c.lines;
  }
}

TEST(ConfigurationFile, DirectoriesAndTheCompiler) {
  ServerSite site;
  site.config("ZEPDir=" + site.zep() + "\nLogDir=\nCache=On\n");
  std::string body = site.run(site.get_request("")).body();
  EXPECT_EQ(reported(body, "log"), site.zep() + "/log/zepserver.log");
  EXPECT_EQ(reported(body, "module"), site.module(site.page()));
  EXPECT_EQ(reported(body, "data"), site.zep() + "/data");
  EXPECT_EQ(reported(body, "cwd"), site.zep() + "/data");
  ASSERT_EQ(site.compiler_runs().size(), 1u);
  EXPECT_EQ(site.compiler_runs()[0].find("[" + site.zep() + "/bin/zeporb][" + site.page() + "]"), 0u);

  std::string other = site.file("other");
  for (const char* sub : {"/logs", "/pages", "/files"}) std::filesystem::create_directories(other + sub);
  site.config("ZEPDir=" + site.zep() + "/\nLogDir=" + other + "/logs\nCacheDir=" + other + "/pages\nDataDir=" +
              other + "/files\nLog=On\n");
  body = site.run(site.get_request("")).body();
  EXPECT_EQ(reported(body, "log"), other + "/logs/zepserver.log");
  EXPECT_EQ(reported(body, "module"), other + "/pages" + site.page().substr(0, site.page().size() - 4) + ".orbsp");
  EXPECT_EQ(reported(body, "data"), other + "/files");
  EXPECT_EQ(reported(body, "cwd"), other + "/files");
  ASSERT_EQ(site.compiler_runs().size(), 2u);
  EXPECT_EQ(site.compiler_runs()[1].find("[" + site.zep() + "/bin/zeporb][" + site.page() + "]"), 0u);
  EXPECT_FALSE(read_file(other + "/logs/zepserver.log").empty());
}

TEST(TraceLines, WrittenWithLogOnOnly) {
  ServerSite site;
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
  Env env = site.get_request("");
  env.push_back({"REMOTE_ADDR", "1.2.3.4\r\n[01.01.2000 00:00:00.000] : x"});
  site.run(env);
  std::vector<std::string> lines = site.log_lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "<1.2.3.4??[01.01.2000 00:00:00.000] : x> : Initiating Session...");
}

TEST(Header, SentOnceAndFirst) {
  ServerSite site;
  Response r = site.run(site.get_request(""));
  // The stand-in run writes its report line by line.
  EXPECT_EQ(reported(r.body(), "entry"), "PAGE");
  EXPECT_EQ(r.out.find(kHeader), 0u);
  EXPECT_EQ(r.out.find("Content-Type", 1), std::string::npos);

  Response silent = site.run(site.get_request("standin=silent"));
  EXPECT_EQ(silent.out, kHeader);
  EXPECT_EQ(silent.status, 0);

  // A process that ends without a flush still delivers every byte.
  Response unflushed = site.run(site.get_request("standin=unflushed"));
  EXPECT_EQ(unflushed.out, std::string(kHeader) + "last line\n");
  EXPECT_EQ(unflushed.status, 0);
}

TEST(Header, ComesBeforeTheTroubleOfALogThatCannotBeWritten) {
  ServerSite site;
  site.config("ZEPDir=" + site.zep() + "\nLogDir=" + site.file("missing") + "\nLog=On\n");
  Response r = site.run(site.get_request("standin=silent"));
  std::string panic = "### ZEP INTERNAL ERROR: Could not open LogFile";
  // Four trace lines: the first request builds the page's module.
  EXPECT_EQ(r.out, kHeader + panic + panic + panic + panic);

  r = site.run(site.get_request("a=1"));
  ASSERT_EQ(r.out.find(std::string(kHeader) + panic + panic + "count=3\n"), 0u) << r.out;
  std::string end = "fields=1\nA=1\n" + panic;
  EXPECT_EQ(r.out.substr(r.out.size() - end.size()), end);
}

TEST(Output, AClientThatClosedItsEndDoesNotEndTheProcess) {
  ServerSite site;
  RunOptions closed;
  closed.closedOutput = true;
  std::string big(100000, 'x');
  Response r = site.run(site.get_request("a=" + big), closed);
  EXPECT_EQ(r.status, 0);
  ASSERT_EQ(site.log_lines().size(), 4u);
  EXPECT_EQ(site.log_lines()[3], "<127.0.0.1> : End of Session.");
}

TEST(Crash, SignalsAndExceptionsGiveTheFatalEightPage) {
  ServerSite site;
  site.run(site.get_request(""));
  for (const char* how : {"segv", "bus", "fpe", "ill", "throw"}) {
    site.clear_log();
    Response r = site.run(site.get_request(std::string("standin=") + how));
    EXPECT_EQ(r.body(), "before crash\n" + fatal_page("F008 : [Internal] Unhandled Exception ")) << how;
    EXPECT_EQ(r.status, 255) << how;
    EXPECT_EQ(site.log_lines(),
              traced({"Initiating Session...", "Loading Page... : " + site.page(),
                      "FATAL Error: [Internal] Unhandled Exception ", "Session Aborted."}))
        << how;
  }
}

TEST(PagePreparation, FailuresAreFatalFiveWithEscapedTexts) {
  ServerSite site;
  std::string page = site.write_page("x<y>.htm", "not a page");
  Env env = {{"REQUEST_METHOD", "GET"}, {"PATH_TRANSLATED", page}, {"PATH_INFO", "/x<y>.htm"}};
  Response r = site.run(env);
  std::string operand = "/x&lt;y&gt;.htm (Could not locate file)";
  EXPECT_EQ(r.body(), fatal_page("F005 : Processing Page " + operand));
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(site.log_lines(), traced({"Initiating Session...", "Loading Page... : " + page,
                                      "FATAL Error: Processing Page " + operand, "Session Aborted."}));

  // A compiler's messages keep their line breaks and blank runs.
  env = site.get_request("");
  write_file(site.page() + ".listing", "list.zep(3) : error: \"}\"  <b>\n");
  r = site.run(env);
  EXPECT_EQ(r.body(),
            fatal_page("F005 : Processing Page /page.zep:list.zep(3) : error: &quot;}&quot; &nbsp;&lt;b&gt;<br>"));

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
  site.write_page(longDir.substr(1) + "/Shop/List.Zep", "page");
  std::string longPath = site.page(longDir.substr(1)) + "/Shop\\List.Zep";
  Env env = {{"REQUEST_METHOD", "GET"}, {"PATH_TRANSLATED", longPath}, {"PATH_INFO", "/x"}};
  std::string body = site.run(env).body();
  EXPECT_EQ(reported(body, "module"), site.zep() + "/cache" + site.page(longDir.substr(1)) + "/Shop\\List.orbsp");
  EXPECT_EQ(reported(body, "entry"), "LIST");
  EXPECT_EQ(reported(body, "module_bytes").substr(0, 7), "module:");

  // lighttpd without extra path: the script itself when it is a page.
  std::string order = site.write_page("shop/order.ZEP", "page");
  env = {{"REQUEST_METHOD", "GET"}, {"PATH_TRANSLATED", ""}, {"SCRIPT_FILENAME", order}, {"SCRIPT_NAME", "/shop/order.ZEP"}};
  body = site.run(env).body();
  EXPECT_EQ(reported(body, "module"), site.module(order));
  EXPECT_EQ(reported(body, "entry"), "ORDER");

  env = {{"REQUEST_METHOD", "GET"},
         {"SCRIPT_FILENAME", "/usr/lib/cgi-bin/zepserver"},
         {"SCRIPT_NAME", "/cgi-bin/zepserver"}};
  EXPECT_EQ(site.run(env).body(), fatal_page("F005 : Processing Page /cgi-bin/zepserver (Could not locate file)"));
}

TEST(PagePreparation, EntryNameIsTheBaseNameUpToItsFirstDot) {
  ServerSite site;
  const std::pair<std::string, std::string> cases[] = {
      {"a.b.zep", "A"},
      {"order.zep", "ORDER"},
      {"v1.2/Report.zep", "REPORT"},
      {"ma\x87\xa0.zep", "MA\x80\x86"},  // code page 860: c cedilla, a acute
  };
  for (const auto& [page, entry] : cases) {
    Env env = {{"REQUEST_METHOD", "GET"}, {"PATH_TRANSLATED", site.write_page(page, "page")}, {"PATH_INFO", "/p"}};
    EXPECT_EQ(reported(site.run(env).body(), "entry"), entry) << page;
  }
}

}  // namespace
