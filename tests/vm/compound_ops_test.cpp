// Compound assignments and ++ / -- run from assembled code over a small
// stand-in for the variable store: the operator's rules on the variable's
// value, what is written back, what stays on the stack, the stored number
// types of the steps, and the errors for non-variables and undefined ones.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tests/support/settings_support.h"
#include "tests/vm/assemble.h"
#include "tests/vm/expression_support.h"
#include "tests/vm/vm_fixture.h"
#include "vm/compound_ops.h"
#include "vm/run_error.h"
#include "vm/store_access.h"
#include "vm/string_handles.h"
#include "vm/text_ops.h"

namespace {

using namespace vmtest;
using Op = VmOpcode;

// Variables by the bytes of their descriptor: values for the compound
// assignments, stored scalars for the steps.
std::string key(const uint8_t* descriptor) {
  // The length is passed explicitly because a descriptor is binary and may hold zero bytes. Keying
  // by content instead of by address lets a copied descriptor find the same variable.
  return std::string(reinterpret_cast<const char*>(descriptor), descriptor_size(descriptor));
}
// Values and scalars are separate maps: a variable set in one stays undefined in the other. A test
// must fill the map that its routines read.
std::map<std::string, Operand>& values() {
  static std::map<std::string, Operand> v;
  return v;
}
std::map<std::string, StoredScalar>& scalars() {
  static std::map<std::string, StoredScalar> v;
  return v;
}
// One entry per reference resolved, in order, so a test can check how each operand was asked for.
std::vector<uint8_t> resolveFlags;

// The item is changed in place from a reference to the variable's value. An item that is already a
// value returns at once and leaves no entry in the flag list.
void fake_resolve(StackItem* item, uint8_t flags) {
  if (item->kind != kItemReference) return;
  resolveFlags.push_back(flags);
  auto found = values().find(key(item->ref.descriptor));
  // The flags are logged before this lookup, so a failed one is logged too. The error has to end
  // the call here, since the next line reads through the iterator.
  if (found == values().end()) rt_error(kErrUndefined, item->ref.descriptor);
  const Operand& v = found->second;
  switch (v.kind) {
    case Operand::kInt: item->kind = kItemNumber; item->number = {kFormInteger, uint16_t(v.number), 0}; break;
    case Operand::kDbl: item->kind = kItemNumber; item->number = {kFormDouble, 0, v.number}; break;
    case Operand::kLog: item->kind = kItemLogical; item->logical = v.number != 0; break;
    case Operand::kDate: item->kind = kItemDate; std::memcpy(item->date, v.text.data(), 8); break;
    default: item_settext(item, v.text.data(), uint32_t(v.text.size())); break;
  }
}

// The item belongs to this function once it is passed in. Indexing the map creates a missing
// entry, so assigning to an undefined variable defines it.
void fake_assign(StackItem* value, const uint8_t* descriptor) {
  Operand& v = values()[key(descriptor)];
  switch (value->kind) {
    case kItemNumber:
      v = value->number.form == kFormInteger ? Int(value->number.integer) : Dbl(value->number.real);
      break;
    case kItemDate: v = Dat(std::string(value->date, 8)); break;
    case kItemText: v = Txt(std::string(value->text.chars, value->text.length)); break;
    default: v = Nil(); break;
  }
  // Freed last: a text's characters are reached through the item and must be copied first.
  item_free(value);
}

// An undefined variable is reported by returning false, with the output left untouched. The error
// is raised by the step routine that asked, unlike in fake_resolve.
bool fake_get(const uint8_t* descriptor, StoredScalar* out) {
  auto found = scalars().find(key(descriptor));
  if (found == scalars().end()) return false;
  *out = found->second;
  return true;
}

void fake_put(const uint8_t* descriptor, const StoredScalar& value) { scalars()[key(descriptor)] = value; }

// The type stands in front of the value because it is part of what is tested: "int 3" and "dbl 3"
// are different results.
std::string value_of(const Operand& v) {
  switch (v.kind) {
    case Operand::kInt: return "int " + std::to_string(int(v.number));
    case Operand::kDbl: return "dbl " + number_text(v.number);
    case Operand::kDate: return "dat " + v.text;
    case Operand::kNil: return "nil";
    default: return "chr '" + v.text + "'";
  }
}

// Byte and word share one integer field, so only the printed type tells a byte 255 from a word
// 255.
std::string scalar_of(const StoredScalar& s) {
  switch (s.type) {
    case kTagByte: return "byte " + std::to_string(s.integer);
    case kTagWord: return "word " + std::to_string(s.integer);
    case kTagDouble: return "double " + number_text(s.real);
    case kTagDate: return "date " + std::string(s.date, 8);
    default: return "type " + std::to_string(s.type);
  }
}

// The name is the same constant in every object, which lets a key taken in one run find the
// variable in later ones.
void load_x(Assembler& a) { a.constant(Op::LDV_KXRPN, kTagVariable, "X", 1); }

// The machine runs against the maps above in place of a real store. The fakes reach them as
// globals, so a test sets a variable before the run and reads it back afterwards.
class CompoundOps : public VmTest {
 protected:
  void SetUp() override {
    VmTest::SetUp();
    set_settings() = run_start_settings();
    store_set_access({fake_resolve, fake_assign, fake_get, fake_put});
    // The maps and the flag list are static and outlive a test; without clearing, X would still be
    // defined from the one before.
    values().clear();
    scalars().clear();
    resolveFlags.clear();
    register_routine("SEE", see_top);
    register_routine("OWN", own_top);
    seen().clear();
  }
  void TearDown() override {
    // The fakes are taken out again so that code run by other fixtures does not reach them.
    store_set_access({});
    set_settings() = run_start_settings();
    VmTest::TearDown();
  }

