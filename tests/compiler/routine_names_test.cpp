// The shared list of routine names and its lookup.
#include "compiler/core/routine_names.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Rows are pinned by number, since a name inserted in the middle would shift every row after it;
// new names belong at the end.
TEST(RoutineNames, ListHoldsItsRowsInOrder) {
  EXPECT_STREQ(routine_name(0), "ASC2EBC");
  EXPECT_STREQ(routine_name(4), "ACOPY_");
  // The 413 rows modules were first compiled against keep their numbers;
  // the printer's eject is appended after them.
  EXPECT_STREQ(routine_name(412), "TORPN_TMPARR");
  EXPECT_STREQ(routine_name(kRoutineCount - 1), "CMD_EJEC");
  EXPECT_EQ(kRoutineCount, 414);
  // Numbers just outside the table, -1 and 414, give an empty string.
  EXPECT_STREQ(routine_name(-1), "");
  EXPECT_STREQ(routine_name(kRoutineCount), "");
  std::map<std::string, int> counts;
  for (const char* name : kRoutineNames) {
    ++counts[name];
    for (const char* p = name; *p; ++p) EXPECT_FALSE(*p >= 'a' && *p <= 'z') << name;
  }
  // Two names fill two rows each, so 414 rows make 412 distinct names. The size is checked before
  // the lookups below, because counts[...] adds an entry for a name it lacks.
  EXPECT_EQ(counts.size(), size_t(kRoutineCount - 2));
  EXPECT_EQ(counts["CMD_DOX"], 2);
  EXPECT_EQ(counts["KVN_GETAREAX"], 2);
  // The thirteen routines with an underscore twin.
  for (const char* twin : {"ACOPY_", "ADIR_", "AFIELDS_", "CDOW_", "CMONTH_", "KXCALLAPI_", "_MEMORY_",
                           "CMD_PACK_", "CMD_RESTS_", "CMD_RESTORE_", "CMD_SAVES_", "CMD_STDAT_", "_TYPE_"}) {
    std::string plain(twin);
    plain.pop_back();
    EXPECT_EQ(counts[twin], 1) << twin;
    EXPECT_EQ(counts[plain], 1) << plain;
  }
  EXPECT_EQ(counts["_SELECT"], 0);
  EXPECT_EQ(counts["_SELECT_"], 1);
}

TEST(RoutineNames, FindIsExact) {
  for (int row = 0; row < kRoutineCount; ++row) {
    int found = routine_find(kRoutineNames[row]);
    ASSERT_GE(found, 0) << kRoutineNames[row];
    EXPECT_STREQ(kRoutineNames[found], kRoutineNames[row]);
    // For the first row of a repeated name this forces found == row, so a lookup gives the
    // earliest row.
    EXPECT_LE(found, row);
  }
  // The trailing blank is part of the stored name, and a lookup without it fails.
  EXPECT_EQ(routine_find("GTLINFO_KXLINFO"), -1);
  EXPECT_EQ(routine_find("GTLINFO_KXLINFO "), routine_row("GTLINFO_KXLINFO "));
  EXPECT_EQ(routine_find("len"), -1);
  EXPECT_EQ(routine_find(""), -1);
  EXPECT_EQ(routine_find("ZZZ"), -1);
  static_assert(routine_row("ASC2EBC") == 0);
  static_assert(routine_row("CMD_DOX") == 79);
}

}  // namespace
