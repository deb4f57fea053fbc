// DIR's line values: the logical, name, size and local modification date handed to the library routine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "builtin_call.h"
#include "builtins/library_listings.h"
#include "support/test_support.h"
#include "vm/colours.h"
#include "vm/value.h"

namespace {

TEST(LibraryListings, DirLineHoldsNameSizeAndLocalDate) {
  const char* saved = std::getenv("TZ");
  std::string before = saved != nullptr ? saved : "";
  struct Case {
    const char* zone;
    int64_t mtime;
    const char* date;
  };
  // 2000-02-29 23:30 UTC: still the 29th in UTC, the 1 March an hour east.
  const Case cases[] = {
      {"UTC0", 951867000, "20000229"},
      {"CET-1", 951867000, "20000301"},
      {"UTC0", 0, "19700101"},
  };
  for (const Case& c : cases) {
    setenv("TZ", c.zone, 1);
    tzset();
    os::DirEntry entry;
    entry.name = "Cust.DBF";
    entry.size = 123456789012;
    entry.mtime = c.mtime;
    DirFileItems items(c.mtime == 0, entry);
    EXPECT_EQ(vi_tag(items.item(0)), kTagLogical);
    EXPECT_EQ(items.item(0)[1], c.mtime == 0 ? 1 : 0);
    EXPECT_EQ(vi_tag(items.item(1)), kTagText);
    EXPECT_STREQ(reinterpret_cast<const char*>(items.item(1) + 1), "Cust.DBF");
    EXPECT_EQ(vi_tag(items.item(2)), kTagDouble);
    EXPECT_EQ(vi_double(items.item(2)), 123456789012.0);
    EXPECT_EQ(vi_tag(items.item(3)), kTagDate);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(items.item(3) + 1), 8), c.date) << c.zone;
  }
  if (saved != nullptr)
    setenv("TZ", before.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

// DIR in a directory of its own: the working directory for the test's time.
class DirCommand : public BuiltinCall {
 protected:
  void SetUp() override {
    BuiltinCall::SetUp();
    char* cwd = getcwd(nullptr, 0);
    before_ = cwd;
    std::free(cwd);
    write_file(dir_.file("listed.txt"), "x");
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
  }
  void TearDown() override {
    EXPECT_EQ(chdir(before_.c_str()), 0);
    BuiltinCall::TearDown();
  }
  void Dir(const std::string& mask, const std::string& colour) {
    VmWord words[2] = {item_word(v_.text(mask)), item_word(v_.text(colour))};
    cmd_dir(words);
  }

  TempDir dir_;
  std::string before_;
};

// A mask over 250 characters lists nothing and calls nothing; one that
// matches nothing leaves the colour; a match makes the colour current before
// the library routine is called (here missing: the fatal page of error 49).
TEST_F(DirCommand, LongMaskListsNothingAndAMatchMakesItsColourCurrent) {
  std::string over;  // "./" repeated: a mask that would match, 251 characters
  for (int i = 0; i < 123; ++i) over += "./";
  Dir(over + "*.txt", "GR+/B");
  Dir("*.none", "GR+/B");
  EXPECT_EQ(vmtest::page(), "");
  EXPECT_EQ(color_current(), 7);
  Ends([&] { Dir(over.substr(2) + "*.TXT", "GR+/B"); });
  EXPECT_NE(vmtest::page().find("KVN_DIRFILE"), std::string::npos) << vmtest::page();
  EXPECT_EQ(color_current(), 0x1E);
  color_make_current("", 0);
}

}  // namespace
