// The page cache in the process: the module path, the currency test, the
// compiler run with the fake compiler and its listing, and the rebuild's
// end states (module, kept listing, directories, lock, time-out).
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>

#include "base/file.h"
#include "support/test_support.h"
#include "vm/timeout.h"
#include "web/page_cache.h"
#include "web/page_compiler.h"
#include "web/page_files.h"

namespace {

// A directory with a cache, the fake compiler as bin/zeporb and page sources below www.
class PageSite {
 public:
  // The cache directory has to exist beforehand, since a rebuild refuses to make it. The session
  // time-out is started anew because it bounds the rebuild, and an earlier test in the same
  // process may have left a short one.
  PageSite() {
    std::filesystem::create_directories(cache());
    std::filesystem::create_directories(dir_.file("bin"));
    std::filesystem::copy_file(ZEP_TEST_SOURCE_DIR "/fake_zeporb", compiler());
    tmo_start(300);
  }

  std::string cache() const { return dir_.file("cache"); }
  std::string compiler() const { return dir_.file("bin/zeporb"); }
  std::string file(const std::string& name) const { return dir_.file(name); }
  std::string page(const std::string& name) const { return dir_.file("www/" + name); }
  // Writing gives the source the current time, so a test that depends on a certain time calls
  // touch_time afterwards.
  std::string write_page(const std::string& name, const std::string& text) const {
    std::string path = page(name);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    write_file(path, text);
    return path;
  }
  // What the compiler writes after the marker when it compiles the page.
  void listing_body(const std::string& name, const std::string& bytes) const {
    // The file lies beside the source and stays for later compiles until a test overwrites or
    // removes it.
    write_file(page(name) + ".listing", bytes);
  }
  // The module's path is the cache directory followed by the whole absolute source path, with the
  // last extension replaced: /tmp/d/www/list.zep goes to /tmp/d/cache/tmp/d/www/list.orbsp. The
  // name must have an extension, or the search for the dot would run on into the directories.
  std::string module(const std::string& name) const {
    std::string path = cache() + page(name);
    return path.substr(0, path.rfind('.')) + ".orbsp";
  }
  std::string module_dir() const { return cache() + dir_.file("www"); }
  // The fake compiler's record has one line for each run, so counting line feeds counts the runs.
  // Tests compare this count to tell a rebuild from a module that was found current.
  size_t runs() const {
    std::string text = read_file(compiler() + ".runs");
    return size_t(std::count(text.begin(), text.end(), '\n'));
  }
  // Takes the text between the last two line feeds. With a single run there is no earlier line
  // feed, and the line starts at 0. At least one run must have been recorded.
  std::string last_run() const {
    std::string text = read_file(compiler() + ".runs");
    size_t end = text.rfind('\n');
    size_t start = text.rfind('\n', end - 1);
    return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1));
  }
  // What rebuilds left beside the modules but the emptied spare work directory.
  std::vector<std::string> leftovers() const { return leftover_entries(module_dir()); }
  // A directory for a compile run to write into.
  std::string work_dir() const {
    std::string work = dir_.file("work");
    std::filesystem::create_directories(work);
    return work;
  }

  // The cache object travels with the result because the tests read the error kind, the texts and
  // the module path from it after Prepare has returned.
  struct Prepared {
    int result;
    std::unique_ptr<WebPageCache> cache;
  };
  // Prepare with a fresh cache object, as every request does.
  Prepared prepare(const std::string& name) const {
    // A new object has nothing remembered from an earlier request, so whether the module is
    // current has to come from the files on disk. The local variable hides the method of the same
    // name, hence this->cache().
    auto cache = std::make_unique<WebPageCache>(compiler().c_str(), this->cache().c_str());
    int result = cache->Prepare(page(name).c_str(), "/info");
    return {result, std::move(cache)};
  }

 private:
  TempDir dir_;
};

