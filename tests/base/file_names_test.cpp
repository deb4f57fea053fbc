// How program file names reach Linux: separators, drives, case, wildcard listings.
#include <gtest/gtest.h>

#include "base/os_file.h"
#include "base/os_path.h"
#include "support/test_support.h"

namespace {

TEST(FileNames, NativeNames) {
  struct Case {
    const char* given;
    const char* native;
  } cases[] = {
      {"C:\\data\\cust.dbf", "/data/cust.dbf"},
      {"c:/data", "/data"},
      {"data\\x.dbf", "data/x.dbf"},
      {"a:b", "b"},
      {"ab:c", "ab:c"},
      {"/srv/x:y", "/srv/x:y"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(os::native_name(c.given), c.native) << c.given;
}

TEST(FileNames, LookupPrefersTheExactNameThenTheSmallestMatch) {
  TempDir dir;
  mkdir(dir.file("Shop").c_str(), 0755);
  write_file(dir.file("Shop/List.ZEP"), "1");
  write_file(dir.file("Shop/list.zep"), "2");
  std::string out;
  ASSERT_TRUE(os::resolve_name(dir.path() + "\\shop\\List.ZEP", out));
  EXPECT_EQ(out, dir.file("Shop/List.ZEP"));
  ASSERT_TRUE(os::resolve_name(dir.path() + "/SHOP/LIST.zep", out));
  EXPECT_EQ(out, dir.file("Shop/List.ZEP"));  // "List.ZEP" < "list.zep"
  ASSERT_TRUE(os::resolve_name(dir.path() + "/shop/New.Txt", out));
  EXPECT_EQ(out, dir.file("Shop/New.Txt"));
  // In a directory that exists as written only the last component is
  // looked for; the result is the same.
  struct Case {
    const char* given;
    const char* expected;
  } cases[] = {
      {"/Shop/LIST.ZEP", "Shop/List.ZEP"},
      {"/Shop/New.Txt", "Shop/New.Txt"},
      {"/Shop//New.Txt", "Shop/New.Txt"},
      {"/Shop/New/", "Shop/New/"},
      {"/Shop/New/x.txt", "Shop/New/x.txt"},
      {"/Shop/./list.ZEP", "Shop/./List.ZEP"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(os::resolve_name(dir.path() + c.given, out)) << c.given;
    EXPECT_EQ(out, dir.file(c.expected)) << c.given;
  }
  EXPECT_FALSE(os::resolve_name(std::string("a\0b", 3), out));
}

TEST(FileNames, WildcardListingIgnoresCaseAndSortsRealNames) {
  TempDir dir;
  for (const char* n : {"b.DBF", "A.dbf", "c.txt", "readme", "a1.dbf"}) write_file(dir.file(n), "x");
  auto names = [&](const std::string& pattern) {
    std::string all;
    for (const os::DirEntry& e : os::list_directory(dir.path() + "/" + pattern)) all += e.name + " ";
    return all;
  };
  EXPECT_EQ(names("*.dbf"), "A.dbf a1.dbf b.DBF ");
  EXPECT_EQ(names("*.*"), "A.dbf a1.dbf b.DBF c.txt readme ");
  EXPECT_EQ(names("?.DBF"), "A.dbf b.DBF ");
  EXPECT_EQ(names("READ*"), "readme ");
  EXPECT_EQ(names("*.prg"), "");
}

TEST(FileNames, WildcardMatch) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "noext", true}, {"*.zep", "Page.ZEP", true}, {"p?ge.*", "PAGE.zep", true},
      {"*a*b", "xaxxb", true}, {"*a*b", "xaxxbc", false}, {"?", "", false}, {"", "", true},
      {"a*", "A", true},
  };
  for (const Case& c : cases) EXPECT_EQ(os::wildcard_match(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(FileNames, SameFileByDeviceAndInode) {
  TempDir dir;
  write_file(dir.file("a"), "x");
  EXPECT_TRUE(os::same_file(dir.file("a"), dir.path() + "/./A"));
  write_file(dir.file("b"), "x");
  EXPECT_FALSE(os::same_file(dir.file("a"), dir.file("b")));
}

}  // namespace
