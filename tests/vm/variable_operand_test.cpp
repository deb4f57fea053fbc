// Operand access: the typed getters, the type mask, the NULL check and fields reached through the data layer's hooks.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/vm/variables_support.h"
#include "vm/operand_access.h"
#include "vm/variable_text.h"

namespace {

using namespace vmtest;

// Feeds raw operand bytes to the prm_ getters and to prm_get, and compares what they deliver or
// the error line they raise. Small builders make the tagged items, and a wrapper for each getter
// turns its result into text, so that one table can mix values and errors. Variables hold their
// values in the store across the cases of a test, while prm_get leaves what it loaded in the
// shared value register for the checks that follow. The field tests install hooks that fill that
// same register.
class Operands : public VarTest {
 protected:
  // The hooks and the NULL check are settings that outlast a test. They are put back here because
  // this runs even when an ASSERT left the test early.
  void TearDown() override {
    field_set_hooks({});
    prm_setnullcheck(true);
    VarTest::TearDown();
  }
};

// The tag, then the eight bytes of the double, lowest first. Shifting the copied bits gives that
// order on any host: 1.0 has the bits 0x3FF0000000000000, so the item ends in F0 3F.
std::vector<uint8_t> dbl(double d) {
  std::vector<uint8_t> v(9, kTagDouble);
  uint64_t bits;
  std::memcpy(&bits, &d, 8);
  for (int i = 0; i < 8; ++i) v[1 + i] = uint8_t(bits >> (8 * i));
  return v;
}

// Looking up a name enters it in the store but gives it no value. The item for a name used nowhere
// else is therefore a valid reference to an undefined variable.
std::vector<uint8_t> variable(const char* name) {
  std::vector<uint8_t> r(5, kTagVariable);
  le_put32(r.data() + 1, var_lookup(name));
  return r;
}

// The temporary reference lives until the end of the full expression, so its pointer holds for the
// whole call.
void set_text(const char* name, const std::string& text) {
  var_putstr(text.data(), variable(name).data(), uint32_t(text.size()));
}

// What a getter delivers, as text, or the error line it raised.
using Getter = std::function<std::string(const uint8_t*)>;

// The result starts as 99, here and in the wrappers below, so a getter that leaves its output
// alone, as for NIL, can be told from one that stores 0.
std::string get_byte(const uint8_t* item) {
  uint8_t out = 99;
  prm_getbyte(item, &out);
  return std::to_string(out);
}
std::string get_word(const uint8_t* item) {
  uint16_t out = 99;
  prm_getword(item, &out);
  return std::to_string(out);
}
std::string get_long(const uint8_t* item) {
  int32_t out = 99;
  prm_getlong(item, &out);
  return std::to_string(out);
}
std::string get_num(const uint8_t* item) {
  double out = 99;
  prm_getnum(item, &out);
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", out);
  return text;
}
std::string get_log(const uint8_t* item) {
  uint8_t out = 99;
  prm_getlog(item, &out);
  return std::to_string(out);
}
// The string is built from the delivered length, not up to a terminator. The quotes make an empty
// text visible.
std::string get_str(const uint8_t* item) {
  uint32_t length = 99;
  const char* chars = prm_getstr(item, &length);
  return "'" + std::string(chars, length) + "'";
}
std::string get_date(const uint8_t* item) {
  uint32_t length = 99;
  const char* chars = prm_getdate(item, &length);
  return std::string(chars, length) + "/" + std::to_string(length);
}

TEST_F(Operands, TypedGettersConvertOrRefuse) {
  set_text("T", "held text");
  var_symcell(var_lookup("D"), kTagDouble, 8)->number = 300.7;
  std::vector<uint8_t> undefined = variable("U");
  struct Case {
    std::vector<uint8_t> item;
    Getter get;
    std::string want;
  } cases[] = {
      {dbl(300.7), get_byte, "44"},
      {{kTagWord, 0x34, 0x12}, get_byte, "52"},
      {{kTagByte, 200}, get_word, "200"},
      {dbl(70000.9), get_word, "4464"},
      {dbl(-2.9), get_long, "-2"},
      {{kTagWord, 0xFF, 0xFF}, get_long, "65535"},
      {{kTagWord, 0xFF, 0xFF}, get_num, "65535.0"},
      {{kTagByte, 255}, get_num, "255.0"},
      {variable("D"), get_byte, "44"},
      {{kTagNil}, get_byte, "99"},
      {{kTagNil}, get_num, "99.0"},
      {{kTagNil}, get_str, "''"},
      {{kTagNil}, get_date, "/0"},
      {{kTagNil}, get_log, "99"},
      {{kTagLogical, 1}, get_log, "1"},
      {{kTagCounted, 3, 'a', 'b', 'c'}, get_str, "'abc'"},
      {{kTagText, 'x', 'y', 0}, get_str, "'xy'"},
      {variable("T"), get_str, "'held text'"},
      {{kTagDate, '2', '0', '2', '4', '0', '2', '2', '9'}, get_date, "20240229/8"},
      {{kTagByte, 5}, get_str, "ERROR R0004: invalid parameter type: 5"},
      {{kTagNull}, get_str, "ERROR R0004: invalid parameter type: .NULL."},
      {{kTagCounted, 1, 'a'}, get_num, "ERROR R0004: invalid parameter type: a"},
      {variable("T"), get_date, "ERROR R0004: invalid parameter type: T"},
      {undefined, get_str, "ERROR R0007: variable not defined: U"},
      {{kTagVariable, 0, 0, 0, 0}, get_num, "ERROR R0007: variable not defined"},
  };
  for (const Case& c : cases) {
    // A case that raised an error ended its run, so each case starts a new one. T and D keep their
    // values across it.
    NextRun();
    std::string got;
    if (!Completes([&] { got = c.get(c.item.data()); })) got = error_line();
    EXPECT_EQ(got, c.want) << "tag " << int(c.item[0]) << " -> " << c.want;
  }
}

TEST_F(Operands, GettersReadStackItems) {
  StackItem* n = rpn_newitem();
  n->kind = kItemNumber;
  n->number = {kFormDouble, 0, 1234.5};
  EXPECT_EQ(get_word(reinterpret_cast<uint8_t*>(n)), "1234");
  StackItem* t = rpn_newitem();
  t->kind = kItemText;
  t->text = {0, 2, -1, 0, const_cast<char*>("hi")};
  EXPECT_EQ(get_str(reinterpret_cast<uint8_t*>(t)), "'hi'");
  StackItem* r = rpn_newitem();
  set_text("T", "via reference");
  std::vector<uint8_t> tref = variable("T");
  r->kind = kItemReference;
  // The item holds only a pointer to the reference bytes, so tref must outlive the read.
  r->ref = {tref.data(), kRefUnresolved, 0, nullptr};
  EXPECT_EQ(get_str(reinterpret_cast<uint8_t*>(r)), "'via reference'");
  StackItem* null = rpn_newitem();
  null->kind = kItemNull;
  EXPECT_EQ(Ends([&] { get_str(reinterpret_cast<uint8_t*>(null)); }),
            "ERROR R0004: invalid parameter type: .NULL.");
}

TEST_F(Operands, TheMaskTellsTheTypeAndTheValueStaysLoaded) {
  set_text("T", "text");
  std::vector<uint8_t> t = variable("T");
  EXPECT_EQ(prm_get(t.data(), kMaskText), 0);
  // A type outside the mask is reported by the result 1, not by an error, and the text stays
  // loaded for the checks below.
  EXPECT_EQ(prm_get(t.data(), kMaskDouble), 1);
  EXPECT_EQ(std::string(value_reg().data, size_t(value_reg().length)), "text");
  EXPECT_EQ(value_reg().currentCell, &var_symvalue(vi_u32(t.data()))->value);

  // Bit 1 wants a reference: a constant fails without being loaded.
  uint8_t five[] = {kTagByte, 5};
  EXPECT_EQ(prm_get(five, kMaskReference | kMaskAny), 1);
  EXPECT_EQ(value_reg().type, kTagText);
  EXPECT_EQ(prm_get(t.data(), kMaskReference | kMaskText), 0);

  uint32_t a = var_lookup("A");
  // The one subscript is the highest 0-based index, so 2 declares three elements.
  std::vector<uint8_t> decl = {kTagElement, 0, 0, 0, 0, 1, 2, 0, 0, 0};
  le_put32(decl.data() + 1, a);
  arr_declare(decl.data());
  EXPECT_EQ(prm_get(variable("A").data(), kMaskArray), 0);
  EXPECT_EQ(prm_get(variable("A").data(), kMaskAny & ~kMaskArray), 1);
  std::vector<std::vector<uint8_t>> everything = {
      {kTagByte, 1}, {kTagWord, 1, 0}, dbl(1), {kTagCounted, 0}, {kTagLogical, 0}, {kTagNil},
      {kTagDate, '0', '0', '0', '0', '0', '0', '0', '0'}};
  for (const auto& item : everything) EXPECT_EQ(prm_get(item.data(), kMaskAny), 0) << int(item[0]);
  // A code block has the bit above the mask of every type.
  uint8_t block[] = {kTagBlock, 0, 0, 0, 0};
  EXPECT_EQ(prm_get(block, kMaskAny), 1);
  EXPECT_EQ(prm_get(block, kMaskBlock), 0);
}

TEST_F(Operands, NullCheckAndNullTests) {
  uint8_t null[] = {kTagNull};
  EXPECT_EQ(Ends([&] { prm_get(null, kMaskAny); }), "ERROR R0004: invalid parameter type: .NULL.");
  NextRun();
  prm_setnullcheck(false);
  EXPECT_EQ(prm_get(null, kMaskNil), 0);
  EXPECT_STREQ(value_reg().data, ".NULL.");
  // The register points at the characters ".NULL." but gives length 0, so code that goes by the
  // length sees an empty text.
  EXPECT_EQ(value_reg().length, 0);
  prm_setnullcheck(true);

  std::vector<uint8_t> n = variable("N");
  // The length kNullLength is what marks a stored value as NULL.
  var_cell(n.data(), kTagNull, kNullLength);
  EXPECT_EQ(prm_get(n.data(), kMaskNil), 0);  // a NULL variable loads as type 10
  EXPECT_EQ(value_reg().type, kTagNull);
  set_text("T", "x");
  EXPECT_TRUE(prm_isnull(null));
  EXPECT_TRUE(prm_isnull(n.data()));
  EXPECT_FALSE(prm_isnull(variable("T").data()));
  uint8_t one[] = {kTagByte, 1};
  EXPECT_FALSE(prm_isnull(one));
  StackItem* s = rpn_newitem();
  s->kind = kItemNull;
  EXPECT_TRUE(prm_isnull(reinterpret_cast<uint8_t*>(s)));
  // An undefined variable is an error here, not an answer of false.
  EXPECT_EQ(Ends([&] { prm_isnull(variable("NOTHING").data()); }), "ERROR R0007: variable not defined: NOTHING");
}

// A work area with one text field NAME and one NULL field EMPTYF.
bool fieldsFirst = false;
std::vector<int> areasAsked;
// Stands in for the data layer's field loader: true means the value register now holds the field,
// false that it was left untouched. The area is logged before the name is matched, so refused
// names count as well. The text is static because the register keeps only its address.
bool load_field(const char* name, uint8_t area) {
  areasAsked.push_back(area);
  ValueRegister& r = value_reg();
  static char text[] = "from the field";
  if (std::strcmp(name, "NAME") == 0) {
    r.type = kTagText;
    r.data = text;
    r.length = int32_t(std::strlen(text));
    return true;
  }
  if (std::strcmp(name, "EMPTYF") == 0) {
    r.type = kTagText;
    r.data = text;
    r.length = kNullLength;
    return true;
  }
  return false;
}
// Asked during the reads, so a test can switch the precedence by setting fieldsFirst without
// installing the hooks again.
bool memvars_first() { return !fieldsFirst; }

TEST_F(Operands, PlainNamesFollowThePrecedenceBetweenFieldsAndVariables) {
  set_text("NAME", "from the variable");
  std::vector<uint8_t> name = variable("NAME");
  // Without the data layer there are no fields.
  EXPECT_EQ(get_str(name.data()), "'from the variable'");
  // The tag, the same name id that the variable uses, and the work area, here 3.
  std::vector<uint8_t> aliased = {kTagField, 0, 0, 0, 0, 3};
  le_put32(aliased.data() + 1, vi_u32(name.data()));
  // An aliased name does not fall back to the variable, although NAME has a value.
  EXPECT_EQ(Ends([&] { get_str(aliased.data()); }), "ERROR R0007: variable not defined: NAME");

  NextRun();
  field_set_hooks({load_field, memvars_first, nullptr, nullptr, nullptr});
  areasAsked.clear();
  fieldsFirst = true;
  EXPECT_EQ(get_str(name.data()), "'from the field'");
  fieldsFirst = false;
  EXPECT_EQ(get_str(name.data()), "'from the variable'");
  EXPECT_EQ(get_str(aliased.data()), "'from the field'");
  // Of the three reads, the first asked with area 255, since a plain name carries none. The second
  // found the variable without asking, and the third asked with the item's own area 3.
  EXPECT_EQ(areasAsked, (std::vector<int>{255, 3}));
  // "M->" never asks the data layer.
  std::vector<uint8_t> memvar = {kTagMemvar, 0, 0, 0, 0};
  le_put32(memvar.data() + 1, vi_u32(name.data()));
  fieldsFirst = true;
  EXPECT_EQ(get_str(memvar.data()), "'from the variable'");
  EXPECT_EQ(areasAsked.size(), 2u);
  // A field is no place to store into.
  EXPECT_EQ(Ends([&] { ref_resolve(aliased.data()); }), "ERROR R0013: ALIAS not allowed in assignments");
  NextRun();
  std::vector<uint8_t> empty = variable("EMPTYF");
  // fieldsFirst is still true, so the plain name reaches the field. Testing for NULL only answers,
  // while fetching the same field as text raises the error.
  EXPECT_TRUE(prm_isnull(empty.data()));
  EXPECT_EQ(Ends([&] { get_str(empty.data()); }), "ERROR R0004: invalid parameter type: .NULL.");
}

}  // namespace
