// The page cache through the real zepserver and the fake compiler: rebuilds
// seen in the log, the module's directories, the compiler's arguments,
// failures as fatal error 5, the time-out, and many requests for one stale
// page. Where a page must run, the fake compiler copies a prepared module.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "server_site.h"

namespace {

std::string fatal_page(const std::string& line) { return error_fragment("FATAL ERROR " + line); }

bool rebuilt(const ServerSite& site) {
  std::vector<std::string> lines = site.log_lines();
  return std::find(lines.begin(), lines.end(), "<127.0.0.1> : Updating Cache...") != lines.end();
}

TEST(PageRequests, RebuiltExactlyWhenTheTimesDiffer) {
  ServerSite site;
  site.printing_page("page ran");
  std::string source = site.page();
  std::string module = site.module(source);
  int64_t t = 1600000000;
  touch_time(source, t);
  struct Step {
    const char* what;
    std::string touched;  // empty: nothing changes
    int64_t time;
    bool rebuilt;
  };
  const Step steps[] = {
      {"no module yet", "", 0, true},
      {"nothing changed", "", 0, false},
      {"source one second newer", source, t + 1, true},
      {"nothing changed since", "", 0, false},
      {"source one second older", source, t, true},
      {"module one second newer", module, t + 1, true},
      {"module one second older", module, t - 1, true},
      {"current again", "", 0, false},
  };
  for (const Step& s : steps) {
    if (!s.touched.empty()) touch_time(s.touched, s.time);
    site.clear_log();
    Response r = site.run(site.get_request(""));
    EXPECT_EQ(r.status, 0) << s.what;
    EXPECT_EQ(rebuilt(site), s.rebuilt) << s.what;
    EXPECT_EQ(file_mtime(module), file_mtime(source)) << s.what;
    EXPECT_EQ(r.body(), "page ran") << s.what;
  }
}

TEST(PageRequests, TheModuleDirectoriesAreMadeAndNothingElseIsLeft) {
  ServerSite site;
  std::string source = site.write_page("shop/orders/list.zep", "");
  site.printing_page("list ran", "LIST", source);
  Env env = {{"REQUEST_METHOD", "GET"}, {"PATH_TRANSLATED", source}, {"PATH_INFO", "/shop/orders/list.zep"}};
  Response r = site.run(env);
  EXPECT_EQ(r.status, 0) << r.out;
  std::string dir = site.zep() + "/cache" + site.page("shop/orders");
  EXPECT_TRUE(std::filesystem::is_directory(dir));
  EXPECT_EQ(r.body(), "list ran");
  EXPECT_TRUE(file_exists(dir + "/list.orbsp"));
  EXPECT_FALSE(file_exists(dir + "/list.out"));
  EXPECT_TRUE(leftover_entries(dir).empty());
}

TEST(PageRequests, TheCompilerWritesIntoAPrivateDirectoryBesideTheModule) {
  ServerSite site;
  site.run(site.get_request(""));
  ASSERT_EQ(site.compiler_runs().size(), 1u);
  std::string dir = site.zep() + "/cache" + site.file("www");
  std::regex run("\\[" + site.compiler() + "\\]\\[" + site.page() + "\\]\\[-o(" + dir +
                 "/\\.page\\.orbsp\\.[A-Za-z0-9]{6})\\]\\[(.*)\\]");
  // The match points into the line, so the line is held while the match is read.
  const std::string line = site.compiler_runs()[0];
  std::smatch m;
  ASSERT_TRUE(std::regex_match(line, m, run)) << line;
  EXPECT_EQ(m[2].str(), m[1].str() + "/page.out");
  EXPECT_FALSE(file_exists(m[1].str()));
  EXPECT_TRUE(file_exists(dir + "/page.lock"));
  // The emptied directory is kept for the next rebuild, which gives it a
  // new unique name before the compiler writes into it.
  std::string spare = dir + "/.page.orbsp.spare";
  EXPECT_TRUE(std::filesystem::is_directory(spare));
  touch_time(site.page(), 1600000000);
  site.run(site.get_request(""));
  ASSERT_EQ(site.compiler_runs().size(), 2u);
  const std::string again = site.compiler_runs()[1];
  std::smatch n;
  ASSERT_TRUE(std::regex_match(again, n, run)) << again;
  EXPECT_NE(n[1].str(), m[1].str());
  EXPECT_FALSE(file_exists(n[1].str()));
  EXPECT_TRUE(std::filesystem::is_directory(spare));
  EXPECT_EQ(dot_entries(dir), std::vector<std::string>{".page.orbsp.spare"});
}

TEST(PageRequests, NothingTheCompilerPrintsReachesTheResponse) {
  ServerSite site;
  site.printing_page("page ran", "PAGE", "", "fake:chatter");
  Response r = site.run(site.get_request(""));
  EXPECT_EQ(r.out, std::string(kHeader) + "page ran");
}

TEST(PageRequests, FailuresAreFatalFiveWithEscapedTexts) {
  struct Case {
    const char* what;
    std::string source;  // the page's text; empty: no page
    std::string listing; // what the compiler writes after the marker
    std::string operand;
  };
  std::string missing = std::string("Module ZEPOrb did not execute properly") + std::strerror(ENOENT);
  const Case cases[] = {
      {"compiler missing", "page", "", ":Could not locate or access module ZEPOrb"},
      {"compiler not executable", "page", "", ":Could not execute module ZEPOrb"},
      {"compiler killed by a signal", "fake:crash", "", ":Error running module ZEPOrb"},
      {"no marker", "fake:no-marker", "", ":Error running module ZEPOrb"},
      {"no listing", "fake:no-listing", "", ":" + missing},
      {"messages", "page", "p<a>.zep(2) : error: \"x\" & y\r\np<a>.zep(3) : warning\r\n",
       ":p&lt;a&gt;.zep(2) : error: &quot;x&quot; &amp; y\r<br>p&lt;a&gt;.zep(3) : warning\r<br>"},
      {"page missing", "", "", " (Could not locate file)"},
  };
  for (const Case& c : cases) {
    ServerSite site;
    std::string what = c.what;
    std::string page = site.page("p<a>.zep");
    if (!c.source.empty()) site.write_page("p<a>.zep", c.source);
    if (!c.listing.empty()) write_file(page + ".listing", c.listing);
    if (what == "compiler missing") std::filesystem::remove(site.compiler());
    if (what == "compiler not executable") chmod(site.compiler().c_str(), 0644);
    Env env = {{"REQUEST_METHOD", "GET"}, {"PATH_TRANSLATED", page}, {"PATH_INFO", "/p<a>.zep"}};
    Response r = site.run(env);
    std::string operand = "/p&lt;a&gt;.zep" + c.operand;
    EXPECT_EQ(r.body(), fatal_page("F005 : Processing Page " + operand)) << what;
    EXPECT_EQ(r.status, 255) << what;
    std::vector<std::string> lines = site.log_lines();
    ASSERT_GE(lines.size(), 2u) << what;
    std::string logged = ("<127.0.0.1> : FATAL Error: Processing Page " + operand).substr(0, 99);
    std::replace(logged.begin(), logged.end(), '\r', '?');
    EXPECT_EQ(lines[lines.size() - 2], logged) << what;
    EXPECT_FALSE(file_exists(site.module(page))) << what;
  }
}

TEST(PageRequests, TheCompileIsBoundedByTheSessionTimeOut) {
  ServerSite site;
  site.config("ZEPDir=" + site.zep() + "\nTimeout=5\nLog=On\n");
  write_file(site.page(), "fake:hang");
  auto start = std::chrono::steady_clock::now();
  Response r = site.run(site.get_request(""));
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(r.body(), fatal_page("F005 : Processing Page /page.zep:Error running module ZEPOrb"));
  EXPECT_GE(took, std::chrono::milliseconds(4500));
  EXPECT_LT(took, std::chrono::seconds(20));
}

// Every request of a batch at once; each must run the whole module of the
// source's version, and the compiler must run once.
void run_together(const ServerSite& site, const std::string& version, size_t runsBefore) {
  constexpr int kRequests = 20;
  std::vector<Response> responses(kRequests);
  std::vector<std::thread> threads;
  for (int i = 0; i < kRequests; ++i)
    threads.emplace_back([&site, &responses, i] { responses[size_t(i)] = site.run(site.get_request("")); });
  for (std::thread& t : threads) t.join();
  for (const Response& r : responses) {
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.body(), version) << r.out;
  }
  EXPECT_EQ(site.compiler_runs().size(), runsBefore + 1);
}

