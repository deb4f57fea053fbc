// The arithmetic, text and date operators run from assembled code: each
// operator's type rules and results, its type errors, the buffers a text
// result ends up in, the text length limit and the display text of "|".
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "tests/support/settings_support.h"
#include "tests/vm/assemble.h"
#include "tests/vm/expression_support.h"
#include "tests/vm/vm_fixture.h"
#include "vm/display_text.h"
#include "vm/stack_results.h"
#include "vm/string_handles.h"

namespace {

using namespace vmtest;
using Op = VmOpcode;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

class ExpressionOps : public VmTest {
 protected:
  // The base fixture is set up first, then the settings are put at their run-start values, because
  // display texts depend on the date format, decimals and point. SEE is the routine the assembled
  // code calls to record the top item.
  void SetUp() override {
    VmTest::SetUp();
    set_settings() = run_start_settings();
    register_routine("SEE", see_top);
    seen().clear();
  }
  // The settings are shared by the whole process, and some tests here change decimals and point,
  // so they are put back before the next test can see them.
  void TearDown() override {
    set_settings() = run_start_settings();
    VmTest::TearDown();
  }

  // Runs the operands, the operator and SEE: what SEE found, or the error
  // line. A run that completes must leave no item and no text buffer behind.
  std::string Run(const std::vector<Operand>& operands, Op op) {
    NextRun();
    seen().clear();
    Assembler a;
    // Operands load from left to right, which leaves the right one on top of the stack when the
    // operator runs.
    for (const Operand& o : operands) load(a, o);
    a.op(op);
    a.call("SEE");
    a.op(Op::RET);
    uint8_t* object = link(a);
    // A run that stops with an error returns its error line at once; the checks for leftover items
    // and buffers apply to completed runs.
    if (!Completes([&] { vm_runcode(object); })) return error_line();
    EXPECT_EQ(rpn_height(), 0);
    EXPECT_EQ(str_inuse(), 0) << "a text buffer was left behind";
    return seen().empty() ? "nothing" : seen().back();
  }
};

// The result is the text SEE records: a tag for the form of the item, such as int, dbl, chr or
// dat, then its value. The tag matters as much as the value, since int 4 and dbl 4 are different
// outcomes.
struct Case {
  Operand left;
  Op op;
  Operand right;
  const char* result;
};

// Each operator has its own bound for keeping an integer. A sum stays one up to 32767, so 16383 +
// 16384 does and 16384 + 16384 does not. A difference must be above zero: 5 - 5 is already a
// double. A product may reach 65535, and a quotient must come out even. Powers and remainders of
// integers are doubles, and a remainder takes the sign of its left operand.
TEST_F(ExpressionOps, NumbersKeepTheIntegerFormOnlyWhereTheRuleAllows) {
  const Case cases[] = {
      {Int(30000), Op::ADD_KXRPN, Int(30000), "dbl 60000"},
      {Int(20000), Op::ADD_KXRPN, Int(10000), "int 30000"},
      {Int(16383), Op::ADD_KXRPN, Int(16384), "int 32767"},
      {Int(16384), Op::ADD_KXRPN, Int(16384), "dbl 32768"},
      {Int(40000), Op::ADD_KXRPN, Int(0), "dbl 40000"},
      {Int(1), Op::ADD_KXRPN, Dbl(2.5), "dbl 3.5"},
      {Int(5), Op::SUB_KXRPN, Int(7), "dbl -2"},
      {Int(7), Op::SUB_KXRPN, Int(5), "int 2"},
      {Int(5), Op::SUB_KXRPN, Int(5), "dbl 0"},
      {Dbl(0.5), Op::SUB_KXRPN, Int(1), "dbl -0.5"},
      {Int(300), Op::MUL_KXRPN, Int(300), "dbl 90000"},
      {Int(255), Op::MUL_KXRPN, Int(255), "int 65025"},
      {Int(65535), Op::MUL_KXRPN, Int(1), "int 65535"},
      {Int(256), Op::MUL_KXRPN, Int(256), "dbl 65536"},
      {Int(2), Op::MUL_KXRPN, Dbl(1.5), "dbl 3"},
      {Int(7), Op::DIV_KXRPN, Int(2), "dbl 3.5"},
      {Int(8), Op::DIV_KXRPN, Int(2), "int 4"},
      {Int(0), Op::DIV_KXRPN, Int(5), "int 0"},
      {Dbl(8), Op::DIV_KXRPN, Int(2), "dbl 4"},
      {Int(2), Op::EXP_KXRPN, Int(10), "dbl 1024"},
      {Int(2), Op::EXP_KXRPN, Dbl(0.5), "dbl 1.4142135623730951"},
      {Int(7), Op::REM_KXRPN, Int(3), "dbl 1"},
      {Dbl(-7), Op::REM_KXRPN, Int(3), "dbl -1"},
      {Dbl(7.5), Op::REM_KXRPN, Int(2), "dbl 1.5"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Run({c.left, c.right}, c.op), c.result) << op_info(c.op)->name << " " << c.result;
}

// None of these stops the program. Two integers with a zero divisor must leave the integer path,
// as C++ leaves integer division by zero undefined, while IEEE doubles give inf or nan. The
// remainder of -4 by 2 keeps the sign of the left operand and is therefore -0.
TEST_F(ExpressionOps, ZeroDivisorsAndOverflowGiveIeeeValues) {
  const Case cases[] = {
      {Int(1), Op::DIV_KXRPN, Int(0), "dbl inf"},
      {Int(0), Op::DIV_KXRPN, Int(0), "dbl nan"},
      {Dbl(-1), Op::DIV_KXRPN, Int(0), "dbl -inf"},
      {Int(5), Op::REM_KXRPN, Int(0), "dbl nan"},
      {Dbl(-4), Op::REM_KXRPN, Int(2), "dbl -0"},
      {Int(10), Op::EXP_KXRPN, Int(400), "dbl inf"},
      {Dbl(1e308), Op::MUL_KXRPN, Int(10), "dbl inf"},
      {Dbl(kInf), Op::SUB_KXRPN, Dbl(kInf), "dbl nan"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Run({c.left, c.right}, c.op), c.result) << op_info(c.op)->name << " " << c.result;
}

// Subtraction takes the trailing blanks off the left text, appends the right text and puts the
// blanks at the end, so the length is the same as for a join. "a " minus " b " gives "a", then " b
// ", then one blank. Leading blanks of the right text stay where they are.
TEST_F(ExpressionOps, TextsJoinAndSubtractionMovesTheBlanks) {
  const Case cases[] = {
      {Txt("ab"), Op::ADD_KXRPN, Txt("cd"), "chr 'abcd'"},
      {Txt(""), Op::ADD_KXRPN, Txt(""), "chr ''"},
      {Txt(""), Op::ADD_KXRPN, Txt("x"), "chr 'x'"},
      {Txt("abc  "), Op::ADD_KXRPN, Txt("de"), "chr 'abc  de'"},
      {Txt("abc  "), Op::SUB_KXRPN, Txt("de"), "chr 'abcde  '"},
      {Txt("   "), Op::SUB_KXRPN, Txt("x"), "chr 'x   '"},
      {Txt("a "), Op::SUB_KXRPN, Txt(" b "), "chr 'a b  '"},
      {Txt("abc"), Op::SUB_KXRPN, Txt(""), "chr 'abc'"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Run({c.left, c.right}, c.op), c.result) << op_info(c.op)->name << " " << c.result;
}

// The fraction of a day count is cut toward zero: 2.9 adds two days and -1.5 takes one away. Two
// dates added give the sum of their day numbers, here 1 + 2. Day 730135 for 1 January 2000 is 1999
// * 365 + 499 leap days + 1. A result outside the calendar is the empty date; 1e300 fits no
// integer type, so its range has to be settled before any conversion.
TEST_F(ExpressionOps, DatesMoveByDaysAndDifferInDays) {
  const Case cases[] = {
      {Dat("20001231"), Op::ADD_KXRPN, Int(1), "dat 20010101"},
      {Dat("20000228"), Op::ADD_KXRPN, Int(1), "dat 20000229"},
      {Dat("20000228"), Op::ADD_KXRPN, Dbl(2.9), "dat 20000301"},
      {Dat("20000301"), Op::ADD_KXRPN, Dbl(-1.5), "dat 20000229"},
      {Dat("20010101"), Op::SUB_KXRPN, Int(1), "dat 20001231"},
      {Dat("20010101"), Op::SUB_KXRPN, Dat("20001231"), "dbl 1"},
      {Dat("20000101"), Op::SUB_KXRPN, Dat("20010101"), "dbl -366"},
      {Dat("00010101"), Op::SUB_KXRPN, Int(5), "dat 00000000"},
      {Dat("00010101"), Op::ADD_KXRPN, Dat("00010102"), "dbl 3"},
      // An empty date counts as day 0 in either writing.
      {Dat("        "), Op::SUB_KXRPN, Dat("00000000"), "dbl 0"},
      {Dat("20000101"), Op::SUB_KXRPN, Dat("        "), "dbl 730135"},
      {Dat("20000101"), Op::ADD_KXRPN, Dbl(1e300), "dat 00000000"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Run({c.left, c.right}, c.op), c.result) << op_info(c.op)->name << " " << c.result;
}

// The message names the types in operand order around the operator's sign, and integers and
// doubles share the one name NUM. Order counts for the rules too: a date plus a number is allowed,
// a number plus a date is a conflict. The angle brackets are written as HTML entities in the error
// line.
TEST_F(ExpressionOps, PairsOutsideTheRulesAreTypeConflicts) {
  const Case cases[] = {
      {Txt("a"), Op::ADD_KXRPN, Int(1), "ERROR R0008: type conflict: &lt;CHR&gt; + &lt;NUM&gt;"},
      {Int(1), Op::ADD_KXRPN, Dat("20000101"), "ERROR R0008: type conflict: &lt;NUM&gt; + &lt;DAT&gt;"},
      {Log(true), Op::ADD_KXRPN, Log(true), "ERROR R0008: type conflict: &lt;LOG&gt; + &lt;LOG&gt;"},
      {Nil(), Op::ADD_KXRPN, Int(1), "ERROR R0008: type conflict: &lt;NIL&gt; + &lt;NUM&gt;"},
      {Int(1), Op::SUB_KXRPN, Dat("20000101"), "ERROR R0008: type conflict: &lt;NUM&gt; - &lt;DAT&gt;"},
      {Dat("20000101"), Op::SUB_KXRPN, Txt("x"), "ERROR R0008: type conflict: &lt;DAT&gt; - &lt;CHR&gt;"},
      {Txt("a"), Op::MUL_KXRPN, Int(2), "ERROR R0008: type conflict: &lt;CHR&gt; * &lt;NUM&gt;"},
      {Dat("20000101"), Op::DIV_KXRPN, Int(1), "ERROR R0008: type conflict: &lt;DAT&gt; / &lt;NUM&gt;"},
      {Log(false), Op::EXP_KXRPN, Int(1), "ERROR R0008: type conflict: &lt;LOG&gt; ^ &lt;NUM&gt;"},
      {Int(1), Op::REM_KXRPN, Null(), "ERROR R0008: type conflict: &lt;NUM&gt; % &lt;NULL&gt;"},
      {Dat("20000101"), Op::MUL_KXRPN, Dat("20000101"), "ERROR R0008: type conflict: &lt;DAT&gt; * &lt;DAT&gt;"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Run({c.left, c.right}, c.op), c.result) << op_info(c.op)->name << " " << c.result;
}

// One opcode serves both minus and logical not, which is why its type error names NOT whatever was
// meant. An integer becomes a double first, so negating 0 gives -0, a value the integer form
// cannot hold.
TEST_F(ExpressionOps, NegationInvertsLogicalsAndNegatesNumbersAsDoubles) {
  struct Unary {
    Operand value;
    const char* result;
  } cases[] = {
      {Log(true), "log .F."},
      {Log(false), "log .T."},
      {Int(5), "dbl -5"},
      {Int(0), "dbl -0"},
      {Dbl(-2.5), "dbl 2.5"},
      {Txt("x"), "ERROR R0028: invalid parameter type: &lt;CHR&gt; : 'NOT'"},
      {Dat("20000101"), "ERROR R0028: invalid parameter type: &lt;DAT&gt; : 'NOT'"},
      {Nil(), "ERROR R0028: invalid parameter type: &lt;NIL&gt; : 'NOT'"},
  };
  for (const Unary& c : cases) EXPECT_EQ(Run({c.value}, Op::NEG_KXRPN), c.result) << c.result;
}

TEST_F(ExpressionOps, OperatorsOnTooFewItemsUnderflow) {
  EXPECT_EQ(Run({Int(1)}, Op::ADD_KXRPN), "ERROR R0104: underflow exp evaluation");
  EXPECT_EQ(Run({}, Op::NEG_KXRPN), "ERROR R0104: underflow exp evaluation");
}

// Records where the top text's characters are and whether the item owns them.
const char* lastChars;
// The routines have no captures, so what they find is handed to the test through variables of the
// file.
bool lastOwned;
// The item is read in place and not popped, so the operator or SEE still finds it. The address is
// kept for comparison alone; the buffer may be gone by the time it is compared.
VmWord where_top(const VmWord*) {
  lastChars = rpn_top()->text.chars;
  lastOwned = rpn_top()->text.owned != 0;
  return 0;
}
// Holds the address an owned operand had before the operator ran. With two owned operands the
// right one is recorded last, so its address is the one that stays.
const char* charsAt[2];

TEST_F(ExpressionOps, ATextResultTakesTheBufferWithRoomOrANewOne) {
  register_routine("WHERE", where_top);
  // Copies the address out of lastChars, which the later call of WHERE overwrites with that of the
  // result.
  register_routine("FIRST", [](const VmWord* w) -> VmWord {
    where_top(w);
    charsAt[0] = lastChars;
    return 0;
  });
  // Long enough that the left buffer has no room for two more characters and the right one none
  // for 80 in front, so the last path needs a new buffer although both texts are owned.
  std::string full(80, 'z');
  struct Path {
    Operand left, right;
    bool leftKept, rightTaken;
    std::string result;
  } paths[] = {
      // The left text owns room: the right one is appended in place.
      {Own("abc  "), Txt("de"), true, false, "abc  de"},
      // Only the right text owns room: the left one moves in front of it.
      {Txt("abc  "), Own("de"), false, true, "abc  de"},
      // Neither owns room: a new buffer.
      {Txt("abc"), Txt("de"), false, false, "abcde"},
      {Own(full), Own("de"), false, false, full + "de"},
  };
  for (Op op : {Op::ADD_KXRPN, Op::SUB_KXRPN}) {
    for (const Path& p : paths) {
      NextRun();
      Assembler a;
      load(a, p.left);
      // The address must be taken right after the load, while this operand is still the top item.
      if (p.left.kind == Operand::kOwned) a.call("FIRST");
      load(a, p.right);
      if (p.right.kind == Operand::kOwned) a.call("FIRST");
      a.op(op);
      a.call("WHERE");
      a.call("SEE");
      a.op(Op::RET);
      // Cleared for each path, because a released buffer may be handed out again and an old
      // address could then match by chance.
      charsAt[0] = nullptr;
      seen().clear();
      ASSERT_TRUE(Runs(link(a)));
      std::string want = p.result;
      // Only the paths with blanks at the end of the left text differ between the two operators;
      // the others give the same characters for both.
      if (op == Op::SUB_KXRPN && want == "abc  de") want = "abcde  ";
      EXPECT_EQ(seen().back(), "chr '" + want + "'");
      EXPECT_TRUE(lastOwned);
      if (p.leftKept || p.rightTaken)
        EXPECT_EQ(lastChars, charsAt[0]) << want;
      else
        EXPECT_NE(lastChars, charsAt[0]) << want;
      EXPECT_EQ(str_inuse(), 0);
    }
  }
}

// Pushes an owned text of bigLength characters.
uint32_t bigLength;
// The result item is created at its full length first and then filled through the returned
// pointer. The length is read when the routine runs, so it must be set before the run starts.
VmWord big_text(const VmWord*) {
  char* chars = stk_result(kTagText, bigLength);
  for (uint32_t i = 0; i < bigLength; ++i) chars[i] = 'x';
  return 0;
}

// The longest text allowed has 1023999 characters. One more character makes 1023998 just fit and
// takes 1023999 to 1024000, which is refused; all three joining operators share this bound.
TEST_F(ExpressionOps, TextResultsStayBelowTheLimit) {
  for (Op op : {Op::ADD_KXRPN, Op::SUB_KXRPN, Op::UNV_KXRPN}) {
    for (uint32_t length : {1023998u, 1023999u}) {
      // A fresh arena each time: a run that ends keeps its megabyte.
      TearDown();
      // The test framework has already called SetUp once and will call TearDown at the end, so
      // this reversed pair keeps the calls balanced. BIG is registered after it, in the fresh
      // state.
      SetUp();
      register_routine("BIG", big_text);
      bigLength = length;
      Assembler a;
      a.call("BIG");
      a.text(Op::LDCX_KXRPN, "y");
      a.op(op);
      a.call("SEE");
      a.op(Op::RET);
      uint8_t* object = link(a);
      if (length + 1 < 1024000) {
        seen().clear();
        ASSERT_TRUE(Runs(object)) << op_info(op)->name;
        // The 6 extra characters are those SEE puts around the text: the tag, a blank and two
        // quotes.
        EXPECT_EQ(seen().back().size(), size_t(length) + 1 + 6);
      } else {
        EXPECT_EQ(RunEnds(object), "ERROR R0109: string is too long");
      }
    }
  }
}

// Both operands are turned into their display text before the join, so no pair of types here is a
// conflict. An empty date keeps its separators, nil and null have words of their own, and the
// trailing blanks of a text stay.
TEST_F(ExpressionOps, UnvJoinsDisplayTexts) {
  const Case cases[] = {
      {Txt("a"), Op::UNV_KXRPN, Int(1), "chr 'a         1.00'"},
      {Int(1), Op::UNV_KXRPN, Txt("a"), "chr '         1.00a'"},
      {Log(true), Op::UNV_KXRPN, Log(false), "chr '.T..F.'"},
      {Nil(), Op::UNV_KXRPN, Txt("x"), "chr '<NIL>x'"},
      {Null(), Op::UNV_KXRPN, Txt(""), "chr '.NULL.'"},
      {Dat("20240315"), Op::UNV_KXRPN, Txt("|"), "chr '15-03-24|'"},
      {Dat("00000000"), Op::UNV_KXRPN, Dat("        "), "chr '  -  -    -  -  '"},
      {Txt("ab  "), Op::UNV_KXRPN, Own("c"), "chr 'ab  c'"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Run({c.left, c.right}, c.op), c.result) << c.result;
}

// The display text of one number, through "|" with an empty text.
class NumberDisplay : public ExpressionOps {
 protected:
  // Cuts the five characters up to the opening quote and the closing quote, leaving the bare text.
  // A result of at most six characters, such as an empty text, is returned whole.
  std::string Show(const Operand& n) {
    std::string r = Run({Txt(""), n}, Op::UNV_KXRPN);
    return r.size() > 6 ? r.substr(5, r.size() - 6) : r;
  }
};

// The part before the point is padded to ten places, sign included, and the point and decimals
// come after it: with two decimals that is 13 characters. A longer number widens the text and
// loses no digits.
TEST_F(NumberDisplay, PaddedToTenPlacesWithSetDecimals) {
  EXPECT_EQ(Show(Int(5)), "         5.00");
  EXPECT_EQ(Show(Int(65535)), "     65535.00");
  EXPECT_EQ(Show(Dbl(3.5)), "         3.50");
  EXPECT_EQ(Show(Dbl(-3.5)), "        -3.50");
  EXPECT_EQ(Show(Dbl(1234567890123.0)), "1234567890123.00");
  EXPECT_EQ(Show(Dbl(-123456789.0)), "-123456789.00");
  // Halves go away from zero in the 17-digit writing of the number.
  EXPECT_EQ(Show(Dbl(1.115)), "         1.12");
  // To 17 digits this double is 1.0049999999999999, below the half, so it rounds down, whereas
  // 1.115 is written there as 1.1150000000000000 and rounds up. Rounding the binary value directly
  // would take 1.115 down as well.
  EXPECT_EQ(Show(Dbl(1.005)), "         1.00");
  // A value that rounds to zero loses its minus sign, and so does a true -0.
  EXPECT_EQ(Show(Dbl(-0.004)), "         0.00");
  EXPECT_EQ(Show(Dbl(-0.0)), "         0.00");
  // Infinities and nan fill the normal width with stars: 10 places, the point and two decimals.
  EXPECT_EQ(Show(Dbl(kInf)), "*************");
  EXPECT_EQ(Show(Dbl(-kInf)), "*************");
  EXPECT_EQ(Show(Dbl(kNan)), "*************");
  // 301 digits before the point plus three characters after them make 304, so the writer's buffer
  // must allow for far more than the usual width.
  EXPECT_EQ(Show(Dbl(1e300)).size(), 304u);
}

TEST_F(NumberDisplay, FollowsSetDecimalsAndSetPoint) {
  set_decimals(set_settings(), 0);
  EXPECT_EQ(Show(Int(5)), "         5");
  // Halves go away from zero, not to the even neighbour, which would give 2 here.
  EXPECT_EQ(Show(Dbl(2.5)), "         3");
  EXPECT_EQ(Show(Dbl(-2.5)), "        -3");
  // Without decimals the point goes too, which leaves ten stars.
  EXPECT_EQ(Show(Dbl(kNan)), "**********");
  set_decimals(set_settings(), 4);
  set_point(set_settings(), ",", 1);
  EXPECT_EQ(Show(Int(7)), "         7,0000");
  EXPECT_EQ(Show(Dbl(0.12345)), "         0,1235");
  EXPECT_EQ(Show(Dbl(0.5 / 3)), "         0,1667");
}

// The built-in library's writer comes first; false leaves the value to the
// virtual machine.
bool shout(const StackItem* item, String& out) {
  // Returning false without appending anything hands the item on to the virtual machine's own
  // writer.
  if (item->kind != kItemDate) return false;
  out.Append("DATE");
  return true;
}

TEST_F(ExpressionOps, TheInstalledWriterTakesTheValuesItWants) {
  display_set_hooks({shout});
  // The writer is asked for each operand separately: the date comes from the hook, the number
  // beside it from the virtual machine.
  EXPECT_EQ(Run({Dat("20240315"), Int(1)}, Op::UNV_KXRPN), "chr 'DATE         1.00'");
  // Empty hooks give dates back to the virtual machine, and leave no writer installed for tests
  // that run later.
  display_set_hooks({});
  EXPECT_EQ(Run({Dat("20240315"), Txt("")}, Op::UNV_KXRPN), "chr '15-03-24'");
}

}  // namespace