TEST(PageFiles, ModulePathBelowTheCacheWithoutTheDrive) {
  struct Case {
    const char* cache;
    const char* source;
    const char* module;
    const char* moduleDir;
    const char* listing;
  };
  // The rows cover a drive letter that is dropped, a separator at the end of the cache path that
  // is not doubled, a page in the root directory, an extension in mixed case, a name with two dots
  // where just the last part is replaced, and a relative source that gets a separator.
  const Case cases[] = {
      {"C:\\zep\\cache", "D:\\www\\shop\\list.zep", "C:\\zep\\cache\\www\\shop\\list.orbsp", "C:\\zep\\cache\\www\\shop",
       "C:\\zep\\cache\\www\\shop\\list.out"},
      {"C:\\zep\\cache\\", "D:\\www\\shop\\list.zep", "C:\\zep\\cache\\www\\shop\\list.orbsp",
       "C:\\zep\\cache\\www\\shop", "C:\\zep\\cache\\www\\shop\\list.out"},
      {"C:\\zep\\cache", "D:\\page.zep", "C:\\zep\\cache\\page.orbsp", "C:\\zep\\cache", "C:\\zep\\cache\\page.out"},
      {"/srv/cache", "/www/shop/List.ZeP", "/srv/cache/www/shop/List.orbsp", "/srv/cache/www/shop",
       "/srv/cache/www/shop/List.out"},
      {"/srv/cache/", "/www/a.b.zep", "/srv/cache/www/a.b.orbsp", "/srv/cache/www", "/srv/cache/www/a.b.out"},
      {"/srv/cache", "www/x.zep", "/srv/cache/www/x.orbsp", "/srv/cache/www", "/srv/cache/www/x.out"},
  };
  for (const Case& c : cases) {
    PageFiles files(c.cache);
    files.MakeModulePath(c.source);
    EXPECT_STREQ(files.Module().Text(), c.module) << c.source;
    EXPECT_STREQ(files.ModuleDir().Text(), c.moduleDir) << c.source;
    EXPECT_STREQ(files.Listing().Text(), c.listing) << c.source;
  }
  PageFiles files("/srv/cache");
  files.MakeModulePath("/www/shop/list.zep");
  // The lock and the work directories are named after the page, so rebuilds of different pages in
  // one directory do not share them.
  EXPECT_STREQ(files.LockFile().Text(), "/srv/cache/www/shop/list.lock");
  EXPECT_STREQ(files.WorkPrefix().Text(), ".list.orbsp.");
  // Just the file name of the source is used here, not its directories, and its case is kept.
  EXPECT_STREQ(page_file_in("/tmp/w", "D:\\www\\List.Zep", "orbsp").Text(), "/tmp/w/List.orbsp");
}

TEST(PageFiles, APageHasTheExtensionZepInAnyCaseAndExists) {
  PageSite site;
  for (const char* name : {"list.ZeP", "list.htm", "list.zep.bak", "zep", "other.zep"}) site.write_page(name, "x");
  // touch_time takes seconds while SourceTime answers in nanoseconds, hence the factor in the
  // comparison below.
  touch_time(site.page("list.ZeP"), 1500000000);
  PageFiles files(site.cache().c_str());
  ASSERT_EQ(files.Locate(site.page("list.ZeP").c_str()), 1);
  EXPECT_EQ(files.SourceTime(), 1500000000 * kNanosPerSecond);
  EXPECT_EQ(files.Module().Text(), site.module("list.ZeP"));
  for (const char* name : {"list.htm", "list.zep.bak", "zep", "missing.zep"})
    EXPECT_EQ(files.Locate(site.page(name).c_str()), 0) << name;
  // A path that climbs out of its directories would put the module outside the cache.
  std::string climbing = site.file("www/sub/../other.zep");
  // The directory sub must exist for the path with ".." to resolve. The check that the file can be
  // reached shows that Locate refuses the path for its form and not because the file is missing.
  std::filesystem::create_directories(site.file("www/sub"));
  EXPECT_TRUE(file_exists(climbing));
  EXPECT_EQ(files.Locate(climbing.c_str()), 0);
}

