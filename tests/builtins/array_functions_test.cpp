// Array built-ins in-process: the field lists of AFIELDS and MFIELDS through the field-list query, AREDIM past the element limit, and ARRAYCONT of values a page cannot show.
#include <string>
#include <vector>

#include "builtin_call.h"
#include "builtins/array_functions.h"
#include "builtins/array_listings.h"
#include "vm/array_values.h"
#include "vm/reference_access.h"
#include "vm/variable_store.h"

namespace {

// The fake work areas: the current one holds a table of three fields; the
// area designated by the number 2 holds one of one field; no other is open.
const uint8_t* designated = nullptr;
int queries = 0;

// The designator is recorded before the area is chosen, so a test can tell afterwards whether a
// routine asked for the current area (null) or passed an area on. When it returns false, the
// listing in out is left untouched.
bool fake_list(const uint8_t* designator, FieldListing* out) {
  ++queries;
  designated = designator;
  if (designator == nullptr) {
    *out = {"CUST", {{"NAME", 'C', 20, 0}, {"PRICE", 'N', 10, 2}, {"BORN", 'D', 8, 0}}};
    return true;
  }
  // A designator is a tagged item, the tag byte first and the value after it: byte(2) matches
  // here, while byte(3) falls through to the answer for an area that is not open.
  if (designator[0] == kTagByte && designator[1] == 2) {
    *out = {"ORDERS", {{"QTY", 'N', 5, 0}}};
    return true;
  }
  return false;
}

class ArrayFunctions : public BuiltinCall {
 protected:
  void SetUp() override {
    BuiltinCall::SetUp();
    field_set_list(fake_list);
    queries = 0;
  }
  void TearDown() override {
    // The hook outlives the fixture object, so it is taken out here; otherwise the next test in
    // the process would still query the fake areas.
    field_set_list(nullptr);
    BuiltinCall::TearDown();
  }
  const uint8_t* Var(const std::string& name) { return v_.reference(kTagVariable, var_lookup(name.c_str())); }
  // An array variable of n elements, each .F..
  const uint8_t* Array(const std::string& name, uint32_t n) {
    uint32_t id = var_lookup(name.c_str());
    // The subscript declares the highest index, not the count: n = 3 passes 2 and gives elements 0
    // to 2. n must be at least 1, since n - 1 wraps around at zero.
    arr_declare(v_.element(id, {n - 1}));
    return v_.reference(kTagVariable, id);
  }
  // The elements of an array variable as text.
  std::string Show(const std::string& name) {
    VarCell* cell = var_symvalue(var_lookup(name.c_str()));
    if (cell == nullptr || cell->value.type != kTypeArray) return "none";
    ArrayDesc* a = cell->value.array;
    std::string s;
    for (uint32_t k = 0; k < a->count; ++k) {
      // The index runs flat over all dimensions, so a table of two rows by two shows its first row
      // and then its second.
      StoredValue* e = arr_at(a, k);
      if (k > 0) s += ",";
      if (e->type == kTagText)
        s += std::string(sv_data(e), size_t(e->length));
      else if (e->type == kTagDouble)
        s += std::to_string(int(e->number));
      else
        s += e->logical ? "T" : "F";
    }
    return s;
  }
};

TEST_F(ArrayFunctions, AfieldsRemakesVariablesAndFillsElementReferences) {
  uint32_t grid = var_lookup("GRID");
  arr_declare(v_.element(grid, {1, 1}));
  // NAMES and TYPES hold no array yet and come out with three elements. The lengths start at the
  // second row of GRID, where only 20 and 10 find room; the third field's 8 is dropped, yet the
  // result still counts three fields.
  Result r = Flags(fn_afields, {Var("NAMES"), Var("TYPES"), v_.element(grid, {1}), v_.nil()});
  EXPECT_EQ(r.number, 3);
  EXPECT_EQ(Show("NAMES"), "NAME,PRICE,BORN");
  EXPECT_EQ(Show("TYPES"), "C,N,D");
  // The element reference reaches two elements of the second row.
  EXPECT_EQ(Show("GRID"), "F,F,20,10");
  EXPECT_EQ(designated, nullptr);
}

TEST_F(ArrayFunctions, AfieldsUnderscoreCountsToTheShortestArray) {
  Array("NAMES", 2);
  Array("LENS", 5);
  // Three fields meet arrays of 2 and 5 elements, so 2 are filled and the rest of LENS keeps its
  // .F. values. The NIL and the variable without an array do not lower the count.
  Result r = Flags(fn_afields_, {Var("NAMES"), v_.nil(), Var("LENS"), Var("DECS")});
  EXPECT_EQ(r.number, 2);
  EXPECT_EQ(Show("NAMES"), "NAME,PRICE");
  EXPECT_EQ(Show("LENS"), "20,10,F,F,F");
  // A variable that holds no array is not made one.
  EXPECT_EQ(Show("DECS"), "none");
}

TEST_F(ArrayFunctions, TheAreaOfTheLastOfFiveArgumentsAndNoTable) {
  Result r = Flags(fn_afields, {Var("NAMES"), v_.nil(), v_.nil(), v_.nil(), v_.byte(2)});
  EXPECT_EQ(r.number, 1);
  EXPECT_EQ(Show("NAMES"), "QTY");
  ASSERT_NE(designated, nullptr);
  Array("KEEP", 1);
  // Area 3 is not open: the result is 0 and KEEP keeps its element, although a successful call
  // would have remade the variable.
  r = Flags(fn_afields, {Var("KEEP"), v_.nil(), v_.nil(), v_.nil(), v_.byte(3)});
  EXPECT_EQ(r.number, 0);
  EXPECT_EQ(Show("KEEP"), "F");
  field_set_list(nullptr);
  EXPECT_EQ(Flags(fn_afields, {Var("KEEP")}).number, 0);
  EXPECT_EQ(Flags(fn_mfields, {Var("M")}).number, 0);
  EXPECT_EQ(Show("M"), "none");
}

TEST_F(ArrayFunctions, MfieldsMakesRowsAndVariablesFirstPrefixesTheAlias) {
  set_precedence(set_settings(), false);
  Result r = Flags(fn_mfields, {Var("M")});
  EXPECT_EQ(r.number, 3);
  // Each field is a row of name, type, length and decimals, so three fields show as twelve values
  // in a row.
  EXPECT_EQ(Show("M"), "CUST->NAME,C,20,0,CUST->PRICE,N,10,2,CUST->BORN,D,8,0");
  set_precedence(set_settings(), true);
  r = Flags(fn_mfields, {Var("M"), v_.byte(2)});
  EXPECT_EQ(r.number, 1);
  EXPECT_EQ(Show("M"), "QTY,N,5,0");
}

TEST_F(ArrayFunctions, AredimPastTheElementLimitLeavesTheArray) {
  const uint8_t* a = Array("A", 3);
  // 17856 elements is the largest size accepted, as the last call shows; one more ends the run
  // before the array is changed.
  EXPECT_EQ(Error([&] { Flags(fn_aredim, {a, v_.number(17857)}); }), "ERROR R0017:");
  NextRun();
  EXPECT_EQ(Show("A"), "F,F,F");
  EXPECT_EQ(Error([&] { Flags(fn_aredim, {Var("B"), v_.number(17857)}); }), "ERROR R0017:");
  NextRun();
  EXPECT_EQ(Show("B"), "none");
  Flags(fn_aredim, {a, v_.number(17856)});
  EXPECT_EQ(var_symvalue(var_lookup("A"))->value.array->count, 17856u);
}

TEST_F(ArrayFunctions, ArraycontGivesDatetimesBinariesAndNull) {
  const uint8_t* a = Array("A", 3);
  StoredValue* e = arr_at(var_symvalue(var_lookup("A"))->value.array, 0);
  // The type and length are set first and the contents written after, into the storage that the
  // new type gives the element.
  sv_retype(e, kTagDateTime, 8, false);
  e->dtime[0] = 100;
  e->dtime[1] = 5;
  e = arr_at(var_symvalue(var_lookup("A"))->value.array, 1);
  sv_retype(e, kTagBinary, 2, false);
  std::memcpy(sv_data(e), "\1\2", 2);
  e = arr_at(var_symvalue(var_lookup("A"))->value.array, 2);
  sv_retype(e, kTagNull, kNullLength, false);
  (void)a;
  // The variable is named by text, in lower case though it was made as A. Positions count from 1,
  // so 1 to 3 reach the elements set at 0 to 2, and 4 is past the end.
  EXPECT_EQ(Flags(fn_arraycont, {v_.text("a"), v_.byte(1)}).kind, kItemDateTime);
  Result b = Flags(fn_arraycont, {v_.text("a"), v_.byte(2)});
  EXPECT_EQ(b.kind, kItemBinary);
  EXPECT_EQ(b.text, std::string("\1\2", 2));
  EXPECT_EQ(Flags(fn_arraycont, {v_.text("a"), v_.byte(3)}).kind, kItemNull);
  EXPECT_EQ(Error([&] { Flags(fn_arraycont, {v_.text("a"), v_.byte(4)}); }), "ERROR R0017:");
}

}  // namespace
