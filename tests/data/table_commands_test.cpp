// The table commands called as compiled code calls them: the operands no page can pass, the forms other commands use, and immediates where a page passes items.
#include <string>
#include <vector>

#include "data/commands/area_commands.h"
#include "data/commands/area_queries.h"
#include "data/commands/change_commands.h"
#include "data/commands/move_commands.h"
#include "data_fixture.h"
#include "vm/value_stack.h"

namespace {

using datatest::DataTest;

// Calls the command routines directly with hand-built word arrays, so a test can pass operand
// kinds and immediates that a page never produces. The fixture leaves T.DBF on disk with three
// records and area 0 closed; each test opens the areas it needs itself.
class TableCommands : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    Create(at("T.DBF"), {{"NAME", "C", 8, 0}, {"N", "N", 4, 0}});
    // Each pass opens the table exclusively, appends one record and closes it again, so area 0 is
    // free when a test begins.
    for (int i = 0; i < 3; ++i) Append0(i);
  }
  // Three records, with N = 1, 2, 3.
  void Append0(int i) {
    ASSERT_EQ(Open(0, at("T.DBF"), "", false, 1), 1);
    GotoEnd();
    Append(0, {{"N", v_.number(i + 1)}});
    dbf_close(0);
  }
  void GotoEnd() { dbf_methods().GoBottom(0); }

  // CMD_USE with the eight words the catalogue passes.
  void Use(const uint8_t* file, const uint8_t* designator, const uint8_t* share, bool readOnly = false) {
    // The position of a word decides its meaning: file first, designator second, read-only flag
    // fourth, share mode fifth. The other four stay the same in every call.
    VmWord words[8] = {item_word(file),         item_word(designator), item_word(v_.text("")),
                       item_word(v_.logical(readOnly)), item_word(share), item_word(v_.nil()),
                       item_word(v_.text("")), item_word(v_.text(""))};
    cmd_use(words);
  }
  // A query function's result as text, called with the CallFlags word and
  // its words.
  static std::string Query(VmRoutine f, std::vector<VmWord> words) {
    // The routine leaves its result on the value stack. The text is copied out before the pop
    // because s points into that stack; a result of another kind gives "?".
    f(words.data());
    const StackItem* s = rpn_top();
    std::string text = "?";
    if (s->kind == kItemLogical) text = s->logical ? ".T." : ".F.";
    // The form tells which number member is valid; a double loses its fraction here.
    if (s->kind == kItemNumber)
      text = std::to_string(s->number.form == kFormDouble ? int64_t(s->number.real) : int64_t(s->number.integer));
    if (s->kind == kItemText) text.assign(s->text.chars, s->text.length);
    rpn_pop();
    return text;
  }
  // The low byte holds the operand count, the next byte one bit per operand passed as a plain
  // number: Flags(2, 0x3) is 0x302, both immediate.
  static VmWord Flags(uint32_t count, uint32_t immediates = 0) { return VmWord(count | immediates << 8); }
};

TEST_F(TableCommands, AShareOperandOfAnotherKindIsAnInternalErrorNamingTheFile) {
  EXPECT_EQ(Fails([&] { Use(v_.text(at("T.DBF")), v_.text(""), v_.number(1)); }),
            "ERROR R0002: [internal]: " + at("T.DBF"));
  EXPECT_EQ(Fails([&] { Use(v_.text(at("T.DBF")), v_.text(""), v_.text("X")); }),
            "ERROR R0002: [internal]: " + at("T.DBF"));
  // Neither refused USE may leave a table open in the area.
  EXPECT_EQ(area_at(0), nullptr);
  Use(v_.text(at("T.DBF")), v_.text(""), v_.text("S"));
  ASSERT_NE(area_at(0), nullptr);
  EXPECT_EQ(area_at(0)->shareMode, 'S');
}

TEST_F(TableCommands, NewTakesTheFirstFreeAreaAndNoneLeftIsErrorTwentyTwoNamingTheFile) {
  Use(v_.text(at("T.DBF")), v_.text("N"), v_.text("S"));
  Use(v_.text(at("T.DBF")), v_.text("N"), v_.text("S"));
  EXPECT_EQ(areas().currentArea, 1);
  EXPECT_NE(area_at(1), nullptr);
  // Areas 0 and 1 are taken above, so this fills 2 to kWorkAreas - 1 and the next USE finds none
  // free.
  for (int i = 2; i < kWorkAreas; ++i) Use(v_.text(at("T.DBF")), v_.text("N"), v_.text("S"));
  EXPECT_EQ(Fails([&] { Use(v_.text(at("T.DBF")), v_.text("N"), v_.text("S")); }),
            "ERROR R0022: all work areas are in use: " + at("T.DBF"));
}

