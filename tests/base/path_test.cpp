// Tests of Path and the plain path functions: taking paths apart, joining
// them, and making directories on a real file system.
#include "base/path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/test_support.h"

namespace {

// Checks how path text is split, changed and joined, with "\" and "/" both taken as separators and
// a drive recognised only as a leading letter and ":". Most tests run a table of inputs through a
// Path and, where there is one, through the plain function of the same purpose, so the two must
// agree. These work on text alone and need no such file to exist; the last test makes real
// directories in a temporary place.
TEST(Path, TakesPathsApart) {
  struct Case {
    const char* text;
    const char* directory;
    const char* noDrive;
    const char* fileName;
    bool hasExt;
  } cases[] = {
      {"C:\\dir\\page.zep", "C:\\dir", "\\dir", "page.zep", true},
      {"/srv/www/page.zep", "/srv/www", "/srv/www", "page.zep", true},
      {"C:/mixed\\dir/x", "C:/mixed\\dir", "/mixed\\dir", "x", false},
      {"\\x", "", "", "\\x", false},
      {"/x", "", "", "/x", false},
      {"x", "", "", "x", false},
      {"", "", "", "", false},
      {"C:page.zep", "C", "C", "page.zep", true},
      {"C:\\a.b\\page", "C:\\a.b", "\\a.b", "page", false},
      {"dir.d/", "dir.d", "dir.d", "", false},
      {"/srv/a:b/c:d", "/srv/a:b", "/srv/a:b", "c:d", false},  // ":" is a drive only at the start
      {"1:x", "", "", "1:x", false},
      {".hidden", "", "", ".hidden", true},
      {"/srv/archive.tar.gz", "/srv", "/srv", "archive.tar.gz", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Path p(c.text);
    // A separator at position 0 does not split: "/x" has no directory and is all file name.
    // "C:page.zep" splits at the colon, which leaves "C".
    EXPECT_STREQ(p.Directory(), c.directory);
    EXPECT_STREQ(p.DirNoDrive(), c.noDrive);
    EXPECT_STREQ(p.FileName(), c.fileName);
    EXPECT_EQ(path_filename(c.text), c.fileName);
    // Only a dot after the last separator counts, so "C:\a.b\page" has no extension, while
    // ".hidden" has one.
    EXPECT_EQ(p.HasExt(), c.hasExt);
    EXPECT_EQ(path_hasext(c.text), c.hasExt);
  }
}

TEST(Path, ScratchResultsStayValidUntilTheNextCall) {
  Path p("C:\\dir\\page.zep");
  const char* dir = p.Directory();
  const char* name = p.FileName();
  // Compared after both calls, since the second result must not overwrite the first.
  EXPECT_STREQ(dir, "C:\\dir");
  EXPECT_STREQ(name, "page.zep");
  Path other("/srv/x.zep");
  p.Assign(other);
  EXPECT_STREQ(p.FileName(), "x.zep");
  // The source lies inside the buffer being replaced, so Assign must not lose it while copying.
  // Skipping the 4 characters of "/srv" leaves "/x.zep".
  p.Assign(p.Text() + 4);  // its own text
  EXPECT_STREQ(p.Text(), "/x.zep");
}

TEST(Path, ExtIs) {
  struct Case {
    const char* text;
    const char* ext;
    bool want;
  } cases[] = {
      {"page.Zep", "ZEP", true},    {"page.Zep", ".zep", true},  {"dir/zep", "ZEP", false},
      {"page.zep", "ze", false},    {"page.zepx", "zep", false}, {"a.zep/page", "zep", false},
      {"a.b.orbsp", "orbsp", true}, {"page.", "", true},         {"page", "", false},
      {"", "zep", false},
  };
  for (const Case& c : cases) {
    // Case and a leading dot in the argument do not matter, but the whole extension must match. An
    // empty one fits "page.", which ends in a dot, and not "page".
    EXPECT_EQ(Path(c.text).ExtIs(c.ext), c.want) << c.text << " " << c.ext;
    EXPECT_EQ(path_ext_is(c.text, c.ext), c.want) << c.text << " " << c.ext;
  }
}

TEST(Path, SetExt) {
  struct Case {
    const char* text;
    const char* ext;
    const char* want;
  } cases[] = {
      {"C:\\a.b\\page.zep", ".orbsp", "C:\\a.b\\page.orbsp"},
      {"C:\\a.b\\page", ".cfg", "C:\\a.b\\page.cfg"},
      {"/srv/page.zep", "out", "/srv/page.out"},
      {"zepserver", ".orb", "zepserver.orb"},
      {"x.tar.gz", ".zip", "x.tar.zip"},
      {"", ".cfg", ".cfg"},
  };
  for (const Case& c : cases) {
    Path p(c.text);
    // Replaces from the last dot of the file name, or appends if there is none; a dot in a
    // directory is left alone. "out" given without its dot gets one.
    p.SetExt(c.ext);
    EXPECT_STREQ(p.Text(), c.want) << c.text;
    EXPECT_EQ(p.Length(), static_cast<int>(std::string(c.want).size()));
  }
}

TEST(Path, AppendAndPrefixJoinWithSlash) {
  struct Case {
    const char* text;
    const char* component;
    const char* want;
  } appends[] = {
      {"C:\\zep\\", "bin", "C:\\zep\\bin"},
      {"C:\\zep", "bin", "C:\\zep/bin"},
      {"", "bin", "bin"},
      {"/srv/x", "y", "/srv/x/y"},
      {"/srv/x/", "y", "/srv/x/y"},
      {"/srv/x", "/y", "/srv/x/y"},
      {"/srv/x", "\\y", "/srv/x\\y"},
      {"a", "b/c", "a/b/c"},
  };
  for (const Case& c : appends) {
    Path p(c.text);
    // Adds "/" only if the text is not empty and neither side brings a separator; a "\" already
    // there is kept.
    p.Append(c.component);
    EXPECT_STREQ(p.Text(), c.want) << c.text << " + " << c.component;
  }
  Case prefixes[] = {
      {"D:\\web\\a.zep", "C:\\cache", "C:\\cache\\web\\a.zep"},
      {"/srv/www/a.zep", "/var/cache/zep", "/var/cache/zep/srv/www/a.zep"},
      {"/srv/www/a.zep", "/var/cache/", "/var/cache//srv/www/a.zep"},  // no separator added
      {"web/a.zep", "/cache", "/cache/web/a.zep"},
      {"D:a.zep", "/cache", "/cache/a.zep"},
      {"", "/cache", ""},
      {"a.zep", "", "a.zep"},
      {"/srv/a:b", "/c", "/c/srv/a:b"},
  };
  for (const Case& c : prefixes) {
    Path p(c.text);
    // The drive is dropped before the new front is added, so "D:a.zep" becomes "/cache/a.zep".
    // Only the start of the old path decides about the "/", hence the double one after
    // "/var/cache/". An empty path or an empty front changes nothing.
    p.Prefix(c.component);
    EXPECT_STREQ(p.Text(), c.want) << c.component << " before " << c.text;
  }
}

TEST(Path, Basename) {
  struct Case {
    const char* path;
    const char* want;
  } cases[] = {
      {"C:\\web\\shop\\list.orbsp", "list"},
      {"/srv/cache/web/a.b.orbsp", "a.b"},
      {"list", "list"},
      {"a.dir/list", "list"},
      {"C:list.orbsp", "list"},
      {"", ""},
  };
  for (const Case& c : cases) {
    // Filled beforehand, so the empty path shows that old contents are replaced. Only the last
    // extension is removed: "a.b.orbsp" gives "a.b".
    String out("stale");
    path_basename(c.path, out);
    EXPECT_STREQ(out.Text(), c.want) << c.path;
  }
  std::string deep = "/srv";
  for (int i = 0; i < 40; ++i) deep += "/directory" + std::to_string(i);
  deep += "/page.orbsp";
  ASSERT_GT(deep.size(), 300u);  // no fixed length
  String out;
  path_basename(deep.c_str(), out);
  EXPECT_STREQ(out.Text(), "page");
  Path p(deep.c_str());
  // "/page.orbsp" is 11 characters long, so the rest is the directory.
  EXPECT_EQ(std::string(p.Directory()), deep.substr(0, deep.size() - 11));
}

TEST(PathFiles, MakeDirsAndExists) {
  TempDir temp;
  const std::string& dir = temp.path();
  Path p((dir + "/a/b.c/d").c_str());
  EXPECT_FALSE(p.Exists());
  // Makes all the missing levels in one call. The result is 1 also when nothing was left to make.
  EXPECT_EQ(p.MakeDirs(), 1);
  EXPECT_TRUE(std::filesystem::is_directory(dir + "/a/b.c/d"));
  EXPECT_TRUE(p.Exists());
  EXPECT_EQ(p.MakeDirs(), 1);  // all there already

  Path back((dir + "\\e\\f\\").c_str());  // "\" separates too
  EXPECT_EQ(back.MakeDirs(), 1);
  EXPECT_TRUE(std::filesystem::is_directory(dir + "/e/f"));

  // The unnamed stream closes at the end of the statement, so the file is on disk for the checks
  // that follow.
  std::ofstream(dir + "/file") << "x";
  EXPECT_TRUE(Path((dir + "/file").c_str()).Exists());
  // A file cannot serve as a directory, neither as a level on the way nor as the last one, so both
  // calls give 0.
  EXPECT_EQ(Path((dir + "/file/sub").c_str()).MakeDirs(), 0);
  EXPECT_EQ(Path((dir + "/file").c_str()).MakeDirs(), 0);  // a file is in the way
}

}  // namespace