  // The key of X's descriptor, found by running a load of it.
  std::string XKey() {
    // Static because the routine is a lambda without captures and has no other way to hand the key
    // back.
    static std::string k;
    register_routine("KEY", [](const VmWord*) -> VmWord {
      // The key is taken before the pop, while the reference is still on the stack. Nothing
      // resolves the reference, so X need not be defined yet.
      k = key(rpn_top()->ref.descriptor);
      rpn_pop();
      return 0;
    });
    Assembler a;
    load_x(a);
    a.call("KEY");
    a.op(Op::RET);
    EXPECT_TRUE(Runs(link(a)));
    return k;
  }
};

struct CompoundCase {
  Operand before;
  const char* routine;
  Operand right;
  const char* after;  // X afterwards, or the error line
};

// The table fixes the result's type as well as its value. 30000 + 30000 becomes a double although
// 60000 fits 16 unsigned bits, and 5 - 7 does because integers hold no negatives. Subtracting
// texts moves the left one's trailing blank to the end: "ab " and "c" give "abc ". Dividing by
// zero gives infinity, not an error. CPUNV joins its operands as text, a number with two decimals
// and true as ".T.".
TEST_F(CompoundOps, TheOperatorsRulesApplyAndTheResultIsWrittenBack) {
  std::string x = XKey();
  register_routine("CPADD", cpadd_kxrpn);
  register_routine("CPSUB", cpsub_kxrpn);
  register_routine("CPMUL", cpmul_kxrpn);
  register_routine("CPDIV", cpdiv_kxrpn);
  register_routine("CPEXP", cpexp_kxrpn);
  register_routine("CPREM", cprem_kxrpn);
  register_routine("CPUNV", cpunv_kxrpn);
  const CompoundCase cases[] = {
      {Int(5), "CPADD", Int(3), "int 8"},
      {Int(30000), "CPADD", Int(30000), "dbl 60000"},
      {Txt("ab "), "CPADD", Txt("c"), "chr 'ab c'"},
      {Txt("ab "), "CPSUB", Txt("c"), "chr 'abc '"},
      {Int(5), "CPSUB", Int(7), "dbl -2"},
      {Int(3), "CPMUL", Dbl(0.5), "dbl 1.5"},
      {Int(9), "CPDIV", Int(3), "int 3"},
      {Int(1), "CPDIV", Int(0), "dbl inf"},
      {Int(2), "CPEXP", Int(10), "dbl 1024"},
      {Int(7), "CPREM", Int(4), "dbl 3"},
      {Txt("ab"), "CPUNV", Int(1), "chr 'ab         1.00'"},
      {Int(1), "CPUNV", Log(true), "chr '         1.00.T.'"},
      {Dat("20001231"), "CPADD", Int(1), "dat 20010101"},
      {Dat("20010101"), "CPSUB", Dat("20001231"), "dbl 1"},
      {Log(true), "CPADD", Int(1), "ERROR R0008: type conflict: &lt;LOG&gt; + &lt;NUM&gt;"},
      {Txt("a"), "CPMUL", Int(2), "ERROR R0008: type conflict: &lt;CHR&gt; * &lt;NUM&gt;"},
      {Int(1), "CPADD", Nil(), "ERROR R0008: type conflict: &lt;NUM&gt; + &lt;NIL&gt;"},
  };
  for (const CompoundCase& c : cases) {
    NextRun();
    // Set anew for each row, since the row before has written its result into X.
    values()[x] = c.before;
    seen().clear();
    Assembler a;
    load_x(a);
    load(a, c.right);
    a.call(c.routine);
    a.call("SEE");
    a.op(Op::RET);
    uint8_t* object = link(a);
    // For a refused pair the same column holds the error line, and the checks of stack and handles
    // are skipped.
    if (!Completes([&] { vm_runcode(object); })) {
      EXPECT_EQ(error_line(), c.after);
      continue;
    }
    // The reference stays as the value of the expression.
    EXPECT_EQ(seen(), std::vector<std::string>{"ref"}) << c.after;
    EXPECT_EQ(value_of(values()[x]), c.after);
    // SEE took the reference off, so a right operand left behind would show here.
    EXPECT_EQ(rpn_height(), 0);
    EXPECT_EQ(str_inuse(), 0);
  }
}

TEST_F(CompoundOps, TheVariableIsTakenForStoringAndNotTakenAwayFromItself) {
  std::string x = XKey();
  register_routine("CPADD", cpadd_kxrpn);
  values()[x] = Int(4);
  Assembler a;
  load_x(a);
  load_x(a);
  a.call("CPADD");
  // The reference that CPADD leaves is dropped, so the second statement starts on an empty stack.
  a.call("POP_KXRPN");
  load_x(a);
  a.imm(Op::LDI_KXRPN, 1);
  a.call("CPADD");
  a.call("POP_KXRPN");
  a.op(Op::RET);
  ASSERT_TRUE(Runs(link(a))) << error_line();
  // 4 + 4 gives 8, and 8 + 1 gives 9, so the second addition must read what the first wrote. The
  // literal 1 is no reference, hence three flag entries below and not four.
  EXPECT_EQ(value_of(values()[x]), "int 9");
  // x += x: the right operand read, then the left for storing without
  // handing its text over; x += 1: for storing, its text handed over.
  EXPECT_EQ(resolveFlags, (std::vector<uint8_t>{0, kResolveStore, kResolveStore | kResolveHandle}));
}

// This is (x += "b") += "c": the reference left by the first CPADD is the left operand of the
// second, taking X from "a" to "ab" to "abc". Releasing the copied descriptor with the first would
// leave the second reading freed space.
TEST_F(CompoundOps, ATemporaryDescriptorStaysWithTheReferenceLeftOnTheStack) {
  std::string x = XKey();
  register_routine("CPADD", cpadd_kxrpn);
  values()[x] = Txt("a");
  Assembler a;
  load_x(a);
  a.call("OWN");  // the descriptor copied to the temporary-constant area
  a.text(Op::LDCX_KXRPN, "b");
  a.call("CPADD");
  a.text(Op::LDCX_KXRPN, "c");
  a.call("CPADD");
  a.call("SEE");
  a.op(Op::RET);
  ASSERT_TRUE(Runs(link(a)));
  // Asking for the entire area succeeds at offset 0 only when no block is still held, so this one
  // call proves the release.
  EXPECT_EQ(value_of(values()[x]), "chr 'abc'");
  // The descriptor's block went with the last reference: the area is whole again.
  EXPECT_EQ(tmpconst_alloc(kTempConstBytes), 0);
}

TEST_F(CompoundOps, TheLeftOperandMustBeADefinedVariable) {
  register_routine("CPADD", cpadd_kxrpn);
  EXPECT_EQ(RunEnds(code([](Assembler& a) {
              a.imm(Op::LDI_KXRPN, 1);
              a.imm(Op::LDI_KXRPN, 2);
              a.call("CPADD");
            })),
            "ERROR R0107: not a variable");

  NextRun();
  // Linked once and run twice: first with X undefined, then with X defined but no assignment
  // function in the store.
  uint8_t* addToX = code([](Assembler& a) {
    load_x(a);
    a.imm(Op::LDI_KXRPN, 2);
    a.call("CPADD");
  });
  EXPECT_EQ(RunEnds(addToX), "ERROR R0007: variable not defined");

  // Without the store's assignment nothing can be written back.
  NextRun();
  // X gets a value first, or the run would end with "variable not defined" before it reached the
  // missing assignment.
  values()[XKey()] = Int(1);
  store_set_access({fake_resolve, nullptr, fake_get, fake_put});
  EXPECT_EQ(RunEnds(addToX), "ERROR R0002: [internal]: stk_assignto");
}

StoredScalar byte(uint16_t n) { return {kTagByte, n, 0, {}}; }
StoredScalar word(uint16_t n) { return {kTagWord, n, 0, {}}; }
StoredScalar real(double x) { return {kTagDouble, 0, x, {}}; }
// Copies exactly eight characters, year, month and day without a terminator, so the argument must
// have at least that many.
StoredScalar date(const char* ymd) {
  StoredScalar s{kTagDate, 0, 0, {}};
  std::memcpy(s.date, ymd, 8);
  return s;
}

// A byte goes up to 254 and a word to 65534; the step beyond widens the type, so 254 becomes word
// 255 and 65534 becomes double 65535. Going below zero gives a double, as both are unsigned. Dates
// step by calendar day: the day before 1 March 2000 is 29 February, and the day before 1 January
// of year 1 is the empty date.
TEST_F(CompoundOps, StepsKeepTheStoredTypeUntilItsTop) {
  std::string x = XKey();
  register_routine("PRINCR", princr_kxrpn);
  register_routine("PRDECR", prdecr_kxrpn);
  struct StepCase {
    StoredScalar before;
    bool up;
    const char* after;
  } cases[] = {
      {byte(7), true, "byte 8"},
      {byte(253), true, "byte 254"},
      {byte(254), true, "word 255"},
      {byte(255), true, "word 256"},
      {byte(5), false, "byte 4"},
      {byte(0), false, "double -1"},
      {word(300), true, "word 301"},
      {word(65533), true, "word 65534"},
      {word(65534), true, "double 65535"},
      {word(65535), true, "double 65536"},
      {word(300), false, "word 299"},
      {word(0), false, "double -1"},
      {real(1.5), true, "double 2.5"},
      {real(1.5), false, "double 0.5"},
      {real(-0.5), true, "double 0.5"},
      {date("20001231"), true, "date 20010101"},
      {date("20000301"), false, "date 20000229"},
      {date("00010101"), false, "date 00000000"},
  };
  for (const StepCase& c : cases) {
    NextRun();
    // Steps go through the store's get and put functions, so the scalar map is filled here, not
    // the values.
    scalars()[x] = c.before;
    Assembler a;
    load_x(a);
    a.call(c.up ? "PRINCR" : "PRDECR");
    a.op(Op::RET);
    ASSERT_TRUE(Runs(link(a))) << c.after;
    EXPECT_EQ(scalar_of(scalars()[x]), c.after);
    // Both routines used here leave nothing on the stack, so the height is zero without a pop.
    EXPECT_EQ(rpn_height(), 0);
  }
}

// The forms ending in L leave a result and those ending in R leave none. PR forms leave the
// reference, PS forms the value from before the step: with X at 7, PSINCL leaves 7 and stores 8.
// What is stored depends only on the direction.
TEST_F(CompoundOps, EachStepFormLeavesItsOwnResult) {
  std::string x = XKey();
  struct Form {
    const char* name;
    VmRoutine routine;
    const char* left;  // on the stack afterwards
    const char* stored;
  } forms[] = {
      {"PRINCL", princl_kxrpn, "ref", "byte 8"},  {"PRINCR", princr_kxrpn, "", "byte 8"},
      {"PRDECL", prdecl_kxrpn, "ref", "byte 6"},  {"PRDECR", prdecr_kxrpn, "", "byte 6"},
      {"PSINCL", psincl_kxrpn, "int 7", "byte 8"}, {"PSINCR", psincr_kxrpn, "", "byte 8"},
      {"PSDECL", psdecl_kxrpn, "int 7", "byte 6"}, {"PSDECR", psdecr_kxrpn, "", "byte 6"},
  };
  // Half of the forms leave an empty stack, where there is no top to look at, so the height is
  // tested first.
  register_routine("HEIGHT", [](const VmWord*) -> VmWord {
    if (rpn_height() > 0) see_top(nullptr);
    return 0;
  });
  for (const Form& f : forms) {
    NextRun();
    register_routine(f.name, f.routine);
    scalars()[x] = byte(7);
    seen().clear();
    Assembler a;
    load_x(a);
    a.call(f.name);
    a.call("HEIGHT");
    a.op(Op::RET);
    ASSERT_TRUE(Runs(link(a))) << f.name;
    // An empty string in the table stands for an empty list: nothing was seen, not one empty
    // entry.
    EXPECT_EQ(seen(), *f.left ? std::vector<std::string>{f.left} : std::vector<std::string>{}) << f.name;
    EXPECT_EQ(scalar_of(scalars()[x]), f.stored) << f.name;
  }
  // The old value keeps its type: a double, a date.
  for (StoredScalar before : {real(2.5), date("20000101")}) {
    NextRun();
    scalars()[x] = before;
    seen().clear();
    Assembler a;
    load_x(a);
    a.call("PSINCL");
    a.call("SEE");
    a.op(Op::RET);
    ASSERT_TRUE(Runs(link(a)));
    EXPECT_EQ(seen().back(), before.type == kTagDate ? "dat 20000101" : "dbl 2.5");
  }
}

TEST_F(CompoundOps, StepsNeedADefinedVariableOfNumberOrDate) {
  std::string x = XKey();
  register_routine("PSINCR", psincr_kxrpn);
  EXPECT_EQ(RunEnds(code([](Assembler& a) {
              a.imm(Op::LDI_KXRPN, 1);
              a.call("PSINCR");
            })),
            "ERROR R0107: not a variable");

  NextRun();
  // The name fits the first run only. The same object serves the later ones, where X has an
  // unsuitable type or the store has no functions.
  uint8_t* undefined = code([](Assembler& a) {
    load_x(a);
    a.call("PSINCR");
  });
  EXPECT_EQ(RunEnds(undefined), "ERROR R0007: variable not defined");

  for (uint8_t type : {uint8_t(kTagText), uint8_t(kTagLogical), uint8_t(kTagNil)}) {
    NextRun();
    scalars()[x] = {type, 0, 0, {}};
    EXPECT_EQ(RunEnds(undefined), "ERROR R0028: invalid parameter type") << int(type);
    // The refusal has to come before anything is written, so the variable keeps its type.
    EXPECT_EQ(scalars()[x].type, type);
  }

  NextRun();
  // With every store function removed, the step must report the missing one by name instead of
  // calling through a null pointer.
  store_set_access({});
  EXPECT_EQ(RunEnds(undefined), "ERROR R0002: [internal]: get_scalar");
}

}  // namespace
