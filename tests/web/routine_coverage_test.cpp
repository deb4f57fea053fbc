// The routines of the whole runtime (virtual machine, built-in library,
// data access, web host): the rows still on their stop-gaps once everything is attached.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "builtins/builtin_routines.h"
#include "data/data_routines.h"
#include "vm/routine_table.h"
#include "web/web_routines.h"

namespace {

// Every routine not built yet, once per name. A row that gets its handler
// must leave this list in the same change.
const std::vector<std::string> kStillOnStopGaps = {
};

TEST(RoutineCoverage, RowsStillOnStopGapsAreListed) {
  builtins_attach();
  data_attach();
  web_routines_attach();
  std::vector<std::string> found;
  std::set<std::string> names;
  for (int row = 0; row < kRoutineCount; ++row) {
    RoutineTableEntry e = rtn_entry(row);
    ASSERT_NE(e.handler, nullptr) << e.name;
    if (rtn_stopgap(row) && names.insert(e.name).second) found.push_back(e.name);
  }
  EXPECT_EQ(found, kStillOnStopGaps);
  EXPECT_EQ(found.size(), 0u);
}

}  // namespace