TEST(PageCache, RebuiltExactlyWhenTheTimesDiffer) {
  PageSite site;
  std::string source = site.write_page("list.zep", "page");
  int64_t t = 1600000000;
  touch_time(source, t);
  ASSERT_EQ(site.prepare("list.zep").result, 1);
  EXPECT_EQ(site.runs(), 1u);
  EXPECT_EQ(file_mtime(site.module("list.zep")), t);
  // The fake compiler writes the source's time into the module, so the content tells which state
  // of the source was compiled.
  EXPECT_EQ(read_file(site.module("list.zep")), "module:" + std::to_string(t) + ":end");
  ASSERT_EQ(site.prepare("list.zep").result, 1);
  EXPECT_EQ(site.runs(), 1u);

  struct Step {
    const char* what;
    bool source;  // else the module is touched
    int64_t time;
  };
  // Each step starts from equal times, because the rebuild before it gave the module its source's
  // time. Older counts as much as newer: a source put back from a backup has an older time and
  // still needs a compile. The source ends at t, so the last two rows are one second to either
  // side of it.
  const Step steps[] = {
      {"source one second newer", true, t + 1},
      {"source one second older", true, t},
      {"module one second newer", false, t + 1},
      {"module one second older", false, t - 1},
  };
  // The expected number of runs, 1 from the first compile above. Each step raises it once for the
  // rebuild, and the second prepare must leave it unchanged.
  size_t runs = 1;
  for (const Step& s : steps) {
    touch_time(s.source ? source : site.module("list.zep"), s.time);
    ASSERT_EQ(site.prepare("list.zep").result, 1) << s.what;
    EXPECT_EQ(site.runs(), ++runs) << s.what;
    EXPECT_EQ(file_mtime(site.module("list.zep")), file_mtime(source)) << s.what;
    ASSERT_EQ(site.prepare("list.zep").result, 1) << s.what;
    EXPECT_EQ(site.runs(), runs) << s.what << ": current now";
  }
  // An empty module with the source's time, as a crash can leave one whose
  // data was never written, is rebuilt.
  write_file(site.module("list.zep"), "");
  // Writing the empty file gave it the current time. Setting it back to the source's time leaves
  // the size as the sole reason for a rebuild.
  touch_time(site.module("list.zep"), file_mtime(source));
  ASSERT_EQ(site.prepare("list.zep").result, 1);
  EXPECT_EQ(site.runs(), ++runs);
  EXPECT_EQ(read_file(site.module("list.zep")), "module:" + std::to_string(file_mtime(source)) + ":end");
  // A compiler that does not give the module its source's time rebuilds every time.
  write_file(source, "page fake:own-time");
  // A time in the past cannot be the one that the module gets when it is written, so both requests
  // below find a difference and compile: two more runs.
  touch_time(source, t + 7);
  ASSERT_EQ(site.prepare("list.zep").result, 1);
  ASSERT_EQ(site.prepare("list.zep").result, 1);
  EXPECT_EQ(site.runs(), runs + 2);
}

// Filler that a listing may hold without counting as a message: three blanks, a line end, two
// blanks, and so on in steps of seven bytes. A line end adds two bytes and can overshoot, so the
// result is cut: for n = 4 the loop reaches 5 bytes and the last one goes.
std::string blanks(size_t n) {
  std::string s;
  while (s.size() < n) s += s.size() % 7 == 3 ? "\r\n" : " ";
  return s.substr(0, n);
}

TEST(PageCompiler, TheListingDecides) {
  // The message with its blanks and line ends takes 28 bytes and the filler 200. The resize adds
  // 28 blanks to make 256, the size of the blocks in which the listing is judged, so the message
  // fills exactly one block.
  std::string block3 = "  \r\nlist.zep(3) : error: x\r\n" + blanks(200);
  block3.resize(256, ' ');
  struct Case {
    const char* what;
    std::string page;               // the page source: the fake's powers
    const char* listing;            // bytes after the marker, null for none
    int result;
    std::string text;
    bool kept;
  };
  // Blanks and line ends after the marker mean success, and other text there is the compiler's
  // message. A listing is kept when it exists but could not be judged: no whole marker, or a
  // compiler that died. Rows whose listing or text has to be computed are completed in the loop,
  // which finds them by their description. The system's error text follows "properly" with no
  // space because texts are appended as they are.
  const Case cases[] = {
      {"only blanks and line ends", "page", "\r\n  \r\n\n   ", 1, "", false},
      {"nothing after the marker", "page", nullptr, 1, "", false},
      {"a message in the third block", "page", nullptr, 0, block3, false},
      {"messages in two blocks", "page", nullptr, 0, "", false},
      {"a message in a short last block", "page", nullptr, 0, "x\r\n", false},
      {"no marker", "fake:no-marker", "<<<ZEPORB>>>\n\rlist.zep(1) : error", 0, "Error running module ZEPOrb", true},
      {"fewer than 14 bytes", "fake:short-marker", nullptr, 0, "Error running module ZEPOrb", true},
      {"no listing", "fake:no-listing", nullptr, 0,
       std::string("Module ZEPOrb did not execute properly") + std::strerror(ENOENT), false},
      {"ended by a signal", "fake:crash", nullptr, 0, "Error running module ZEPOrb", true},
  };
  for (const Case& c : cases) {
    PageSite site;
    std::string source = site.write_page("list.zep", c.page);
    std::string what = c.what;
    std::string expected = c.text;
    if (c.listing) site.listing_body("list.zep", c.listing);
    // 512 bytes of filler are two blank blocks, so the message is the third. Neither these nor the
    // 100 bytes after it appear in the expected text.
    if (what == "a message in the third block") site.listing_body("list.zep", blanks(512) + block3 + blanks(100));
    if (what == "messages in two blocks") {
      // "one" and 253 bytes of filler make the first block of 256. The blank block in the middle
      // is left out, so the expected text is the first block directly followed by the third.
      std::string first = "one" + blanks(253);
      site.listing_body("list.zep", first + blanks(256) + block3);
      expected = first + block3;
    }
    // The last block holds three bytes and is reported with that length, without padding.
    if (what == "a message in a short last block") site.listing_body("list.zep", blanks(256) + "x\r\n");

    std::string work = site.work_dir();
    PageCompiler compiler(site.compiler().c_str());
    EXPECT_EQ(compiler.Compile(source.c_str(), work.c_str()), c.result) << what;
    EXPECT_EQ(std::string(compiler.ErrorText()), expected) << what;
    std::string listing = work + "/list.out";
    EXPECT_EQ(file_exists(listing), c.kept) << what;
    // KeptListing is empty unless the file was left behind, so a caller can go by the path alone.
    EXPECT_EQ(std::string(compiler.KeptListing().Text()), c.kept ? listing : "") << what;
  }
}

