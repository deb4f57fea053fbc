// Opening language files under SET DEFAULT and along SET PATH.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "base/file_table.h"
#include "base/language_file_search.h"
#include "support/test_support.h"

namespace {

// Checks how a file name becomes a place on disk: the name's own directory if it has one, else a
// default directory, then the entries of a list split at ";". The fixture builds a small tree for
// its tests and registers two callbacks that read the strings below, so a test steers the lookup
// by assigning them before a call. The file's contents or the placed name then tell which
// candidate won. The plain name functions are tested without the tree.
std::string defaultDir, searchPath;
const char* default_dir() { return defaultDir.c_str(); }
const char* search_path() { return searchPath.c_str(); }

// data/, a/ and b/ holding files whose contents name the directory they are in.
class LanguageFileSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdir makes one level at a time, so "data" has to come before "data/sub".
    for (const char* d : {"data", "a", "b", "data/sub"}) mkdir(dir_.file(d).c_str(), 0777);
    write_file(dir_.file("data/cust.dbf"), "data");
    write_file(dir_.file("a/cust.dbf"), "a");
    write_file(dir_.file("b/cust.dbf"), "b");
    write_file(dir_.file("a/inpath.dbf"), "a");
    write_file(dir_.file("b/inpath.dbf"), "b");
    write_file(dir_.file("b/onlyb.dbf"), "b");
    // Sits below the default directory, yet opening "sub/deep.dbf" gives -1: a name with a
    // directory is not completed from the default.
    write_file(dir_.file("data/sub/deep.dbf"), "sub");
    FileSearchSettings settings;
    // The settings take functions, not text, so one registration serves all later changes of the
    // two strings.
    settings.defaultDir = default_dir;
    settings.path = search_path;
    fh_set_search(settings);
  }
  // Takes the callbacks out again, so that tests outside this fixture do not search by its
  // leftover strings.
  void TearDown() override { fh_set_search(FileSearchSettings()); }

  std::string at(const char* name) const { return dir_.file(name); }

  TempDir dir_;
};

// The contents of the file that fh_open finds, or "0" / "-1" for its failures.
std::string opened(const std::string& name, const char* mode = "rs") {
  int h = fh_open(name.c_str(), mode);
  // Failures come back as text, so one table column can hold either a directory's name or "0" /
  // "-1"; no test file has such contents.
  if (h <= 0) return std::to_string(h);
  // Zeroed, and read one byte short of its size, so the contents always end in a NUL.
  char buf[16] = {};
  fh_read(h, sizeof buf - 1, buf);
  fh_close(h);
  return buf;
}

TEST_F(LanguageFileSearch, DefaultThenEachPathEntry) {
  struct Case {
    std::string name, dflt, path;
    const char* found;
  } const cases[] = {
      {"cust.dbf", at("data"), at("a") + ";" + at("b"), "data"},
      {"inpath.dbf", at("data"), at("a") + ";" + at("b"), "a"},
      {"inpath.dbf", at("data"), at("b") + ";" + at("a"), "b"},
      {"onlyb.dbf", at("data"), at("a") + ";" + at("b"), "b"},
      {"ONLYB.DBF", at("data"), at("a") + ";" + at("b"), "b"},
      {"Cust.Dbf", at("DATA"), "", "data"},
      {"cust.dbf", at("data") + "/", "", "data"},
      {"cust.dbf", at("data") + "\\", "", "data"},
      {"cust.dbf", "C:" + at("data"), "", "data"},
      {"onlyb.dbf", at("data"), at("a") + "/;;" + at("b") + "\\", "b"},
      {"onlyb.dbf", "", at("a") + ";" + at("b"), "b"},
      {"nowhere.dbf", at("data"), at("a") + ";" + at("b"), "0"},
      {"nowhere.dbf", at("data"), "", "0"},
      // A name with a directory is taken as it is, without the search.
      {"sub/deep.dbf", at("data"), "", "-1"},
      {at("b") + "\\onlyb.dbf", at("data"), at("a"), "b"},
      {"C:" + at("b/onlyb.dbf"), at("data"), at("a"), "b"},
      {at("data/onlyb.dbf"), at("data"), at("b"), "0"},
      // SET DEFAULT naming no directory fails the open before the search.
      {"onlyb.dbf", at("gone"), at("b"), "-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " | " + c.dflt + " | " + c.path);
    // Both strings must be set before the open, which reads them through the callbacks. In the row
    // with a + "/;;" + b + "\", the empty entry is passed over and either trailing separator is
    // accepted, so onlyb.dbf is found in b.
    defaultDir = c.dflt;
    searchPath = c.path;
    EXPECT_EQ(opened(c.name), c.found);
  }
}

TEST_F(LanguageFileSearch, PlainOpenDoesNotSearch) {
  defaultDir = at("data");
  searchPath = at("b");
  // The file is in b, which is on the path, but the plain open gives 0 until the full name is
  // used.
  EXPECT_EQ(fh_open_plain("onlyb.dbf", "r"), 0);
  int h = fh_open_plain(at("b/onlyb.dbf").c_str(), "r");
  EXPECT_GE(h, kFirstFileHandle);
  fh_close(h);
}

TEST_F(LanguageFileSearch, CreateGoesToTheDefaultDirectory) {
  defaultDir = at("data");
  searchPath = at("a");
  // Mode "c" takes the default directory and ignores the path, even when the path has a file of
  // that name.
  int h = fh_open("new.dbf", "c");
  ASSERT_GE(h, kFirstFileHandle);
  fh_close(h);
  EXPECT_TRUE(file_exists(at("data/new.dbf")));
  EXPECT_FALSE(file_exists(at("a/new.dbf")));
  // A file that exists only along the path is created anew under the default.
  h = fh_open("inpath.dbf", "c");
  fh_close(h);
  // Empty contents show a new file here; the "a" still in a/inpath.dbf shows that the copy on the
  // path was neither opened for creation nor emptied.
  EXPECT_EQ(read_file(at("data/inpath.dbf")), "");
  EXPECT_EQ(read_file(at("a/inpath.dbf")), "a");
}

TEST(FileNames, DirectoriesAndDrives) {
  EXPECT_FALSE(name_has_directory("cust.dbf"));
  EXPECT_FALSE(name_has_directory("1:b"));  // only a leading letter and ":" is a drive
  EXPECT_FALSE(name_has_directory("ab:c"));
  EXPECT_TRUE(name_has_directory("c:cust.dbf"));
  EXPECT_TRUE(name_has_directory("x\\cust.dbf"));
  EXPECT_TRUE(name_has_directory("x/cust.dbf"));
}

}  // namespace

