// The comparisons run from assembled code: the condition byte they leave
// for texts under SET EXACT, ==, $, numbers, logicals and dates, the test
// against zero, and their type errors.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "tests/support/settings_support.h"
#include "tests/vm/assemble.h"
#include "tests/vm/expression_support.h"
#include "tests/vm/vm_fixture.h"
#include "vm/string_handles.h"

namespace {

using namespace vmtest;
using Op = VmOpcode;

// The settings are one global record that tests change in place, such as the EXACT flag. They are
// put to the run's start values before and after each test, so a test neither inherits a flag nor
// leaves one to other fixtures.
class Compare : public VmTest {
 protected:
  void SetUp() override {
    VmTest::SetUp();
    set_settings() = run_start_settings();
  }
  void TearDown() override {
    set_settings() = run_start_settings();
    VmTest::TearDown();
  }

  // The condition the comparison left ("less", "equal", "greater"), or the
  // error line. The condition byte is preset with both bits, so a
  // comparison must set it from scratch; the operands must be gone.
  std::string Run(const std::vector<Operand>& operands, Op op) {
    // One test calls this once per table row, so each call begins a run of its own.
    NextRun();
    Assembler a;
    // Operands are loaded in list order, so in {left, right} the right one ends on top of the
    // stack. Swapping them would turn "less" into "greater".
    for (const Operand& o : operands) load(a, o);
    a.op(op);
    a.op(Op::RET);
    uint8_t* object = link(a);
    vm_setcondition(kCondLess | kCondEqual);
    // A run that ends in an error returns here, before the checks below: they hold just for a
    // comparison that finished.
    if (!Completes([&] { vm_runcode(object); })) return error_line();
    EXPECT_EQ(rpn_height(), 0);
    // A comparison that dropped a text but kept its string handle would still leave the right
    // condition; this count is what shows it.
    EXPECT_EQ(str_inuse(), 0);
    return condition_name(vm_condition());
  }
};

// The result is a condition name or a whole error line, since Run returns either as text. That
// lets one table form serve accepted and refused pairs.
struct Case {
  Operand left;
  Operand right;
  const char* result;
};

class CompareTable : public Compare {
 protected:
  // The message prints both the text and the number of each operand, because a row does not say
  // which of the two its kind uses.
  void Expect(Op op, const std::vector<Case>& cases) {
    for (const Case& c : cases)
      EXPECT_EQ(Run({c.left, c.right}, op), c.result)
          << op_info(op)->name << " '" << c.left.text << "' '" << c.right.text << "' " << c.left.number << " "
          << c.right.number;
  }
};

// The right text sets how far the comparison goes. "abcdef" against "abc" looks at three
// characters and is equal; the other way round the left text ends first and is less. An empty
// right text therefore equals any left text shown here. Characters compare as unsigned bytes: 0xE9
// is 233 and greater than "z" at 122, while a signed comparison would make it less.
TEST_F(CompareTable, TextsWithExactOffCompareOverTheRightLength) {
  Expect(Op::CMP_KXRPN, {
                            {Txt("abcdef"), Txt("abc"), "equal"},
                            {Txt("abc"), Txt("abcdef"), "less"},
                            {Txt("abd"), Txt("abcdef"), "greater"},
                            {Txt("abc"), Txt(""), "equal"},
                            {Txt(""), Txt(""), "equal"},
                            {Txt(""), Txt("a"), "less"},
                            {Txt("abc"), Txt("abd"), "less"},
                            {Txt("b"), Txt("a"), "greater"},
                            {Txt("abc  "), Txt("abc"), "equal"},
                            {Txt("abc"), Txt("abc  "), "less"},
                            {Txt("\xe9"), Txt("z"), "greater"},
                            {Own("abcdef"), Own("abc"), "equal"},
                        });
}

// Blanks at the end count on neither side, so "" equals "  ". A blank in front does count: " a" is
// less than "a", since 0x20 is below 0x61. "abc" against "" is greater here, though it is equal
// with EXACT off.
TEST_F(CompareTable, TextsWithExactOnIgnoreTrailingBlanks) {
  set_flag(set_settings(), kSetExact, 1);
  Expect(Op::CMP_KXRPN, {
                            {Txt("abc  "), Txt("abc"), "equal"},
                            {Txt("abc"), Txt("abc  "), "equal"},
                            {Txt("abcdef"), Txt("abc"), "greater"},
                            {Txt("abc"), Txt("abcd"), "less"},
                            {Txt("abd"), Txt("abcd"), "greater"},
                            {Txt(""), Txt("  "), "equal"},
                            {Txt("abc"), Txt(""), "greater"},
                            {Txt(" a"), Txt("a"), "less"},
                        });
}

// Neither rule of CMP applies to this operation: the right length does not cut the comparison
// short and trailing blanks count. When one text begins with the other, the longer is greater. The
// table runs under both flag values to show that the flag has no influence.
TEST_F(CompareTable, IdenticalTextsMatchCharacterForCharacterUnderEitherExact) {
  for (uint8_t exact : {0, 1}) {
    set_flag(set_settings(), kSetExact, exact);
    Expect(Op::CMPID_KXRPN, {
                                {Txt("abc  "), Txt("abc"), "greater"},
                                {Txt("abc"), Txt("abc  "), "less"},
                                {Txt("abc"), Txt("abc"), "equal"},
                                {Txt("abc"), Txt("abcd"), "less"},
                                {Txt("abcdef"), Txt("abc"), "greater"},
                                {Txt(""), Txt(""), "equal"},
                                {Txt("a"), Txt(""), "greater"},
                            });
  }
}

// The answer is "equal" for found and "greater" for not found, never "less". Some rows need the
// search to resume right after a failed start: in "aaab", "aab" fails at position 0 and matches at
// 1. "cd" in "abc" begins to match at the last character and must stop at the end of the text.
TEST_F(CompareTable, ContainmentFindsTheLeftTextInTheRight) {
  Expect(Op::CMPDOL_KXRPN, {
                               {Txt("b"), Txt("abc"), "equal"},
                               {Txt("bc"), Txt("abc"), "equal"},
                               {Txt("abc"), Txt("abc"), "equal"},
                               {Txt("aab"), Txt("aaab"), "equal"},
                               {Txt("cab"), Txt("abcab"), "equal"},
                               {Txt("x"), Txt("abc"), "greater"},
                               {Txt("bd"), Txt("abcbd "), "equal"},
                               {Txt("cd"), Txt("abc"), "greater"},
                               {Txt("abcd"), Txt("abc"), "greater"},
                               {Txt("a"), Txt(""), "greater"},
                               // The empty text is contained in no text.
                               {Txt(""), Txt("abc"), "greater"},
                               {Txt(""), Txt(""), "greater"},
                           });
}

// Integers are unsigned 16-bit values, so 65535 is greater than 1 and not -1. NaN is neither less
// than nor equal to anything, itself included, which leaves "greater". A blank date and one of
// zeros both count as empty and equal, although their bytes differ, and come before a real date.
TEST_F(CompareTable, NumbersLogicalsAndDatesCompareByValue) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (Op op : {Op::CMP_KXRPN, Op::CMPID_KXRPN}) {
    Expect(op, {
                   {Int(1), Int(1), "equal"},
                   {Int(1), Int(2), "less"},
                   {Int(3), Int(2), "greater"},
                   {Int(65535), Int(1), "greater"},
                   {Int(1), Dbl(1.0), "equal"},
                   {Dbl(0.5), Int(1), "less"},
                   {Dbl(-1), Int(0), "less"},
                   {Dbl(-0.0), Int(0), "equal"},
                   {Dbl(nan), Int(1), "greater"},
                   {Dbl(nan), Dbl(nan), "greater"},
                   {Log(true), Log(false), "greater"},
                   {Log(false), Log(true), "less"},
                   {Log(true), Log(true), "equal"},
                   {Dat("20000101"), Dat("20000102"), "less"},
                   {Dat("20000101"), Dat("19991231"), "greater"},
                   {Dat("20000101"), Dat("20000101"), "equal"},
                   {Dat("        "), Dat("00000000"), "equal"},
                   {Dat("00000000"), Dat("        "), "equal"},
                   {Dat("        "), Dat("20000101"), "less"},
               });
  }
}