TEST(PageCompiler, StartedWithItsThreeArgumentsAsTheyAre) {
  PageSite site;
  // Quotes and blanks in the path would be split or dropped if a shell took the command line
  // apart. They must reach the compiler unchanged.
  std::string source = site.write_page("a \"b\"/My Page.zep", "page");
  std::string work = site.file("work dir");
  std::filesystem::create_directory(work);
  PageCompiler compiler(site.compiler().c_str());
  ASSERT_EQ(compiler.Compile(source.c_str(), work.c_str()), 1) << compiler.ErrorText();
  // The record brackets each argument after the program's own path: the source, the output
  // directory joined to -o, and the path of the listing.
  EXPECT_EQ(site.last_run(), "[" + site.compiler() + "][" + source + "][-o" + work + "][" + work + "/My Page.out]");
  EXPECT_TRUE(file_exists(work + "/My Page.orbsp"));
}

TEST(PageCompiler, MissingOrUnrunnableCompiler) {
  PageSite site;
  std::string source = site.write_page("list.zep", "page");
  std::string work = site.work_dir();
  // The listing of an earlier run is not looked at.
  write_file(work + "/list.out", "stale");
  PageCompiler missing(site.file("bin/none").c_str());
  EXPECT_EQ(missing.Compile(source.c_str(), work.c_str()), 0);
  EXPECT_STREQ(missing.ErrorText(), "Could not locate or access module ZEPOrb");
  EXPECT_EQ(read_file(work + "/list.out"), "stale");

  // Without the execute bit the file is still found but cannot be started, which gives a different
  // text from that of a missing compiler.
  chmod(site.compiler().c_str(), 0644);
  PageCompiler unrunnable(site.compiler().c_str());
  EXPECT_EQ(unrunnable.Compile(source.c_str(), work.c_str()), 0);
  EXPECT_STREQ(unrunnable.ErrorText(), "Could not execute module ZEPOrb");
  EXPECT_EQ(site.runs(), 0u);

  // Texts grow by appending, with nothing between them.
  EXPECT_EQ(missing.Compile(source.c_str(), work.c_str()), 0);
  EXPECT_STREQ(missing.ErrorText(), "Could not locate or access module ZEPOrbCould not locate or access module ZEPOrb");
}