namespace {

// Where the file functions place a name: the name's own place, SET DEFAULT,
// then the first SET PATH entry holding the file; a missing file keeps the
// SET DEFAULT candidate.
TEST_F(LanguageFileSearch, PlacementUnderDefaultAndPath) {
  struct Case {
    std::string name, dflt, path;
    // Chooses whether the path is tried after the default. For onlyb.dbf, false gives kMissing
    // with data/onlyb.dbf, true gives kFound with b/onlyb.dbf.
    bool search;
    Placement found;
    // Keeps the spelling asked for, not the one on disk: "CUST.DBF" finds cust.dbf but stays in
    // capitals. Trailing blanks are dropped, and a separator already ending the directory is kept
    // as it is.
    std::string placed;
  } const cases[] = {
      {"cust.dbf", "", "", false, Placement::kMissing, "cust.dbf"},
      {"cust.dbf", at("data"), "", false, Placement::kFound, at("data") + "/cust.dbf"},
      {"CUST.DBF", at("data"), "", false, Placement::kFound, at("data") + "/CUST.DBF"},
      {"cust.dbf   ", at("data") + "/", "", false, Placement::kFound, at("data") + "/cust.dbf"},
      {"cust.dbf", at("data") + "\\", "", false, Placement::kFound, at("data") + "\\cust.dbf"},
      {"onlyb.dbf", at("data"), at("a") + ";" + at("b"), false, Placement::kMissing, at("data") + "/onlyb.dbf"},
      {"onlyb.dbf", at("data"), at("a") + ";" + at("b"), true, Placement::kFound, at("b") + "/onlyb.dbf"},
      {"Inpath.DBF", at("data"), at("b") + "/;" + at("a"), true, Placement::kFound, at("b") + "/Inpath.DBF"},
      {"nowhere.dbf", at("data"), at("a"), true, Placement::kMissing, at("data") + "/nowhere.dbf"},
      // A name with its own place is never moved: a drive, "/" or "\".
      {"c:cust.dbf", at("data"), at("a"), true, Placement::kMissing, "c:cust.dbf"},
      {at("b") + "\\onlyb.dbf", at("data"), "", true, Placement::kFound, at("b") + "\\onlyb.dbf"},
      {"sub/deep.dbf", at("data"), at("data"), true, Placement::kMissing, "sub/deep.dbf"},
      // A ":" past the start is part of the name.
      {"ab:c.dbf", at("data"), "", false, Placement::kMissing, at("data") + "/ab:c.dbf"},
      {"x.dbf", "C:", "", false, Placement::kMissing, "C:x.dbf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " | " + c.dflt + " | " + c.path);
    defaultDir = c.dflt;
    searchPath = c.path;
    std::string placed;
    EXPECT_EQ(fpath_resolve(c.name, c.search, placed), c.found);
    EXPECT_EQ(placed, c.placed);
    // The short forms return just the name, so a missing file still yields its candidate under the
    // default directory.
    EXPECT_EQ(c.search ? fpath_search(c.name) : fpath_default(c.name), c.placed);
  }
}

// A name over the cut, or one holding a NUL byte, is refused: never cut to
// another file's name.
TEST_F(LanguageFileSearch, PlacementRefusesNamesItWouldHaveToCut) {
  defaultDir = at("data");
  std::string placed = "x";
  // With ".dbf" the name has exactly kPlacedNameMax characters and passes. Trailing blanks do not
  // count, nor does the default directory put in front; one more "x" is refused.
  std::string longest(kPlacedNameMax - 4, 'n');
  EXPECT_EQ(fpath_resolve(longest + ".dbf", false, placed), Placement::kMissing);
  EXPECT_EQ(fpath_resolve(longest + ".dbf   ", false, placed), Placement::kMissing);
  EXPECT_EQ(fpath_resolve(longest + "x.dbf", true, placed), Placement::kRefused);
  EXPECT_EQ(placed, "");
  // The length is given because a string built from the literal alone would end at the NUL and
  // test plain "cust.dbf".
  EXPECT_EQ(fpath_resolve(std::string("cust.dbf\0x", 10), false, placed), Placement::kRefused);
  EXPECT_EQ(fpath_search(std::string("cust\0.dbf", 9)), "");
}

TEST(FileNames, DefaultExtensionAndBaseName) {
  struct Case {
    const char* name;
    const char* ext;
    const char* out;
    const char* base;
  } const cases[] = {
      {"report", "prn", "REPORT.PRN", "REPORT"},
      {"a.b/c", "txt", "A.B/C.TXT", "C"},
      {"a.b\\c", "txt", "A.B\\C.TXT", "C"},
      {"cust.dbf", "dbf", "CUST.DBF", "CUST"},
      {"cust.", "dbf", "CUST.", "CUST"},
      {"Cust.Old.Dbf", "dbf", "CUST.OLD.DBF", "CUST"},
      {"data/cust.x", "dbf", "DATA/CUST.X", "CUST"},
      {"c:cust", "dbf", "C:CUST.DBF", "CUST"},
      {"ab:c", "dbf", "AB:C.DBF", "AB:C"},
      {"dir.d/", "dbf", "DIR.D/.DBF", ""},
      {"\x87ma", "dbf", "\x87MA.DBF", "\x87MA"},
  };
  for (const Case& c : cases) {
    std::string out, base;
    // The name is put in capitals, and the extension is added only if no dot follows the last
    // separator: "a.b/c" gets one, "cust." does not. The base ends at the first dot of the last
    // part, so "Cust.Old.Dbf" gives "CUST".
    EXPECT_TRUE(fname_defext(c.name, c.ext, out, &base)) << c.name;
    EXPECT_EQ(out, c.out) << c.name;
    EXPECT_EQ(base, c.base) << c.name;
  }
  std::string out = "x", base = "y";
  // The limit is on the name as given, before ".dbf" makes it longer. One character more fails and
  // empties both results, which were filled beforehand to show it.
  EXPECT_TRUE(fname_defext(std::string(kDefaultExtNameMax, 'a'), "dbf", out, &base));
  EXPECT_FALSE(fname_defext(std::string(kDefaultExtNameMax + 1, 'a'), "dbf", out, &base));
  EXPECT_EQ(out, "");
  EXPECT_EQ(base, "");
  EXPECT_FALSE(fname_defext(std::string("a\0b", 3), "dbf", out));
}

TEST(FileNames, NameBesideAnother) {
  // The first name lends everything up to and including its last separator or drive colon. A
  // second name with its own directory or drive is returned unchanged.
  EXPECT_EQ(fpath_samedir("data/cust.dbf", "cust.otx"), "data/cust.otx");
  EXPECT_EQ(fpath_samedir("data\\sub\\cust.dbf", "x.otx"), "data\\sub\\x.otx");
  EXPECT_EQ(fpath_samedir("c:cust.dbf", "x.otx"), "c:x.otx");
  EXPECT_EQ(fpath_samedir("cust.dbf", "x.otx"), "x.otx");
  EXPECT_EQ(fpath_samedir("ab:cust.dbf", "x.otx"), "x.otx");
  EXPECT_EQ(fpath_samedir("data/cust.dbf", "other/x.otx"), "other/x.otx");
  EXPECT_EQ(fpath_samedir("data/cust.dbf", "d:x.otx"), "d:x.otx");
  EXPECT_EQ(name_join("", "x"), "x");
  // A "/" goes between the two unless the directory is empty, ends in a separator or is a drive:
  // "C:" joins directly, while "ab:" is no drive and gets one.
  EXPECT_EQ(name_join("d", "x"), "d/x");
  EXPECT_EQ(name_join("d\\", "x"), "d\\x");
  EXPECT_EQ(name_join("C:", "x"), "C:x");
  EXPECT_EQ(name_join("ab:", "x"), "ab:/x");
}

}  // namespace
