// Opening language files under SET DEFAULT and along SET PATH.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "base/file_table.h"
#include "base/language_file_search.h"
#include "support/test_support.h"

namespace {

std::string defaultDir, searchPath;
const char* default_dir() { return defaultDir.c_str(); }
const char* search_path() { return searchPath.c_str(); }

// data/, a/ and b/ holding files whose contents name the directory they are in.
class LanguageFileSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* d : {"data", "a", "b", "data/sub"}) mkdir(dir_.file(d).c_str(), 0777);
    write_file(dir_.file("data/cust.dbf"), "data");
    write_file(dir_.file("a/cust.dbf"), "a");
    write_file(dir_.file("b/cust.dbf"), "b");
    write_file(dir_.file("a/inpath.dbf"), "a");
    write_file(dir_.file("b/inpath.dbf"), "b");
    write_file(dir_.file("b/onlyb.dbf"), "b");
    write_file(dir_.file("data/sub/deep.dbf"), "sub");
    FileSearchSettings settings;
    settings.defaultDir = default_dir;
    settings.path = search_path;
    fh_set_search(settings);
  }
  void TearDown() override { fh_set_search(FileSearchSettings()); }

  std::string at(const char* name) const { return dir_.file(name); }

  TempDir dir_;
};

// The contents of the file that fh_open finds, or "0" / "-1" for its failures.
std::string opened(const std::string& name, const char* mode = "rs") {
  int h = fh_open(name.c_str(), mode);
  if (h <= 0) return std::to_string(h);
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
    defaultDir = c.dflt;
    searchPath = c.path;
    EXPECT_EQ(opened(c.name), c.found);
  }
}

TEST_F(LanguageFileSearch, PlainOpenDoesNotSearch) {
  defaultDir = at("data");
  searchPath = at("b");
  EXPECT_EQ(fh_open_plain("onlyb.dbf", "r"), 0);
  int h = fh_open_plain(at("b/onlyb.dbf").c_str(), "r");
  EXPECT_GE(h, kFirstFileHandle);
  fh_close(h);
}

TEST_F(LanguageFileSearch, CreateGoesToTheDefaultDirectory) {
  defaultDir = at("data");
  searchPath = at("a");
  int h = fh_open("new.dbf", "c");
  ASSERT_GE(h, kFirstFileHandle);
  fh_close(h);
  EXPECT_TRUE(file_exists(at("data/new.dbf")));
  EXPECT_FALSE(file_exists(at("a/new.dbf")));
  // A file that exists only along the path is created anew under the default.
  h = fh_open("inpath.dbf", "c");
  fh_close(h);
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
