// How program file names reach Linux: separators, drives, case, wildcard listings.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/os_error.h"
#include "base/os_file.h"
#include "base/os_path.h"
#include "support/test_support.h"

namespace {

// Follows a file name as a program writes it down to the Linux file it reaches. Separators and a
// one-letter drive are converted first, then each part is looked up, an exact name winning over
// the smallest match in another case. Opening, changing directory, listing and comparing files are
// checked on top of that lookup. The tests create names that differ only in case, so the temporary
// directory must be on a case-sensitive file system.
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
  // "shop" is found as "Shop" by ignoring case, while the file part exists as written and is taken
  // although another spelling is there too.
  ASSERT_TRUE(os::resolve_name(dir.path() + "\\shop\\List.ZEP", out));
  EXPECT_EQ(out, dir.file("Shop/List.ZEP"));
  ASSERT_TRUE(os::resolve_name(dir.path() + "/SHOP/LIST.zep", out));
  EXPECT_EQ(out, dir.file("Shop/List.ZEP"));  // "List.ZEP" < "list.zep"
  ASSERT_TRUE(os::resolve_name(dir.path() + "/shop/New.Txt", out));
  // A last part that matches nothing keeps its given spelling behind the corrected directory, so a
  // new file can be created under that name.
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
  // A doubled slash shrinks to one, while "." and a trailing slash stay. Parts below a missing
  // directory are kept as written.
  for (const Case& c : cases) {
    ASSERT_TRUE(os::resolve_name(dir.path() + c.given, out)) << c.given;
    EXPECT_EQ(out, dir.file(c.expected)) << c.given;
  }
  EXPECT_FALSE(os::resolve_name(std::string("a\0b", 3), out));
}

// Opening a file that must exist and entering a directory take the name as
// written when it is there, its smallest case-insensitive match when it is
// not, and fail as a missing file or directory when neither is.
TEST(FileNames, ExistingNamesAreUsedAsWrittenElseByTheirSmallestMatch) {
  TempDir dir;
  mkdir(dir.file("Shop").c_str(), 0755);
  mkdir(dir.file("Shop/Old").c_str(), 0755);
  mkdir(dir.file("Shop/old").c_str(), 0755);
  write_file(dir.file("Shop/List.ZEP"), "1");
  write_file(dir.file("Shop/list.zep"), "2");
  // Gives the first byte of the opened file, which tells the two spellings apart, or an empty
  // string when the open fails.
  auto first_byte = [&](const std::string& name, uint32_t* err) {
    int fd = os::open_file(dir.path() + name, os::OpenMode{}, err);
    if (fd < 0) return std::string();
    char c = 0;
    std::string got = ::read(fd, &c, 1) == 1 ? std::string(1, c) : std::string();
    os::close_file(fd, nullptr);
    return got;
  };
  struct Case {
    const char* name;
    const char* bytes;
    uint32_t err;
  } cases[] = {
      {"/Shop/list.zep", "2", 0},
      {"/Shop/List.ZEP", "1", 0},
      {"/SHOP/list.zep", "2", 0},
      {"/shop/LIST.ZEP", "1", 0},
      {"/Shop/none.zep", "", os::kFileNotFound},
      {"/Nowhere/list.zep", "", os::kPathNotFound},
  };
  for (const Case& c : cases) {
    // Starts at a value that no case expects, so a result of 0 shows that success sets the error
    // code too.
    uint32_t err = 99;
    // Directory and file are matched separately: "/SHOP/list.zep" corrects the directory but still
    // takes the exact file, "2". "LIST.ZEP" has no exact match and takes "List.ZEP", "1", since
    // 'L' sorts before 'l'.
    EXPECT_EQ(first_byte(c.name, &err), c.bytes) << c.name;
    EXPECT_EQ(err, c.err) << c.name;
  }

  // The working directory belongs to the whole process, so it is kept here and restored at the end
  // for the tests that follow.
  std::string start = os::current_directory();
  struct Dir {
    const char* name;
    const char* entered;
  } dirs[] = {{"/Shop/old", "Shop/old"}, {"/shop/OLD", "Shop/Old"}, {"/Shop/Old", "Shop/Old"}};
  for (const Dir& d : dirs) {
    uint32_t err = 99;
    ASSERT_TRUE(os::change_directory(dir.path() + d.name, &err)) << d.name;
    EXPECT_EQ(err, 0u);
    // Compared as files and not as text, because the system may report the same directory under
    // another path, for instance through a symbolic link.
    EXPECT_TRUE(os::same_file(os::current_directory(), dir.file(d.entered))) << d.name;
  }
  uint32_t err = 0;
  EXPECT_FALSE(os::change_directory(dir.path() + "/Shop/New", &err));
  EXPECT_NE(err, 0u);
  ASSERT_TRUE(os::change_directory(start, nullptr));
}

TEST(FileNames, WildcardListingIgnoresCaseAndSortsRealNames) {
  TempDir dir;
  for (const char* n : {"b.DBF", "A.dbf", "c.txt", "readme", "a1.dbf"}) write_file(dir.file(n), "x");
  auto names = [&](const std::string& pattern) {
    std::string all;
    // A space follows each name, so one string comparison checks the names, their order and their
    // number.
    for (const os::DirEntry& e : os::list_directory(dir.path() + "/" + pattern)) all += e.name + " ";
    return all;
  };
  EXPECT_EQ(names("*.dbf"), "A.dbf a1.dbf b.DBF ");
  // "*.*" takes in "readme" although it has no dot, unlike a literal reading of the pattern.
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
  // The pattern must cover the whole name: "*a*b" fits "xaxxb", but in "xaxxbc" the final c is
  // left over. "?" needs exactly one character, while an empty pattern fits only an empty name.
  for (const Case& c : cases) EXPECT_EQ(os::wildcard_match(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(FileNames, SameFileByDeviceAndInode) {
  TempDir dir;
  write_file(dir.file("a"), "x");
  // The second path differs in text and in case but leads to the same inode.
  EXPECT_TRUE(os::same_file(dir.file("a"), dir.path() + "/./A"));
  // The same content as "a", to show that contents play no part in the comparison.
  write_file(dir.file("b"), "x");
  EXPECT_FALSE(os::same_file(dir.file("a"), dir.file("b")));
}

}  // namespace