TEST(PageRequests, TwentyAtOnceForOneStalePage) {
  ServerSite site;
  std::string source = site.page();
  site.printing_page("version one", "PAGE", "", "fake:sleep=0.2");
  touch_time(source, 1600000000);
  run_together(site, "version one", 0);
  // Again with the old module in place.
  site.printing_page("version two", "PAGE", "", "fake:sleep=0.2");
  touch_time(source, 1600000001);
  run_together(site, "version two", 1);
  EXPECT_TRUE(leftover_entries(site.zep() + "/cache" + site.file("www")).empty());
}

// Pages through the real compiler: names that the cache must keep apart,
// names and paths it must hold whole, and modules that went bad.
Env request_for(const std::string& source) {
  return {{"REQUEST_METHOD", "GET"}, {"PATH_TRANSLATED", source}, {"PATH_INFO", "/page"}};
}

TEST(PageRequests, NamesThatDifferOnlyInCaseKeepTheirOwnModules) {
  ServerSite site;
  site.use_real_compiler();
  std::string upper = site.write_page("TWIN.zep", "upper\n");
  std::string lower = site.write_page("twin.zep", "lower\n");
  std::filesystem::create_directories(site.file("www/Shop"));
  std::string inUpperDir = site.write_page("Shop/list.zep", "Shop\n");
  std::string inLowerDir = site.write_page("shop/list.zep", "shop\n");
  for (const std::string& page : {upper, lower, inUpperDir, inLowerDir}) touch_time(page, 1600000000);
  for (int round = 0; round < 2; ++round) {  // compiled, then from the cache
    site.clear_log();
    EXPECT_EQ(site.run(request_for(upper)).body(), "upper\n") << round;
    EXPECT_EQ(site.run(request_for(lower)).body(), "lower\n") << round;
    EXPECT_EQ(site.run(request_for(inUpperDir)).body(), "Shop\n") << round;
    EXPECT_EQ(site.run(request_for(inLowerDir)).body(), "shop\n") << round;
    EXPECT_EQ(rebuilt(site), round == 0);
  }
  for (const std::string& page : {upper, lower, inUpperDir, inLowerDir})
    EXPECT_TRUE(file_exists(site.module(page))) << page;
  // A name in a case that is on disk in two others finds the smaller one,
  // and its module.
  site.clear_log();
  EXPECT_EQ(site.run(request_for(site.page("Twin.zep"))).body(), "upper\n");
  EXPECT_FALSE(rebuilt(site));
}