TEST_F(TableCommands, CloseWithoutAnOptionClosesEveryAreaAndSelectsTheFirst) {
  // Shared mode 2 lets three areas hold the same table at once.
  for (uint8_t area : {0, 4, 9}) ASSERT_EQ(Open(area, at("T.DBF"), "", true, 2), 1);
  areas().currentArea = 4;
  VmWord absent[2] = {kAbsent, kAbsent};
  cmd_close(absent);
  for (uint8_t area : {0, 4, 9}) EXPECT_EQ(area_at(area), nullptr);
  EXPECT_EQ(areas().currentArea, 0);
}

TEST_F(TableCommands, OneAssignmentRefusesMemoryVariablesReadOnlyAreasAndThePhantomRecord) {
  uint32_t name = var_lookup("NAME");
  ASSERT_EQ(Open(0, at("T.DBF"), "", true, 1), 1);
  // The table is read-only too, yet the error is 28 and not 29: the reference's kind is refused
  // first.
  VmWord memvar[2] = {item_word(v_.reference(kTagMemvar, name)), item_word(v_.text("x"))};
  EXPECT_EQ(Fails([&] { kvn_replace(memvar); }), "ERROR R0028: invalid parameter type: NAME");
  VmWord readOnly[2] = {item_word(v_.reference(kTagVariable, name)), item_word(v_.text("x"))};
  EXPECT_EQ(Fails([&] { kvn_replace(readOnly); }), "ERROR R0029: can not update the file: T");
  dbf_close(0);
  ASSERT_EQ(Open(3, at("T.DBF"), "", false, 1), 1);
  dbf_methods().GoPhantom(3);
  // The reference carries its own area, 3. The same words fail on the phantom record and succeed
  // after GoTop.
  VmWord field[2] = {item_word(v_.reference(kTagField, name, 3)), item_word(v_.text("x"))};
  EXPECT_EQ(Fails([&] { kvn_replace(field); }), "ERROR R0018: database field not available: T");
  dbf_methods().GoTop(3);
  kvn_replace(field);
  EXPECT_EQ(Raw(3, "NAME"), "x       ");
  VmWord none[2] = {item_word(v_.reference(kTagField, name, 7)), item_word(v_.text("x"))};
  EXPECT_EQ(Fails([&] { kvn_replace(none); }), "ERROR R0042: no database table in use");
}

TEST_F(TableCommands, SkipAndTheQueriesTakeImmediateCountsAndAreas) {
  ASSERT_EQ(Open(1, at("T.DBF"), "", true, 1), 1);
  // Immediate areas count from 1, so 2 means area_at(1): two records on from record 1 is 3.
  VmWord skip[3] = {Flags(2, 0x3), 2, 2};
  cmd_skip(skip);
  EXPECT_EQ(area_at(1)->recordNumber, 3);
  // Only the count is immediate here; the area comes as its letter. Five back from record 3 stops
  // at 1 and sets BOF, which the next query reads.
  VmWord back[3] = {Flags(2, 0x1), -5, item_word(v_.text("b"))};
  cmd_skip(back);
  EXPECT_EQ(area_at(1)->recordNumber, 1);
  EXPECT_EQ(Query(fn_bof, {Flags(1, 0x1), 2}), ".T.");
  EXPECT_EQ(Query(fn_recno, {Flags(1, 0x1), 2}), "1");
  EXPECT_EQ(Query(fn_recno, {Flags(1, 0x1), 0}), "0");
  EXPECT_EQ(Query(fn_reccount, {Flags(1), item_word(v_.text("T"))}), "3");
  EXPECT_EQ(Query(fn_used, {Flags(1, 0x1), 251}), ".F.");
}

TEST_F(TableCommands, SyncAfterAMoveOfCompiledCodeNeedsNoTable) {
  // No table is open yet, and the call must return without raising an error.
  VmWord none[1] = {item_word(v_.number(5))};
  kvn_syncknx(none);
  ASSERT_EQ(Open(0, at("T.DBF"), "", true, 1), 1);
  VmWord current[1] = {item_word(v_.text(""))};
  kvn_syncknx(current);
  EXPECT_EQ(area_at(0)->recordNumber, 1);
}

}  // namespace
