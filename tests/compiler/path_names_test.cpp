// Extension tests and replacement on the compiler's file names.
#include "compiler/path_names.h"

#include <gtest/gtest.h>

namespace {

using namespace compiler;

// A dot counts only when it stands in the last path component, after '/' or '\\', so "dir.d/file"
// has no extension. A dot that leads or ends the name still counts here.
TEST(PathNames, HasExtension) {
  struct Case {
    const char* path;
    bool has;
  } cases[] = {
      {"page.zep", true},  {"dir.d/file", false}, {"dir/file.x", true}, {"", false},
      {"c:file", false},   {"a\\b.c", true},      {"x.y\\z", false},    {"c:x.y", true},
      {".profile", true},  {"file.", true},
  };
  for (const Case& c : cases) EXPECT_EQ(path_hasext(c.path), c.has) << c.path;
}

// The text after the last dot of the file name is replaced, so "a.b.c" becomes "a.b.orb", and
// without such a dot ".orb" is appended. ".profile" is extended, although path_hasext reports an
// extension for it.
TEST(PathNames, SetExtension) {
  struct Case {
    const char* path;
    const char* result;
  } cases[] = {
      {"page", "page.orb"},
      {"page.zep", "page.orb"},
      {"a.b.c", "a.b.orb"},
      {"file.", "file.orb"},
      {"site.v2/page.zep", "site.v2/page.orb"},
      {"site.v2/page", "site.v2/page.orb"},     // the directory's dot is kept
      {"site.v2\\page", "site.v2\\page.orb"},
      {"c:x.y", "c:x.orb"},
      {".profile", ".profile.orb"},             // a leading dot is no extension
      {"dir/.profile", "dir/.profile.orb"},
      {"", ".orb"},
  };
  for (const Case& c : cases) EXPECT_EQ(path_setext(c.path, "orb"), c.result) << c.path;
}

}  // namespace
