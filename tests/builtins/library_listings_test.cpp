// DIR's line values: the logical, name, size and local modification date handed to the library routine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "builtins/library_listings.h"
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

}  // namespace