// No operand is converted to the other's type, so a logical does not compare with a number, and
// two NILs conflict although their kinds match. The message names the left type first and shows
// "=" for all three operations.
TEST_F(CompareTable, OtherPairsAreTypeConflicts) {
  for (Op op : {Op::CMP_KXRPN, Op::CMPID_KXRPN, Op::CMPDOL_KXRPN}) {
    Expect(op, {
                   {Txt("a"), Int(1), "ERROR R0008: type conflict: &lt;CHR&gt; = &lt;NUM&gt;"},
                   {Int(1), Txt("a"), "ERROR R0008: type conflict: &lt;NUM&gt; = &lt;CHR&gt;"},
                   {Dat("20000101"), Int(1), "ERROR R0008: type conflict: &lt;DAT&gt; = &lt;NUM&gt;"},
                   {Nil(), Nil(), "ERROR R0008: type conflict: &lt;NIL&gt; = &lt;NIL&gt;"},
                   {Null(), Null(), "ERROR R0008: type conflict: &lt;NULL&gt; = &lt;NULL&gt;"},
                   {Log(true), Int(1), "ERROR R0008: type conflict: &lt;LOG&gt; = &lt;NUM&gt;"},
               });
  }
  // $ compares values of one kind, then refuses them: it is for texts.
  const char* notTexts = "ERROR R0028: invalid parameter type: &lt;} : '$'";
  Expect(Op::CMPDOL_KXRPN, {
                               {Int(1), Int(1), notTexts},
                               {Log(true), Log(false), notTexts},
                               {Dat("20000101"), Dat("20000101"), notTexts},
                           });
}

