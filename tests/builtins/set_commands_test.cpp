// The SET command routines called with the argument words compiled code passes: values that compiled SET statements cannot produce, the settings no SET statement reaches, and refusals that leave the record as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "builtins/set_commands.h"
#include "support/value_items.h"
#include "vm/run_services.h"
#include "vm/set_settings.h"
#include "vm/variable_store.h"
#include "vm/vm_fixture.h"

namespace {

// The CallFlags word of n arguments, the listed ones (1-based) immediate.
VmWord flags(uint32_t n, std::initializer_list<uint32_t> immediate = {}) {
  uint32_t f = n;
  // Argument 1 has bit 8, argument 2 bit 9, and the low bits hold the count: flags(2, {1, 2}) is 2
  // + 256 + 512 = 770.
  for (uint32_t i : immediate) f |= 1u << (7 + i);
  return VmWord(f);
}

// The routines write to the shared settings record, so run_settings().start() runs before each
// test and no test sees what another one set.
class SetCommands : public vmtest::VmTest {
 protected:
  void SetUp() override {
    VmTest::SetUp();
    run_settings().start();
  }
  SetSettings& s() { return set_settings(); }
  Values v_;
};

TEST_F(SetCommands, FlagTakesImmediatesLogicalsAndOnOffTexts) {
  VmWord immediate[] = {flags(2, {1, 2}), 1, kSetExact};
  cmd_set(immediate);
  EXPECT_EQ(s().flags[kSetExact], 1);

  VmWord logical[] = {flags(2, {2}), item_word(v_.logical(false)), kSetExact};
  cmd_set(logical);
  EXPECT_EQ(s().flags[kSetExact], 0);

  // The text is cut to three characters and compared in any case.
  VmWord on[] = {flags(2, {2}), item_word(v_.text("oN")), kSetExact};
  cmd_set(on);
  EXPECT_EQ(s().flags[kSetExact], 1);
  VmWord offside[] = {flags(2, {2}), item_word(v_.text("OFFside")), kSetExact};
  cmd_set(offside);
  EXPECT_EQ(s().flags[kSetExact], 0);
  // Cutting to three characters makes OFFside count as off, but onward becomes onw, which is not
  // on. Such texts leave the flag alone, so it is switched on before each of them to make a change
  // visible.
  for (const char* other : {"onward", "", "yes"}) {
    cmd_set(on);
    VmWord words[] = {flags(2, {2}), item_word(v_.text(other)), kSetExact};
    cmd_set(words);
    EXPECT_EQ(s().flags[kSetExact], 1) << other;
  }
}

TEST_F(SetCommands, FlagRefusesOtherTypesAndIndexesOutsideTheRecord) {
  VmWord number[] = {flags(2, {2}), item_word(v_.number(1)), kSetExact};
  EXPECT_EQ(Ends([&] { cmd_set(number); }).substr(0, 12), "ERROR R0004:");
  // The refused call ended the run, so a new one is started before more commands are called.
  NextRun();
  // A module can name any index; one past the record changes nothing.
  uint8_t before[kSetFlagCount];
  std::memcpy(before, s().flags, sizeof before);
  // Valid indexes end at kSetFlagCount - 1, so this is the first one past the record; the other
  // case lies below zero.
  VmWord outside[] = {flags(2, {1, 2}), 1, kSetFlagCount};
  VmWord negative[] = {flags(2, {2}), item_word(v_.logical(true)), -5};
  EXPECT_TRUE(Completes([&] {
    cmd_set(outside);
    cmd_set(negative);
  }));
  EXPECT_EQ(std::memcmp(before, s().flags, sizeof before), 0);
}

TEST_F(SetCommands, PrecedenceIsFieldsOnlyForTrue) {
  VmWord fields[] = {item_word(v_.logical(true))};
  cmd_setpre(fields);
  EXPECT_TRUE(s().FieldsFirst());
  for (VmWord other : {item_word(v_.nil()), item_word(v_.number(1)), kAbsent}) {
    // Set back to fields first each time, so that the false below comes from the word under test
    // and not from the round before.
    cmd_setpre(fields);
    VmWord words[] = {other};
    cmd_setpre(words);
    EXPECT_FALSE(s().FieldsFirst());
  }
}

TEST_F(SetCommands, AnEmptyDateFormatDependsOnTheBinding) {
  VmWord german[] = {item_word(v_.text("germany"))};
  VmWord empty[] = {item_word(v_.text(""))};
  cmd_stdat(german);
  EXPECT_EQ(s().Format(), kDateGerman);
  cmd_stdat(empty);
  EXPECT_EQ(s().Format(), kDateBritish);
  EXPECT_EQ(s().mark, '/');
  // German is set again first, so the American format can only come from the empty text. The two
  // bindings differ in just this: cmd_stdat falls back on British, cmd_stdat_ on American.
  cmd_stdat_(german);
  cmd_stdat_(empty);
  EXPECT_EQ(s().Format(), kDateAmerican);
}

TEST_F(SetCommands, NumbersArriveImmediateOrAsValuesWithTheirDefaults) {
  VmWord immediate[] = {flags(1, {1}), 7};
  cmd_stdec(immediate);
  EXPECT_EQ(s().Decimals(), 7);
  // The word is not marked immediate, so it is read as an item. A nil then stands for the default
  // of each command: 2 decimals, 24 hours, epoch 1900 and margin 0.
  VmWord nil[] = {flags(1), item_word(v_.nil())};
  cmd_stdec(nil);
  EXPECT_EQ(s().Decimals(), 2);
  cmd_sthor(nil);
  EXPECT_EQ(s().Flag(kSetHours), 24);
  cmd_stepoch(nil);
  EXPECT_EQ(s().epoch, 1900);
  // The fraction is dropped, not rounded: 2024.9 gives 2024.
  VmWord epoch[] = {flags(1), item_word(v_.number(2024.9))};
  cmd_stepoch(epoch);
  EXPECT_EQ(s().epoch, 2024);
  VmWord margin[] = {flags(1), item_word(v_.number(12))};
  cmd_stmrg(margin);
  EXPECT_EQ(s().Flag(kSetMargin), 12);
  cmd_stmrg(nil);
  EXPECT_EQ(s().Flag(kSetMargin), 0);
  VmWord text[] = {flags(1), item_word(v_.text("5"))};
  EXPECT_EQ(Ends([&] { cmd_stdec(text); }).substr(0, 12), "ERROR R0004:");
}

TEST_F(SetCommands, MessageRowIsKeptOnScreenOnlyWhenComputed) {
  VmWord immediate[] = {flags(2, {1, 2}), 40, 1};
  cmd_stmes(immediate);
  EXPECT_EQ(s().Flag(kSetMessage), 40);
  EXPECT_EQ(s().Flag(kSetCenter), 1);
  // The same 40 as an item is brought back to row 24, while the immediate one above was stored as
  // it came. A nil also gives 24.
  VmWord number[] = {flags(2, {2}), item_word(v_.number(40)), 0};
  cmd_stmes(number);
  EXPECT_EQ(s().Flag(kSetMessage), 24);
  EXPECT_EQ(s().Flag(kSetCenter), 0);
  VmWord nil[] = {flags(2, {2}), item_word(v_.nil()), 0};
  cmd_stmes(nil);
  EXPECT_EQ(s().Flag(kSetMessage), 24);
}

TEST_F(SetCommands, CursorPairKeepsWhatIsNotGiven) {
  VmWord both[] = {flags(2, {1, 2}), 6, 7};
  cmd_stcrs(both);
  // The immediate 3 replaces the top, and the nil keeps the bottom at the 7 set just before.
  VmWord second[] = {flags(2, {1}), 3, item_word(v_.nil())};
  cmd_stcrs(second);
  EXPECT_EQ(s().cursorTop, 3);
  EXPECT_EQ(s().cursorBottom, 7);
}

TEST_F(SetCommands, VoidChoosesTheValueOfNewVariables) {
  VmWord nil[] = {0};
  cmd_stvoi(nil);
  EXPECT_EQ(var_default().type, kTagNil);
  // With 1 new variables start as logical false, with 0 as nil.
  VmWord logical[] = {1};
  cmd_stvoi(logical);
  EXPECT_EQ(var_default().type, kTagLogical);
  EXPECT_EQ(var_default().byte, 0);
}

TEST_F(SetCommands, OverlongDirectoryOrPathIsRefusedAndTheOldOneKept) {
  VmWord dir[] = {item_word(v_.text(" /data/web "))};
  VmWord path[] = {item_word(v_.text("a, b"))};
  cmd_stdef(dir);
  cmd_stpat(path);
  // The slash and kDefaultDirMax - 1 letters make exactly the longest directory allowed. The
  // blanks put around it below are trimmed before the length is checked.
  std::string longest = "/" + std::string(kDefaultDirMax - 1, 'd');
  VmWord fits[] = {item_word(v_.text("   " + longest + "   "))};
  cmd_stdef(fits);
  EXPECT_EQ(std::string(s().defaultDir.Text()), longest);
  // Puts the short directory back, so that the check after the refusal has a known old value to
  // find.
  cmd_stdef(dir);

  VmWord tooLong[] = {item_word(v_.text(longest + "x"))};
  EXPECT_EQ(Ends([&] { cmd_stdef(tooLong); }).substr(0, 12), "ERROR R0004:");
  EXPECT_STREQ(s().defaultDir.Text(), "/data/web");
  NextRun();
  // The limit counts the list as stored: without its blanks.
  std::string list(kPathMax, 'p');
  VmWord spaced[] = {item_word(v_.text(" " + list + " "))};
  cmd_stpat(spaced);
  EXPECT_EQ(std::string(s().path.Text()), list);
  cmd_stpat(path);
  // Two characters over the limit, the separator and q, are enough for a refusal. The old list is
  // still there in its stored form, where "a, b" has become a;b.
  VmWord longer[] = {item_word(v_.text(list + ",q"))};
  EXPECT_EQ(Ends([&] { cmd_stpat(longer); }).substr(0, 12), "ERROR R0004:");
  EXPECT_STREQ(s().path.Text(), "a;b");
}

TEST_F(SetCommands, QueryReadsTheNamedSettingAndNeedsAText) {
  VmWord delimiters[] = {item_word(v_.text("delimiters t"))};
  set_query(delimiters);
  // The answer is left on top of the value stack. Its characters are read by their length and only
  // then popped.
  StackItem* top = rpn_top();
  ASSERT_EQ(top->kind, kItemText);
  EXPECT_EQ(std::string(top->text.chars, top->text.length), "::");
  rpn_pop();
  VmWord number[] = {item_word(v_.number(1))};
  EXPECT_EQ(Ends([&] { set_query(number); }).substr(0, 12), "ERROR R0004:");
}

}  // namespace
