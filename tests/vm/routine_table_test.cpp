// The routine table: lookups by exact name, descriptors, the attached
// handlers and the rows still on their stop-gaps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/vm/vm_fixture.h"

namespace {

using namespace vmtest;

// Checks how names become table rows, handlers and descriptors. Lookups go from a name to a row or
// its handler; rtn_desc and rtn_descarg go on to a descriptor, which holds a kind and a value,
// here a row number or what the link hook returned. Errors are raised inside Ends, which hands
// back their text, and NextRun must follow before the same test can go on to another run.
class RoutineTable : public VmTest {};

TEST_F(RoutineTable, AStopGapNamesItsRoutine) {
  VmWord words[5] = {};
  for (const char* name : {"SOUNDEX", "CMD_USE", "_ABS", "MOD10"}) {
    NextRun();
    EXPECT_EQ(Ends([&] { rtn_find(name)(words); }), std::string("ERROR R0002: [internal]: ") + name);
  }
}

// Here only the virtual machine's own handlers are attached: its rows hold
// them, every other row its stop-gap, both rows of a name given twice alike.
TEST_F(RoutineTable, RowsOfTheMachineAreNoStopGapsAndTheOthersAre) {
  struct Case {
    const char* name;
    bool stopgap;
  } const cases[] = {{"POP_KXRPN", false}, {"GTLINFO_KXLINFO ", false}, {"CMD_DOX", false},
                     {"EVALUATE", false}, {"SOUNDEX", true}, {"KVN_GETAREAX", true}, {"MOD10", true}};
  for (const Case& c : cases) {
    // Walks the rows instead of looking the name up, since a lookup stops at the first of two rows
    // with one name and would leave the second unchecked.
    for (int row = 0; row < kRoutineCount; ++row) {
      if (std::string(rtn_entry(row).name) == c.name) {
        EXPECT_EQ(rtn_stopgap(row), c.stopgap) << c.name << " " << row;
      }
    }
  }
  // A row number just outside the table, at either end, answers false.
  EXPECT_FALSE(rtn_stopgap(-1));
  EXPECT_FALSE(rtn_stopgap(kRoutineCount));
}

TEST_F(RoutineTable, LookupIsByExactName) {
  // The trailing blank is part of this name: without it the lookup fails, and a blank added to
  // another name fails too.
  EXPECT_NE(rtn_find("GTLINFO_KXLINFO "), nullptr);
  EXPECT_EQ(rtn_find("GTLINFO_KXLINFO"), nullptr);
  EXPECT_EQ(rtn_find("pop_kxrpn"), nullptr);
  EXPECT_EQ(rtn_find("POP_KXRPN "), nullptr);
  EXPECT_EQ(rtn_find(""), nullptr);
  EXPECT_EQ(rtn_findrow("ASC2EBC"), 0);
  EXPECT_EQ(rtn_findrow("TORPN_TMPARR"), 412);
  EXPECT_EQ(rtn_findrow("CMD_EJEC"), kRoutineCount - 1);
  // Both rows of a name given twice have one handler; the lookup finds the first.
  for (const char* name : {"CMD_DOX", "KVN_GETAREAX"}) {
    std::vector<int> rows;
    for (int row = 0; row < kRoutineCount; ++row)
      if (std::string(rtn_entry(row).name) == name) rows.push_back(row);
    ASSERT_EQ(rows.size(), 2u) << name;
    EXPECT_EQ(rtn_entry(rows[0]).handler, rtn_entry(rows[1]).handler) << name;
    EXPECT_EQ(rtn_findrow(name), rows[0]) << name;
  }
  // Every row is found by its own name (the first of a name given twice).
  for (int row = 0; row < kRoutineCount; ++row) {
    const char* name = rtn_entry(row).name;
    int found = rtn_findrow(name);
    ASSERT_GE(found, 0) << name;
    EXPECT_TRUE(found == row || (found < row && std::string(rtn_entry(found).name) == name)) << name;
  }
}

TEST_F(RoutineTable, NameArgumentsAreUpperCasedFirst) {
  uint8_t text[] = {kTagText, 'p', 'o', 'p', '_', 'k', 'x', 'r', 'p', 'n', 0};
  const uint8_t* desc = nullptr;
  ASSERT_TRUE(Completes([&] { desc = rtn_descarg(text); }));
  EXPECT_EQ(desc_kind(desc), kDescBuiltin);
  EXPECT_EQ(int(desc_value(desc)), rtn_findrow("POP_KXRPN"));

  // The length byte ends this text, as it has no closing zero. The message shows the name as it
  // was passed, not in upper case.
  uint8_t unknown[] = {kTagCounted, 5, 'n', 'o', 'w', 'a', 'y'};
  EXPECT_EQ(Ends([&] { rtn_descarg(unknown); }), "ERROR R0049: procedure/function not found: noway");
  NextRun();
  std::vector<uint8_t> tooLong(1, kTagText);
  // With 251 characters the name is refused as an invalid parameter (R0004), not reported as not
  // found (R0049). Only the first 37 characters are compared, which leaves out the operand.
  tooLong.insert(tooLong.end(), 251, 'A');
  tooLong.push_back(0);
  EXPECT_EQ(Ends([&] { rtn_descarg(tooLong.data()); }).substr(0, 37), "ERROR R0004: invalid parameter type: ");
}

TEST_F(RoutineTable, BuiltInsComeBeforeModuleRoutines) {
  VmLinkHooks hooks = {};
  // The hook claims LEN as well, so a descriptor of kind kDescModule with value 7 would show that
  // the module had been asked before the built-in rows.
  hooks.find = [](const char* name) -> int32_t { return std::string(name) == "MYPROC" || std::string(name) == "LEN" ? 7 : -1; };
  vm_set_link_hooks(hooks);
  EXPECT_EQ(rtn_desc("MYPROC"), nullptr);  // outside run mode
  vm_set_runmode(kRunMode);
  const uint8_t* desc = rtn_desc("MYPROC");
  ASSERT_NE(desc, nullptr);
  EXPECT_EQ(desc_kind(desc), kDescModule);
  EXPECT_EQ(desc_value(desc), 7u);
  desc = rtn_desc("LEN");
  EXPECT_EQ(desc_kind(desc), kDescBuiltin);
  EXPECT_EQ(int(desc_value(desc)), rtn_findrow("LEN"));
  EXPECT_EQ(rtn_desc("NOTHING"), nullptr);
}

TEST_F(RoutineTable, EveryDescriptorIsTheOneSharedRecord) {
  const uint8_t* first = rtn_mkdesc(kDescBuiltin, 3);
  const uint8_t* second = rtn_mkdesc(kDescModule, 9);
  // The second call overwrites what the first returned, so a caller must read kind and value
  // before it makes another descriptor.
  EXPECT_EQ(first, second);
  EXPECT_EQ(desc_kind(first), kDescModule);
  EXPECT_EQ(desc_value(first), 9u);
}

TEST_F(RoutineTable, RegisteredCallablesFollowTheRows) {
  VmRoutine mine = [](const VmWord*) -> VmWord { return 5; };
  uint32_t index = rtn_register(mine);
  EXPECT_GE(index, uint32_t(kRoutineCount));
  // Registering the same callable again adds nothing and gives the index it already has.
  EXPECT_EQ(rtn_register(mine), index);
  EXPECT_EQ(rtn_callable(index), mine);
  // The count is one past the last valid index, so it finds no callable.
  EXPECT_EQ(rtn_callable(rtn_callable_count()), nullptr);
  EXPECT_EQ(rtn_callable(uint32_t(rtn_findrow("CALL"))), rtn_find("CALL"));
}

}  // namespace