// The single operand is compared with zero without any tolerance: 1e-300 is still greater, while
// -0.0 is equal.
TEST_F(Compare, ZeroTestOfNumbers) {
  struct Unary {
    Operand value;
    const char* result;
  } cases[] = {
      {Int(0), "equal"},
      {Dbl(0.0), "equal"},
      {Dbl(-0.0), "equal"},
      {Dbl(-1.5), "less"},
      {Int(3), "greater"},
      {Dbl(1e-300), "greater"},
      {Txt("x"), "ERROR R0028: invalid parameter type: &lt;CHR&gt; : '? LOG'"},
      {Log(true), "ERROR R0028: invalid parameter type: &lt;LOG&gt; : '? LOG'"},
      {Dat("20000101"), "ERROR R0028: invalid parameter type: &lt;DAT&gt; : '? LOG'"},
  };
  for (const Unary& c : cases) EXPECT_EQ(Run({c.value}, Op::CMPZR_KXRPN), c.result) << c.result;
}

// Too few operands must end the run with an error instead of reading below the bottom of the
// stack.
TEST_F(Compare, ComparisonsNeedBothOperands) {
  EXPECT_EQ(Run({Int(1)}, Op::CMP_KXRPN), "ERROR R0104: underflow exp evaluation");
  EXPECT_EQ(Run({}, Op::CMPZR_KXRPN), "ERROR R0104: underflow exp evaluation");
}

TEST_F(Compare, TheJumpsReadWhatTheComparisonLeft) {
  // IF "abc" = "abcdef" ... with SET EXACT OFF: less, so JLT is taken.
  register_routine("SEE", see_top);
  // The list of seen values outlives a single test, so it is emptied before this run adds to it.
  seen().clear();
  Assembler a;
  // Both labels are jumped to before they are bound, so the assembler has to fill in these forward
  // distances at the bind.
  Label taken = a.label(), done = a.label();
  a.text(Op::LDCX_KXRPN, "abc");
  a.text(Op::LDCX_KXRPN, "abcdef");
  a.op(Op::CMP_KXRPN);
  a.jump(Op::JLT, taken);
  // Falling through pushes 0 and jumps over the other branch; the taken jump pushes 1. Either way
  // SEE finds exactly one integer, and its value tells which path ran.
  a.imm(Op::LDI_KXRPN, 0);
  a.jump(Op::JMP, done);
  a.bind(taken);
  a.imm(Op::LDI_KXRPN, 1);
  a.bind(done);
  a.call("SEE");
  a.op(Op::RET);
  ASSERT_TRUE(Runs(link(a)));
  EXPECT_EQ(seen(), std::vector<std::string>{"int 1"});
}

}  // namespace