TEST(PageCompiler, ACompilerStillRunningAtTheBoundIsKilled) {
  PageSite site;
  std::string source = site.write_page("list.zep", "fake:hang");
  std::string work = site.work_dir();
  PageCompiler compiler(site.compiler().c_str());
  // The bound is in milliseconds. It is far below the five seconds allowed here, and the session's
  // own time-out of 300 seconds would come too late to end the run in time.
  compiler.SetTimeout(300);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(compiler.Compile(source.c_str(), work.c_str()), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_STREQ(compiler.ErrorText(), "Error running module ZEPOrb");
}

TEST(PageCache, AFailedCompileLeavesNoModuleAndKeepsOnlyAListingItCouldNotJudge) {
  PageSite site;
  std::string source = site.write_page("list.zep", "page");
  touch_time(source, 1600000000);
  ASSERT_EQ(site.prepare("list.zep").result, 1);
  ASSERT_TRUE(file_exists(site.module("list.zep")));

  // Messages: the module of the older source goes, the listing too.
  site.listing_body("list.zep", "list.zep(1) : error: <x> & \"y\"\n");
  // The source must differ from the module in time, or the module would be found current and the
  // compiler not run at all.
  touch_time(source, 1600000001);
  PageSite::Prepared p = site.prepare("list.zep");
  EXPECT_EQ(p.result, 0);
  EXPECT_EQ(p.cache->ErrorKind(), WebPageCache::kCompileFailed);
  // The text comes back with its markup characters unescaped, so escaping is left to whoever
  // writes it into a page.
  EXPECT_STREQ(p.cache->ErrorText(), "list.zep(1) : error: <x> & \"y\"\n");
  EXPECT_FALSE(file_exists(site.module("list.zep")));
  EXPECT_FALSE(file_exists(site.module_dir() + "/list.out"));

  // No marker: the listing stays beside the module for a look.
  write_file(source, "fake:no-marker");
  site.listing_body("list.zep", "Segmentation fault\n");
  p = site.prepare("list.zep");
  EXPECT_EQ(p.result, 0);
  EXPECT_STREQ(p.cache->ErrorText(), "Error running module ZEPOrb");
  EXPECT_EQ(read_file(site.module_dir() + "/list.out"), "Segmentation fault\n");
  EXPECT_FALSE(file_exists(site.module("list.zep")));

  // The next good compile puts the module in place and the old listing away.
  write_file(source, "page");
  // The message file would otherwise be used again and fail this compile too.
  std::filesystem::remove(source + ".listing");
  p = site.prepare("list.zep");
  EXPECT_EQ(p.result, 1);
  EXPECT_EQ(p.cache->ErrorKind(), WebPageCache::kNoError);
  EXPECT_STREQ(p.cache->ErrorText(), "");
  EXPECT_TRUE(file_exists(site.module("list.zep")));
  EXPECT_FALSE(file_exists(site.module_dir() + "/list.out"));
  EXPECT_TRUE(site.leftovers().empty());

  // A crashed compiler leaves no work directory behind either.
  write_file(source, "fake:crash");
  // The good compile above left a module in place, so the source gets a time that is sure to
  // differ from it.
  touch_time(source, 1600000010);
  p = site.prepare("list.zep");
  EXPECT_EQ(p.result, 0);
  EXPECT_STREQ(p.cache->ErrorText(), "Error running module ZEPOrb");
  EXPECT_TRUE(site.leftovers().empty());
  EXPECT_FALSE(file_exists(site.module("list.zep")));
}

TEST(PageCache, ACleanCompileWithoutAModuleLeavesNone) {
  PageSite site;
  std::string source = site.write_page("list.zep", "page");
  ASSERT_EQ(site.prepare("list.zep").result, 1);
  write_file(source, "fake:no-module");
  touch_time(source, 1600000000);
  PageSite::Prepared p = site.prepare("list.zep");
  // The result speaks for the compiler's listing and not for the module. Prepare succeeds and
  // names the path, so a caller must be ready to find no file there. The module of the earlier
  // compile is gone as well, so the old page is not run in its place.
  EXPECT_EQ(p.result, 1);
  EXPECT_STREQ(p.cache->ModulePath(), site.module("list.zep").c_str());
  EXPECT_FALSE(file_exists(site.module("list.zep")));
}

TEST(PageCache, PageNotFound) {
  PageSite site;
  site.write_page("list.htm", "page");
  // A file with another extension and a file that does not exist get the same answer. The path
  // info is available after a failure too.
  for (const char* name : {"list.htm", "missing.zep"}) {
    PageSite::Prepared p = site.prepare(name);
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(p.cache->ErrorKind(), WebPageCache::kSourceNotFound) << name;
    EXPECT_STREQ(p.cache->ErrorText(), "Could not locate file") << name;
    EXPECT_STREQ(p.cache->PathInfo(), "/info");
  }
  EXPECT_EQ(site.runs(), 0u);
}

TEST(PageCache, TheModuleDirectoriesAreMadeBelowTheCacheOnly) {
  PageSite site;
  site.write_page("a/b/c/list.zep", "page");
  ASSERT_EQ(site.prepare("a/b/c/list.zep").result, 1);
  EXPECT_TRUE(std::filesystem::is_directory(site.cache() + site.page("a/b/c")));
  EXPECT_TRUE(file_exists(site.module("a/b/c/list.zep")));

  // A file where a directory belongs; the kind stays 0.
  site.write_page("a/x/list.zep", "page");
  // The first prepare already made the directories down to a, so x is the first one missing, and a
  // plain file now has its name.
  write_file(site.cache() + site.page("a/x"), "");
  PageSite::Prepared p = site.prepare("a/x/list.zep");
  EXPECT_EQ(p.result, 0);
  // The kind does not tell this failure from success. Callers have to go by the result.
  EXPECT_EQ(p.cache->ErrorKind(), WebPageCache::kNoError);
  EXPECT_EQ(std::string(p.cache->ErrorText()), "Cannot Create Directory: " + site.cache() + site.page("a/x"));

  // The cache directory itself must exist.
  std::filesystem::remove_all(site.cache());
  p = site.prepare("a/b/c/list.zep");
  EXPECT_EQ(p.result, 0);
  // The message names the first directory that could not be made, which is the first part of the
  // source's path below the cache: for a site in /tmp/d that is the cache path followed by /tmp.
  // The search for the slash starts at 1 to pass over the leading one.
  EXPECT_EQ(std::string(p.cache->ErrorText()),
            "Cannot Create Directory: " + site.cache() + site.file("").substr(0, site.file("").find('/', 1)));
  EXPECT_FALSE(file_exists(site.cache()));
  // The one run is that of the first prepare: both failures came before the compiler was started.
  EXPECT_EQ(site.runs(), 1u);
}

TEST(PageCache, LeftoversOfAnInterruptedRebuildAreCleared) {
  PageSite site;
  site.write_page("list.zep", "page");
  std::filesystem::create_directories(site.module_dir());
  // Work directories are named with a dot, the module's file name, another dot and a unique
  // ending.
  std::string leftover = site.module_dir() + "/.list.orbsp.AbC123";
  std::filesystem::create_directories(leftover);
  write_file(leftover + "/list.orbsp", "half");
  // Work directories of the pages list.orbsp.x.zep and lis*.zep stay.
  std::string others = site.module_dir() + "/.list.orbsp.x.orbsp.AbC123";
  std::filesystem::create_directories(others);
  std::string star = site.module_dir() + "/.lis*.orbsp.AbC123";
  std::filesystem::create_directories(star);
  ASSERT_EQ(site.prepare("list.zep").result, 1);
  EXPECT_FALSE(file_exists(leftover));
  EXPECT_TRUE(file_exists(others));
  EXPECT_TRUE(file_exists(star));

  // A rebuild that ends in the middle has taken the spare work directory
  // under a unique name: the next one clears it and keeps a spare again.
  std::string spare = site.module_dir() + "/.list.orbsp.spare";
  ASSERT_TRUE(std::filesystem::is_directory(spare));
  // The rename puts the site in the state of a rebuild that stopped halfway: the spare is gone and
  // a directory with a unique name holds half a module.
  std::filesystem::rename(spare, leftover);
  write_file(leftover + "/list.orbsp", "half");
  // The module in place is current, so without a new source time the request would not rebuild and
  // nothing would be cleared.
  touch_time(site.page("list.zep"), 1600000010);
  ASSERT_EQ(site.prepare("list.zep").result, 1);
  EXPECT_FALSE(file_exists(leftover));
  EXPECT_TRUE(std::filesystem::is_directory(spare));
  EXPECT_EQ(site.leftovers().size(), 2u);  // the two other pages' directories
}

TEST(PageCache, LeftoversOfAPageWhoseNameHoldsAWildcardAreItsOwnAlone) {
  PageSite site;
  site.write_page("lis*.zep", "page");
  std::filesystem::create_directories(site.module_dir());
  std::string own = site.module_dir() + "/.lis*.orbsp.AbC123";
  std::filesystem::create_directories(own);
  // Matched by the name's "*", but the work directory of another page.
  std::string other = site.module_dir() + "/.list.orbsp.AbC123";
  std::filesystem::create_directories(other);
  ASSERT_EQ(site.prepare("lis*.zep").result, 1);
  EXPECT_FALSE(file_exists(own));
  EXPECT_TRUE(file_exists(other));
}

TEST(PageCache, AReaderOfTheOldModuleKeepsReadingIt) {
  PageSite site;
  std::string source = site.write_page("list.zep", "page");
  touch_time(source, 1600000000);
  ASSERT_EQ(site.prepare("list.zep").result, 1);
  File old;
  // The old module is opened before the rebuild. The new one has to take its place as a separate
  // file, because writing into the old one would change the bytes under a request that is still
  // reading.
  ASSERT_EQ(old.Open(site.module("list.zep").c_str(), 64), 1);
  touch_time(source, 1600000005);
  ASSERT_EQ(site.prepare("list.zep").result, 1);
  char bytes[64] = {};
  // 7 bytes for "module:", 10 for the time and 4 for ":end" make 21. One byte less than the array
  // is read, so the zero after the text stays.
  EXPECT_EQ(old.Read(bytes, sizeof bytes - 1), 21);
  EXPECT_STREQ(bytes, "module:1600000000:end");
  EXPECT_EQ(read_file(site.module("list.zep")), "module:1600000005:end");
}

TEST(PageCache, OnlyTheDamagedModuleThatWasFoundIsDropped) {
  PageSite site;
  site.write_page("list.zep", "page");
  site.write_page("other.zep", "page");
  PageSite::Prepared p = site.prepare("list.zep");
  ASSERT_EQ(p.result, 1);
  ASSERT_EQ(site.prepare("other.zep").result, 1);
  std::string module = site.module("list.zep");
  // Another module's path, or a file that another request put in its place
  // meanwhile, stays.
  p.cache->DropDamaged(site.module("other.zep").c_str());
  EXPECT_TRUE(file_exists(site.module("other.zep")));
  std::string replacement = module + ".new";
  // The replacement has the same bytes as the module but is another file, so comparing contents
  // would not be enough to tell them apart.
  write_file(replacement, read_file(module));
  std::filesystem::rename(replacement, module);
  p.cache->DropDamaged(module.c_str());
  EXPECT_TRUE(file_exists(module));
  // The module the request found goes.
  p = site.prepare("list.zep");
  ASSERT_EQ(p.result, 1);
  p.cache->DropDamaged(module.c_str());
  EXPECT_FALSE(file_exists(module));
  EXPECT_TRUE(file_exists(site.module("other.zep")));
}

TEST(PageCache, WaitingAndCompilingAreBoundedByTheSessionTimeOut) {
  PageSite site;
  site.write_page("list.zep", "page");
  std::filesystem::create_directories(site.module_dir());
  std::string lock = site.module_dir() + "/list.lock";
  // The lock file is made beforehand so that the other process has something to lock.
  write_file(lock, "");
  {
    // The block ends the holder before the second half, where the lock must be free for the
    // compiler to be reached.
    PythonLockHolder holder(lock, "flock");
    ASSERT_TRUE(holder.ready());
    // Started after the holder is ready, so its start-up does not use up the one second.
    tmo_start(1);
    auto start = std::chrono::steady_clock::now();
    PageSite::Prepared p = site.prepare("list.zep");
    EXPECT_EQ(p.result, 0);
    // The lower bound shows that the request waited for the lock and did not give up at once. It
    // is a little under a second to allow for coarse clocks.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
    EXPECT_EQ(p.cache->ErrorKind(), WebPageCache::kCompileFailed);
    EXPECT_STREQ(p.cache->ErrorText(), "Error running module ZEPOrb");
    // The time ran out while waiting, so no compiler was started, though the kind and the text are
    // those of a failed compile.
    EXPECT_EQ(site.runs(), 0u);
  }
  site.write_page("list.zep", "fake:hang");
  // The first second is used up, so the time-out is started again. This time the lock is free and
  // the compiler itself hangs: it is started once, stopped at the bound, and its work directory is
  // cleared.
  tmo_start(1);
  auto start = std::chrono::steady_clock::now();
  PageSite::Prepared p = site.prepare("list.zep");
  EXPECT_EQ(p.result, 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_STREQ(p.cache->ErrorText(), "Error running module ZEPOrb");
  EXPECT_EQ(site.runs(), 1u);
  EXPECT_TRUE(site.leftovers().empty());
}

}  // namespace
