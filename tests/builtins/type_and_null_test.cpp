// Tests of TYPE, VTYPE, EMPTY, ISNULL and UNNULL over variables, values and fields of a stand-in data layer.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "builtin_call.h"
#include "builtins/null_functions.h"
#include "builtins/type_functions.h"
#include "vm/operand_access.h"
#include "vm/reference_access.h"
#include "vm/stored_value.h"
#include "vm/value_register.h"
#include "vm/variable_store.h"

namespace {

// The fields of the one table, open in work area 3 under the alias CUST and
// current. A NULL field has length -1.
struct FakeField {
  // The letter that field_type hands out. It is kept apart from the tag because "C" and "M" fields
  // both load as kTagText.
  char type;
  // Decides whether load_field takes the number or the text. A NULL field keeps its tag, so UNNULL
  // can still give an empty value of the right type.
  uint8_t tag;
  std::string text;
  double number;
  bool null;
};

// Built on first use and handed out by reference, so SetUp can refill it. load_field gives out
// pointers into these entries, which hold until the map is assigned again.
std::map<std::string, FakeField>& fields() {
  static std::map<std::string, FakeField> f;
  return f;
}
// Answers the precedence hook. SetUp puts it back to false because it outlives a test.
bool memvarsFirst = false;
constexpr uint8_t kCustArea = 3;

// An area of 255 is accepted as well as kCustArea. Names compare exactly with the upper-case keys,
// so a lower-case name is found only once the caller has folded it.
const FakeField* find(const char* name, uint8_t area) {
  if (area != 255 && area != kCustArea) return nullptr;
  auto it = fields().find(name);
  return it == fields().end() ? nullptr : &it->second;
}

// Fills the shared value register without copying: data points at the entry's own number or text.
// An unknown name returns false before the register is touched.
bool load_field(const char* name, uint8_t area) {
  const FakeField* f = find(name, area);
  if (f == nullptr) return false;
  ValueRegister& r = value_reg();
  r.type = f->tag;
  r.data = const_cast<char*>(f->tag == kTagDouble ? reinterpret_cast<const char*>(&f->number) : f->text.data());
  // The NULL test comes first, so COUNT gets kNullLength although a double would otherwise have 8.
  r.length = f->null ? kNullLength : f->tag == kTagDouble ? 8 : int32_t(f->text.size());
  reg_numbers(f->tag == kTagDouble ? f->number : 0);
  return true;
}

// Gives the letter of a NULL field too, so the "U" expected for GONE does not come from here.
char field_type(const char* name, uint8_t area) {
  const FakeField* f = find(name, area);
  return f != nullptr ? f->type : 0;
}

class TypeAndNull : public BuiltinCall {
 protected:
  void SetUp() override {
    BuiltinCall::SetUp();
    fields() = {
        {"NAME", {'C', kTagText, "Ann", 0, false}},
        {"NOTES", {'M', kTagText, "long text", 0, false}},
        {"PRICE", {'N', kTagDouble, "", 2.5, false}},
        {"GONE", {'C', kTagText, "", 0, true}},
        {"COUNT", {'N', kTagDouble, "", 0, true}},
        {"WHEN", {'D', kTagDate, "", 0, true}},
        {"PAID", {'L', kTagLogical, "", 0, true}},
    };
    memvarsFirst = false;
    // The hooks go in by position, with the fourth left null. The alias is compared exactly, so
    // "cust->name" depends on being folded to upper case first.
    field_set_hooks({load_field, [] { return memvarsFirst; },
                     [](const char* alias) { return std::string(alias) == "CUST" ? int(kCustArea) : -1; }, nullptr,
                     field_type});
  }
  void TearDown() override {
    field_set_hooks({});
    BuiltinCall::TearDown();
  }
  std::string Type(const std::string& text) { return Fixed(fn_type_, {v_.text(text)}).text; }
  std::string VType(const std::string& text) { return Fixed(fn_vtype, {v_.text(text)}).text; }
  // Returns the variable's cell for the given type and length and leaves writing the value to the
  // caller. With kTagNull and kNullLength it makes the variable NULL.
  StoredValue* Variable(const char* name, uint8_t type, int32_t length) {
    return var_symcell(var_lookup(name), type, length);
  }
};

TEST_F(TypeAndNull, FieldsByNameAliasAndPrecedence) {
  struct Case {
    const char* text;
    const char* type;
  } cases[] = {
      {"name", "C"},        {"notes", "M"},          {"price", "N"},       {"cust->name", "C"},
      {"cust.notes", "M"},  {" CUST -> PRICE ", "N"}, {"gone", "U"},        {"nosuch", "U"},
      {"cust->nosuch", "U"}, {"M->name", "U"},        {"m.notes", "U"},
  };
  // No variable NAME exists yet, so "M->name" gives "U" although the field is there. Both a dot
  // and an arrow separate the alias, and blanks around the parts are ignored.
  for (const Case& c : cases) {
    EXPECT_EQ(Type(c.text), c.type) << c.text;
    EXPECT_EQ(VType(c.text), c.type) << c.text;
  }
  // A memory variable of the same name: the field first unless SET PRECEDENCE
  // puts variables first; "M->" always names the variable.
  Variable("NAME", kTagDouble, 8)->number = 1;
  EXPECT_EQ(Type("name"), "C");
  EXPECT_EQ(Type("M->name"), "N");
  EXPECT_EQ(Type("cust->name"), "C");
  memvarsFirst = true;
  EXPECT_EQ(Type("name"), "N");
  EXPECT_EQ(VType("name"), "N");
  EXPECT_EQ(Type("cust->name"), "C");
  // The field as a reference argument.
  EXPECT_EQ(Fixed(fn_type, {v_.reference(kTagField, var_lookup("NOTES"), kCustArea)}).text, "M");
  EXPECT_EQ(Fixed(fn_type_, {v_.reference(kTagField, var_lookup("NOTES"), kCustArea)}).text, "M");
}

TEST_F(TypeAndNull, TypeLettersOfValuesAndVariables) {
  EXPECT_EQ(Fixed(fn_type, {v_.date("20240101")}).text, "D");
  EXPECT_EQ(Fixed(fn_type, {v_.datetime(1, 1)}).text, "T");
  EXPECT_EQ(Fixed(fn_type, {v_.word(5)}).text, "N");
  EXPECT_EQ(Fixed(fn_type, {v_.null()}).text, "U");
  EXPECT_EQ(Fixed(fn_type, {v_.nil()}).text, "U");
  EXPECT_EQ(Fixed(fn_type_, {v_.null()}).text, "U");
  EXPECT_EQ(Fixed(fn_type_, {v_.nil()}).text, "U");
  std::memcpy(Variable("D", kTagDate, 8)->date, "20240101", 8);
  EXPECT_EQ(Type("d"), "D");
  EXPECT_EQ(VType("d"), "D");
  EXPECT_EQ(Fixed(fn_type_, {v_.reference(kTagVariable, var_lookup("D"))}).text, "D");
  EXPECT_EQ(Fixed(fn_type, {v_.reference(kTagVariable, var_lookup("UNSET"))}).text, "U");
  // Making a number first and a NULL second shows that "U" wins over the type the variable had.
  Variable("N", kTagDouble, 8);
  Variable("N", kTagNull, kNullLength);
  EXPECT_EQ(Type("n"), "U");
  // VTYPE takes names only; TYPE refuses what is no text.
  EXPECT_EQ(VType("1+2"), "U");
  EXPECT_EQ(VType("123"), "U");
  EXPECT_EQ(Error([&] { Fixed(fn_type_, {v_.number(5)}); }), "ERROR R0004:");
}

TEST_F(TypeAndNull, UnnullGivesTheEmptyValueOfTheType) {
  // No variable GONE is set here, so a variable reference falls through to the field of that name.
  uint32_t gone = var_lookup("GONE");
  Result r = Fixed(fn_unnull, {v_.reference(kTagVariable, gone)});
  EXPECT_EQ(r.kind, kItemText);
  EXPECT_EQ(r.text, "");
  r = Fixed(fn_unnull, {v_.reference(kTagField, var_lookup("COUNT"), kCustArea)});
  EXPECT_EQ(r.kind, kItemNumber);
  EXPECT_EQ(r.number, 0);
  r = Fixed(fn_unnull, {v_.reference(kTagVariable, var_lookup("WHEN"))});
  EXPECT_EQ(r.kind, kItemDate);
  EXPECT_EQ(r.text, "00000000");
  r = Fixed(fn_unnull, {v_.reference(kTagVariable, var_lookup("PAID"))});
  EXPECT_EQ(r.kind, kItemLogical);
  EXPECT_FALSE(r.logical);
  // A field that is not NULL, a value, the NULL constant, a name of nothing.
  EXPECT_EQ(Fixed(fn_unnull, {v_.reference(kTagVariable, var_lookup("NAME"))}).text, "Ann");
  EXPECT_EQ(Fixed(fn_unnull, {v_.number(5)}).number, 5);
  r = Fixed(fn_unnull, {v_.null()});
  EXPECT_EQ(r.kind, kItemLogical);
  EXPECT_FALSE(r.logical);
  // Gives a logical here, while ISNULL raises an error for the same name.
  r = Fixed(fn_unnull, {v_.reference(kTagVariable, var_lookup("NOSUCH"))});
  EXPECT_EQ(r.kind, kItemLogical);
  // NULL variables keep the type they had.
  Variable("T", kTagText, 3);
  Variable("T", kTagNull, kNullLength);
  r = Fixed(fn_unnull, {v_.reference(kTagVariable, var_lookup("T"))});
  EXPECT_EQ(r.kind, kItemText);
  Variable("X", kTagDouble, 8)->number = 7;
  EXPECT_EQ(Fixed(fn_unnull, {v_.reference(kTagVariable, var_lookup("X"))}).number, 7);
}

TEST_F(TypeAndNull, IsnullAndEmpty) {
  EXPECT_TRUE(Fixed(fn_isnull, {v_.null()}).logical);
  EXPECT_TRUE(Fixed(fn_isnull, {v_.reference(kTagVariable, var_lookup("GONE"))}).logical);
  EXPECT_FALSE(Fixed(fn_isnull, {v_.reference(kTagVariable, var_lookup("NAME"))}).logical);
  EXPECT_FALSE(Fixed(fn_isnull, {v_.number(0)}).logical);
  EXPECT_EQ(Error([&] { Fixed(fn_isnull, {v_.reference(kTagVariable, var_lookup("NOSUCH"))}); }), "ERROR R0007:");
  NextRun();

  // In the first case the length of 6 takes in the embedded zero byte, which counts as blank.
  // "20240001", with a month of 00, is empty; datetime(1, -1) is empty too, while datetime(0, 1)
  // is not.
  struct Case {
    const uint8_t* value;
    bool empty;
  } cases[] = {
      {v_.text(std::string("  \t\r\n\0", 6)), true}, {v_.text(" x "), false},
      {v_.number(0), true},          {v_.number(-0.0), true},     {v_.byte(0), true},
      {v_.word(1), false},           {v_.logical(false), true},   {v_.logical(true), false},
      {v_.date("        "), true},   {v_.date("00000000"), true}, {v_.date("20240001"), true},
      {v_.date("20240101"), false},  {v_.datetime(0, 0), true},   {v_.datetime(0, 1), false},
      {v_.datetime(1, -1), true},    {v_.nil(), true},            {v_.null(), true},
      {v_.reference(kTagVariable, var_lookup("GONE")), true},
      {v_.reference(kTagVariable, var_lookup("NAME")), false},
  };
  // The first byte of the value is printed to tell a failed case from the others.
  for (const Case& c : cases) EXPECT_EQ(Fixed(fn_empty, {c.value}).logical, c.empty) << int(c.value[0]);
  // The NULL check is back on after EMPTY.
  EXPECT_TRUE(prm_nullcheck());
}

}  // namespace
