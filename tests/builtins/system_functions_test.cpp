// The system, colour and console routines called directly: MEMORY against the arena, STORE refusing a field, CLEAR, SET COLOR and SET SCOREBOARD on the SET record, and the debugger hook over a loaded module that defines the debugger's routine.
#include <gtest/gtest.h>

#include <string>

#include "base/arena.h"
#include "builtin_call.h"
#include "builtins/colour_functions.h"
#include "builtins/console_routines.h"
#include "builtins/debugger_hooks.h"
#include "builtins/system_functions.h"
#include "support/module_builder.h"
#include "support/test_support.h"
#include "vm/colours.h"
#include "vm/line_info.h"
#include "vm/module_loader.h"
#include "vm/reference_access.h"
#include "vm/routine_linking.h"
#include "vm/run_state.h"

namespace {

// Calls the system, colour and console routines directly and compares the results with the state
// they work on: the arena, the process environment, the SET record, the field hooks and the host
// log. Functions run through Fixed with arguments built by v_, while commands take an array of
// words in which kAbsent fills an omitted place. DebuggerHook sets up the module loader as well.
// Hooks and environment names outlive a test, so the tests that set them take them out again.
class SystemRoutines : public BuiltinCall {};

TEST_F(SystemRoutines, MemoryIsTheLargestFreeBlockInKilobytesOrBytes) {
  for (int round = 0; round < 2; ++round) {
    // Read before both calls, so the calls must leave the largest block as it was. The second
    // round shows that MEMORY follows the arena.
    uint32_t largest = arena_bigfree();
    // The division is done in whole numbers before the conversion, so 5000 free bytes count as 4
    // kilobytes.
    EXPECT_EQ(Fixed(fn_memory_, {}).number, double(largest / 1024));
    EXPECT_EQ(Fixed(fn_memory, {v_.number(1)}).number, double(largest));
    // A block taken out of the largest one makes both smaller.
    ASSERT_NE(arena_alloc(largest / 2), nullptr);
  }
}

TEST_F(SystemRoutines, GetenvLooksForTheUpperCaseNameFirst) {
  setenv("ZEP_BOTH_CASES", "upper", 1);
  setenv("zep_both_cases", "lower", 1);
  setenv("zep_lower_only", "lower only", 1);
  EXPECT_EQ(Fixed(fn_getenv, {v_.text("zep_both_cases")}).text, "upper");
  EXPECT_EQ(Fixed(fn_getenv, {v_.text("zep_lower_only")}).text, "lower only");
  // Neither ZEP_LOWER_ONLY nor the name exactly as written is set, so the answer is an empty text
  // and not an error.
  EXPECT_EQ(Fixed(fn_getenv, {v_.text("Zep_Lower_Only")}).text, "");
  unsetenv("ZEP_BOTH_CASES");
  unsetenv("zep_both_cases");
  unsetenv("zep_lower_only");
}

// A data layer with one table open under the alias CUST.
int cust_area(const char* alias) { return std::string(alias) == "CUST" ? 1 : -1; }

TEST_F(SystemRoutines, StoreRefusesFieldsAndTextsThatAreNoNames) {
  FieldHooks hooks{};
  hooks.area_of = cust_area;
  field_set_hooks(hooks);
  EXPECT_FALSE(Fixed(fn_store, {v_.number(1), v_.text("cust->name")}).logical);
  EXPECT_FALSE(Fixed(fn_store, {v_.number(1), v_.text("other->name")}).logical);
  EXPECT_FALSE(Fixed(fn_store, {v_.number(1), v_.text("-x")}).logical);
  EXPECT_TRUE(Fixed(fn_store, {v_.number(1), v_.text("m->name")}).logical);
  field_set_hooks({});
}

TEST_F(SystemRoutines, ClearMakesItsColourCurrentThenFillsAndClears) {
  TempDir dir;
  std::string log = dir.file("zepserver.log");
  host_init(&vmtest::kPageHost, 2000, log.c_str());
  // Green and red make 6, the plus adds 8 and the blue background puts 1 in the high half: 0x1E.
  VmWord words[] = {item_word(v_.text("gr+/b")), kAbsent};
  cmd_clear(words);
  EXPECT_EQ(color_current(), 0x1E);
  std::string lines = read_file(log);
  size_t fill = lines.find("] : unhandled call to fill\r\n");
  size_t clear = lines.find("] : unhandled call to clearscr\r\n");
  // Both finds are checked before they are compared, because npos is the largest size_t and a
  // missing clearscr would still pass as the later one.
  ASSERT_NE(fill, std::string::npos) << lines;
  ASSERT_NE(clear, std::string::npos) << lines;
  EXPECT_LT(fill, clear);
  // No colour: the standard colour of the record.
  VmWord none[] = {kAbsent};
  cmd_clear(none);
  EXPECT_EQ(color_current(), set_settings().colours[kColourStandard]);
}

TEST_F(SystemRoutines, SetColorReadsOverTheDefaultsAndClearsTheScoreboardColour) {
  SetSettings& s = set_settings();
  struct Case {
    const char* text;
    uint8_t standard, enhanced, border, unselected;
  };
  const Case cases[] = {
      {"GR+/B", 0x1E, 0x70, 0, 7},
      {",,,B", 7, 0x70, 0, 1},
      {"", 7, 0x70, 0, 7},
      {"w/r, n/w*, b, i", 0x47, 0xF0, 1, 0x70},
  };
  for (const Case& c : cases) {
    // Both seeds differ from what the cases expect, so a colour left alone shows up: an omitted
    // enhanced pair must go back to 0x70, not stay at 0x11.
    s.colours[kColourScoreboard] = 0x74;
    s.colours[kColourEnhanced] = 0x11;
    VmWord words[] = {item_word(v_.text(c.text)), kAbsent};
    cmd_stcor(words);
    EXPECT_EQ(s.colours[kColourStandard], c.standard) << c.text;
    EXPECT_EQ(s.colours[kColourEnhanced], c.enhanced) << c.text;
    EXPECT_EQ(s.colours[kColourBorder], c.border) << c.text;
    EXPECT_EQ(s.colours[kColourUnselected], c.unselected) << c.text;
    EXPECT_EQ(s.colours[kColourScoreboard], 0) << c.text;
  }
}

TEST_F(SystemRoutines, ScoreboardSetsItsSwitchAndWhileOnItsColour) {
  SetSettings& s = set_settings();
  VmWord on[] = {item_word(v_.logical(true)), item_word(v_.text("R/W,B")), kAbsent};
  // Red on white is 0x74, and the second colour after the comma has no effect on it.
  cmd_stsco(on);
  EXPECT_EQ(s.flags[kSetScoreboard], 1);
  EXPECT_EQ(s.colours[kColourScoreboard], 0x74);
  VmWord off[] = {item_word(v_.logical(false)), item_word(v_.text("B/W")), kAbsent};
  // Taken over, B/W would give 0x71; the unchanged 0x74 shows that switching off ignores the
  // colour.
  cmd_stsco(off);
  EXPECT_EQ(s.flags[kSetScoreboard], 0);
  EXPECT_EQ(s.colours[kColourScoreboard], 0x74);
  // On without a colour keeps the one it has.
  VmWord plain[] = {item_word(v_.logical(true)), kAbsent, kAbsent};
  cmd_stsco(plain);
  EXPECT_EQ(s.flags[kSetScoreboard], 1);
  EXPECT_EQ(s.colours[kColourScoreboard], 0x74);
}

class DebuggerHook : public BuiltinCall {
 protected:
  void SetUp() override {
    BuiltinCall::SetUp();
    vm_set_runmode(kRunMode);
    vm_set_link_hooks({ldr_find, ldr_callidx, lnk_resolve, nullptr, nullptr, nullptr});
    ASSERT_EQ(ldr_init(0), 0);
  }
  void TearDown() override {
    dbg_sethooks(nullptr, nullptr);
    ldr_free();
    BuiltinCall::TearDown();
  }
  void load(const std::string& name, std::vector<testmod::Proc> procs) {
    std::string path = dir_.file(name);
    // A failed ASSERT in this helper returns from load alone, so the calling test still goes on.
    ASSERT_TRUE(testmod::write_module(path, std::move(procs)));
    int code = -1;
    String message;
    ldr_load(path.c_str(), &code, &message, [](const char*) {});
    ASSERT_EQ(code, kLdrDone);
    ldr_prepare();
  }
  TempDir dir_;
};

int linesSeen = 0;
uint8_t count_line(const char*, uint32_t) {
  ++linesSeen;
  return 0;
}

TEST_F(DebuggerHook, AModuleDefiningTheDebuggerRoutineInstallsNoHook) {
  load("library.orb", {testmod::printing_proc("KVN_KDEBUG", "the debugger")});
  // Shows first that the module is loaded and its routine can be found, so a missing hook cannot
  // come from a failed load.
  EXPECT_TRUE(Fixed(fn_isfunc, {v_.text("kvn_kdebug")}).logical);
  // The program's own hooks stay: nothing replaced them, nothing ran.
  linesSeen = 0;
  // Set before kdb_hook_init, so a replacement would leave linesSeen at 0 after dbg_linehook.
  dbg_sethooks(count_line, nullptr);
  EXPECT_TRUE(Completes([] { kdb_hook_init(); }));
  dbg_linehook(3);
  EXPECT_EQ(linesSeen, 1);
  EXPECT_EQ(vmtest::page(), "");
}

}  // namespace