TEST(PageRequests, LongPathsAndNamesHoldingEveryQuoteRun) {
  ServerSite site;
  site.use_real_compiler();
  std::string dir;
  while (site.page(dir).size() < 300) dir += std::string(60, 'd') + "/";
  std::string deep = site.write_page(dir + "deep.zep", "deep <%= \"page\" %>\n");
  ASSERT_GE(deep.size(), 300u);
  EXPECT_EQ(site.run(request_for(deep)).body(), "deep page\n");
  EXPECT_TRUE(file_exists(site.module(deep)));
  for (const char* name : {"a\"b'c[d].zep", "a\"b'c].zep", "]\"'[.zep", "\"'].zep"}) {
    std::string page = site.write_page(name, "quoted <%= \"page\" %>\n");
    EXPECT_EQ(site.run(request_for(page)).body(), "quoted page\n") << name;
  }
}

// Damage done to a module in the cache; its time stays the source's, so
// the cache takes it as current.
void damage(const std::string& module, const std::string& how) {
  std::string bytes = read_file(module);
  int64_t time = file_mtime_ns(module);
  if (how == "truncated") bytes.resize(bytes.size() / 2);
  if (how == "version") bytes[108] = char(~bytes[108]);
  if (how == "tables") bytes[135] = char(~bytes[135]), bytes[136] = char(~bytes[136]);
  if (how == "code") {
    // The code of the first routine, which the loader reads at its first
    // call: the routine table's offset is in the header, and each row holds
    // a name offset, the size and the file offset.
    auto le32 = [&](size_t at) {
      uint32_t v = 0;
      for (int i = 3; i >= 0; --i) v = v << 8 | uint8_t(bytes[at + size_t(i)]);
      return size_t(v);
    };
    size_t table = le32(135), size = le32(table + 4), offset = le32(table + 8);
    for (size_t i = offset; i < offset + size && i < bytes.size(); ++i) bytes[i] = char(~bytes[i]);
  }
  write_file(module, bytes);
  touch_time_ns(module, time);
}

TEST(PageRequests, ADamagedModuleGivesOneErrorAndIsBuiltAfresh) {
  ServerSite site;
  site.use_real_compiler();
  site.write_page("page.zep", "page ran\n");
  std::string module = site.module(site.page());
  ASSERT_EQ(site.run(site.get_request("")).body(), "page ran\n");
  const std::pair<const char*, const char*> cases[] = {
      {"truncated", "R0087: Corrupt .ORB file structure"},
      {"version", "R0190: .ORB file obsolete"},
      {"tables", "R0087: Corrupt .ORB file structure"},
      {"code", "R0087: Corrupt .ORB file structure"},  // found at the routine's first call
  };
  for (const auto& [how, error] : cases) {
    damage(module, how);
    Response r = site.run(site.get_request(""));
    EXPECT_NE(r.body().find(std::string("** ERROR ") + error), std::string::npos) << how << ": " << r.out;
    EXPECT_EQ(r.body().find("page ran"), std::string::npos) << how;
    EXPECT_FALSE(file_exists(module)) << how;
    site.clear_log();
    EXPECT_EQ(site.run(site.get_request("")).body(), "page ran\n") << how;
    EXPECT_TRUE(rebuilt(site)) << how;
  }
}

}  // namespace
