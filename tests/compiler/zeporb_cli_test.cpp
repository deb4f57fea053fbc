// The zeporb program run as the runtime and a user run it: argument counts,
// options, the output names, file lists and patterns, the listing and the
// exit statuses, for everything that needs no compiled procedure.
//
// A source that compiles into no procedure leaves no module, and an older
// module at its name is removed: so where an output goes shows in which
// stale module files a run removes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "tests/compiler/zeporb_run.h"

namespace {

using zeporbrun::M;
using zeporbrun::RunResult;
using zeporbrun::run_zeporb;
using zeporbrun::touch;

// One command line and what it must leave behind. The paths in sources, gone and kept are relative
// to the test's own directory, which is also the program's working directory. The last two members
// default to empty lists, so a row may stop after its listing.
struct CliCase {
  // Serves as the failure label and, with its punctuation replaced, as the test's name, so two
  // rows must not differ in punctuation alone.
  const char* name;
  std::vector<std::string> sources;  // made empty before the run
  std::vector<std::string> args;     // the listing is run.out where given
  int status;
  const char* listing;               // the whole listing; nullptr: none is made
  std::vector<std::string> gone = {};  // stale modules the run must remove
  std::vector<std::string> kept = {};  // files the run must leave
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
// failing row would be shown as the raw bytes of the struct.
void PrintTo(const CliCase& c, std::ostream* os) { *os << c.name; }

// The listing of a help run: the marker line and nothing after it. A run that goes through its
// files without a message adds two bare line feeds, as in kClean.
const char* const kMarkerOnly = "<<<ZEPORB>>>\r\n";
const char* const kClean = "<<<ZEPORB>>>\r\n\n\n";

const CliCase kCases[] = {
    {"no arguments", {}, {}, 99, nullptr},
    {"two arguments", {"a.prg"}, {"a.prg", "run.out"}, 99, nullptr, {}, {"a.orbsp"}},
    {"four arguments", {"a.prg"}, {"a.prg", "-o.", "run.out", "more"}, 99, nullptr, {}, {"a.orbsp"}},
    {"help", {}, {"-help", "a.prg", "run.out"}, 0, kMarkerOnly},
    {"help after a file", {"a.prg"}, {"a.prg", "-H", "run.out"}, 0, kMarkerOnly, {}, {"a.orbsp"}},
    {"question mark", {"a.prg"}, {"a.prg", "-?", "run.out"}, 0, kMarkerOnly, {}, {"a.orbsp"}},
    {"invalid option", {}, {"-bogus", "-o.", "run.out"}, 0,
     "<<<ZEPORB>>>\r\n\n** Error F2308: invalid option \"-bogus\"\n"},
    {"invalid option after a file", {"a.prg"}, {"a.prg", "-x", "run.out"}, 0,
     "<<<ZEPORB>>>\r\n\n** Error F2308: invalid option \"-x\"\n", {}, {"a.orbsp"}},
    {"LINK without its name", {"a.prg"}, {"a.prg", "-LINK", "run.out"}, 0,
     "<<<ZEPORB>>>\r\n\n** Error F2308: incomplete option \"-LINK\"\n", {}, {"a.orbsp"}},
    {"MAIN without its name", {"a.prg"}, {"a.prg", "-main", "run.out"}, 0,
     "<<<ZEPORB>>>\r\n\n** Error F2308: incomplete option \"-main\"\n", {}, {"a.orbsp"}},
    {"options that change nothing here", {"a.prg"}, {"-PAUSE", "a.prg", "run.out"}, 0, kClean, {"a.orbsp"}},
    {"define", {"a.prg"}, {"a.prg", "-DNAME", "run.out"}, 0, kClean, {"a.orbsp"}},
    {"pausa", {"a.prg"}, {"a.prg", "-pausa", "run.out"}, 0, kClean, {"a.orbsp"}},
    {"ppo", {"a.prg"}, {"a.prg", "-PPO", "run.out"}, 0, kClean, {"a.orbsp"}},
    {"zep", {"a.prg"}, {"-Zep", "a.prg", "run.out"}, 0, kClean, {"a.orbsp"}},
    {"noline", {"a.prg"}, {"a.prg", "-NOLINE", "run.out"}, 0, kClean, {"a.orbsp"}},
    {"noli", {"a.prg"}, {"a.prg", "-noli", "run.out"}, 0, kClean, {"a.orbsp"}},
    {"extended", {"a.prg"}, {"a.prg", "-EXTENDED", "run.out"}, 0, kClean, {"a.orbsp"}},
    {"a word that only begins like an option", {"a.prg"}, {"a.prg", "-EXTEND", "run.out"}, 0,
     "<<<ZEPORB>>>\r\n\n** Error F2308: invalid option \"-EXTEND\"\n", {}, {"a.orbsp"}},
    {"warning level 4", {"a.prg"}, {"a.prg", "-W4", "run.out"}, 2,
     "<<<ZEPORB>>>\r\n\nvalue out of range in option -W [0-3] \n\n", {}, {"a.orbsp"}},
    {"warning level -1", {"a.prg"}, {"-W-1", "a.prg", "run.out"}, 2,
     "<<<ZEPORB>>>\r\n\nvalue out of range in option -W [0-3] \n\n", {}, {"a.orbsp"}},
    {"warning level alone", {"a.prg"}, {"a.prg", "-W", "run.out"}, 0, kClean, {"a.orbsp"}},
    {"warning level 3", {"a.prg"}, {"a.prg", "-w3", "run.out"}, 0, kClean, {"a.orbsp"}},
    {"warning level 0", {"a.prg"}, {"-W0", "a.prg", "run.out"}, 0, kClean, {"a.orbsp"}},
    {"module into the -o directory", {"src/page.zep"}, {"src/page.zep", "-oout", "run.out"}, 0, kClean,
     {"out/page.orbsp"}, {"src/page.orbsp", "out/page.o"}},
    {"-o with a trailing slash", {"src/page.zep"}, {"src/page.zep", "-Oout/", "run.out"}, 0, kClean,
     {"out/page.orbsp"}, {"src/page.orbsp"}},
    {"-o with a trailing backslash", {"src/page.zep"}, {"src/page.zep", "-oout\\", "run.out"}, 0, kClean,
     {"out/page.orbsp"}, {"src/page.orbsp"}},
    {"-o with a backslash path", {"src/page.zep"}, {"src\\page.zep", "-oout", "run.out"}, 0, kClean,
     {"out/page.orbsp"}, {"src/page.orbsp"}},
    {"no -o: beside the source", {"src/page.zep"}, {"src/page.zep", "-ext", "run.out"}, 0, kClean,
     {"src/page.orbsp"}},
    {"names keep their case", {"Shop/List.ZEP"}, {"Shop/List.ZEP", "-oout", "run.out"}, 0, kClean,
     {"out/List.orbsp"}, {"out/list.orbsp"}},
    {"a name without extension is a .prg", {"menu.prg"}, {"menu", "-o.", "run.out"}, 0, kClean,
     {"menu.orbsp"}},
    {"a name written in another case", {"Shop/List.ZEP"}, {"shop/list.zep", "-oout", "run.out"}, 0, kClean,
     {"out/List.orbsp"}, {"out/list.orbsp"}},
    {"the exact name before its twin in another case", {"a.prg", "A.prg"}, {"A.prg", "-oout", "run.out"}, 0,
     kClean, {"out/A.orbsp"}, {"out/a.orbsp"}},
    {"a directory of the file's name", {"d.prg/x"}, {"d.prg", "-o.", "run.out"}, 2,
     "<<<ZEPORB>>>\r\n\nfile not found: d.prg \n\n"},
    {"a second file in place of the option", {"a.prg", "b.prg"}, {"a.prg", "b.prg", "run.out"}, 0, kClean,
     {"a.orbsp", "b.orbsp"}},
    {"a pattern", {"p1.zep", "P2.ZEP", "x.prg"}, {"*.zep", "-oout", "run.out"}, 0, kClean,
     {"out/p1.orbsp", "out/P2.orbsp"}, {"out/x.orbsp"}},
    {"link names the one module", {}, {"-LINK", "app.x", "run.out"}, 0, kClean, {"app.orb"}, {"app.x", "app.orbsp"}},
    {"main names the main module", {}, {"-MAIN", "app", "run.out"}, 0, kClean, {}, {"app.orb"}},
    {"a missing file", {}, {"nofile.prg", "-o.", "run.out"}, 2,
     "<<<ZEPORB>>>\r\n\nfile not found: nofile.prg \n\n"},
    {"a missing file without extension", {}, {"nofile", "-o.", "run.out"}, 2,
     "<<<ZEPORB>>>\r\n\nfile not found: nofile.prg \n\n"},
    {"a pattern without matches", {"a.prg"}, {"*.zep", "-o.", "run.out"}, 2,
     "<<<ZEPORB>>>\r\n\nno matching files *.zep \n\n"},
    {"a pattern without extension", {"a.zep"}, {"a*", "-o.", "run.out"}, 2,
     "<<<ZEPORB>>>\r\n\nno matching files a*.prg \n\n"},
    {"make mode with two files", {"a.prg", "b.prg"}, {"*.prg", "-M", "run.out"}, 2,
     "<<<ZEPORB>>>\r\n\n\n-m option: Specify only one file. \n\n", {}, {"a.orbsp", "b.orbsp"}},
    {"make mode with one file", {"a.prg"}, {"a.prg", "-m", "run.out"}, 0, kClean, {"a.orbsp"}},
};

// Adds nothing to the base class; it exists so that TEST_P and the instantiation have a suite name
// to share.
class ZeporbCli : public ::testing::TestWithParam<CliCase> {};

// Sets up the files of one row, runs the program once and compares status, standard output,
// listing and files.
TEST_P(ZeporbCli, StatusListingAndOutputs) {
  const CliCase& c = GetParam();
  TempDir dir;
  // touch also creates parent directories: the source "d.prg/x" is what makes d.prg a directory in
  // its row.
  for (const std::string& s : c.sources) touch(dir.file(s));
  // These must exist beforehand, or their absence after the run would prove nothing. Creating
  // "out/page.orbsp" also provides the out directory that -oout names.
  for (const std::string& f : c.gone) touch(dir.file(f), "stale");
  // The content is a known word so that a file rewritten in place is noticed as well as a deleted
  // one.
  for (const std::string& f : c.kept) touch(dir.file(f), "kept");
  RunResult r = run_zeporb(dir.path(), c.args);
  EXPECT_EQ(r.status, c.status);
  // Messages belong in the listing, even those for invalid options and missing files.
  EXPECT_EQ(r.out, "");
  if (c.listing == nullptr) {
    EXPECT_FALSE(file_exists(dir.file("run.out")));
  } else {
    // Compared byte for byte: the marker line ends in CR LF, the lines after it in a bare LF.
    EXPECT_EQ(read_file(dir.file("run.out")), c.listing);
  }
  for (const std::string& f : c.gone) EXPECT_FALSE(file_exists(dir.file(f))) << f;
  for (const std::string& f : c.kept) EXPECT_EQ(read_file(dir.file(f)), "kept") << f;
  // Only existence is checked here, not content.
  for (const std::string& s : c.sources) EXPECT_TRUE(file_exists(dir.file(s))) << s;
}

// ValuesIn turns each row of the table into a separate test, named by the lambda below.
INSTANTIATE_TEST_SUITE_P(Cases, ZeporbCli, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CliCase>& info) {
                           std::string n;
                           // Test names may not hold blanks or punctuation, so "no -o: beside the
                           // source" becomes "no__o__beside_the_source". The cast is needed
                           // because isalnum is undefined for negative char values.
                           for (const char* p = info.param.name; *p; ++p)
                             n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return n;
                         });

// The limit is 500 arguments, the listing's name included. It is tested ahead of the
// three-argument rule: 501 arguments give status 2, while 500 pass the limit and get the 99 of a
// wrong count.
TEST(ZeporbRun, TooManyArgumentsBeforeTheListing) {
  TempDir dir;
  std::vector<std::string> args(501, "x.prg");
  args.back() = "run.out";
  RunResult r = run_zeporb(dir.path(), args);
  EXPECT_EQ(r.status, 2);
  // No listing is opened at this point, so the message goes to standard output, without the marker
  // line.
  EXPECT_EQ(r.out, "\ntoo many arguments in command line \n\n");
  EXPECT_FALSE(file_exists(dir.file("run.out")));
  // Shrinking drops the "run.out" at the end, so the last remaining "x.prg" is overwritten with
  // it: 499 sources and the listing.
  args.resize(500);
  args.back() = "run.out";
  EXPECT_EQ(run_zeporb(dir.path(), args).status, 99);
}

// The limit on files is separate from the one on arguments: a single pattern reaches it with a
// command line of three.
TEST(ZeporbRun, FiveHundredFilesAndNoMore) {
  TempDir dir;
  char name[32];
  for (int i = 0; i < 500; ++i) {
    std::snprintf(name, sizeof name, "f%03d.prg", i);
    touch(dir.file(name));
  }
  // The program is started through execv with no shell between, so it receives the "*" unexpanded
  // and does the matching itself.
  EXPECT_EQ(run_zeporb(dir.path(), {"*.prg", "-o.", "run.out"}).status, 0);
  EXPECT_EQ(read_file(dir.file("run.out")), kClean);
  // f000 to f499 were the 500 allowed; this is the 501st.
  touch(dir.file("f500.prg"));
  EXPECT_EQ(run_zeporb(dir.path(), {"*.prg", "-o.", "run.out"}).status, 2);
  // The whole file is compared, so the second run must have replaced the first run's listing
  // instead of adding to it.
  EXPECT_EQ(read_file(dir.file("run.out")), M + "\ntoo many files to compile \n\n");
}

// Differs from the missing file of the table, which ends with status 2: here the name is present
// in the directory and only opening it fails, which gives status 3.
TEST(ZeporbRun, ASourceThatCannotBeOpenedIsAFatalMessage) {
  TempDir dir;
  touch(dir.file("page.orbsp"), "stale");
  // A link to a target that does not exist can be listed but not opened, even by root, whom file
  // permissions would not stop.
  ASSERT_EQ(symlink("nowhere.zep", dir.file("page.zep").c_str()), 0);
  RunResult r = run_zeporb(dir.path(), {"page.zep", "-o.", "run.out"});
  EXPECT_EQ(r.status, 3);
  // Unlike the messages in the table, this one ends in CR LF pairs.
  EXPECT_EQ(read_file(dir.file("run.out")), M + "\n\ncould not open file : page.zep\r\n\r\n");
  // The failed page keeps no module.
  EXPECT_FALSE(file_exists(dir.file("page.orbsp")));
}

// Starting in "/" shows that source, module and listing are found by their absolute paths alone.
TEST(ZeporbRun, TheRuntimesCallFromAnotherDirectory) {
  // As the page cache runs it: absolute paths, -o with the module directory,
  // the listing in that directory, standard input on /dev/null.
  TempDir site;
  TempDir cache;
  // The source holds a statement, so a module is written, where the empty sources of the table
  // leave none.
  touch(site.file("www/shop/list.zep"), "<% n = 1 %>");
  touch(cache.file("www/shop/list.orbsp"), "stale");
  RunResult r = run_zeporb("/", {site.file("www/shop/list.zep"), "-o" + cache.file("www/shop"),
                           cache.file("www/shop/list.out")});
  EXPECT_EQ(r.status, 0);
  std::string listing = read_file(cache.file("www/shop/list.out"));
  // The marker line is 14 bytes, 12 characters and CR LF. On a shorter listing the search from
  // position 14 below would find nothing and pass without having checked anything.
  ASSERT_GE(listing.size(), 14u);
  EXPECT_EQ(listing.substr(0, 14), M);
  // Past the marker only blanks and line ends may follow, so any message text fails the test while
  // the exact spacing is left open.
  EXPECT_EQ(listing.find_first_not_of(" \r\n", 14), std::string::npos);
  // The page's module replaces the stale one.
  EXPECT_NE(read_file(cache.file("www/shop/list.orbsp")), "stale");
}

}  // namespace
