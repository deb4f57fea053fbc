// The array primitives: levels, element access, insertion and deletion of rows, row swaps, shapes and moves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/value_items.h"
#include "tests/vm/vm_fixture.h"
#include "vm/array_values.h"
#include "vm/value_register.h"
#include "vm/variable_store.h"

namespace {

// Runs the array primitives on variables holding the numbers 1, 2, 3 and so on, so that the
// elements' text afterwards shows where each value went. Numbered builds such an array and returns
// its variable id, Var or v_.element turns the id into a reference to the whole array or a part of
// it, and Show reads the result back in storage order. Row positions for insertion, deletion and
// swaps count from 1, while subscripts and the indexes of arr_get and arr_put count from 0.
class ArrayPrimitives : public vmtest::VmTest {
 protected:
  // An array variable of the sizes, element k holding the number k + 1.
  uint32_t Numbered(const std::string& name, const std::vector<uint32_t>& sizes) {
    uint32_t id = var_lookup(name.c_str());
    std::vector<uint32_t> highest;
    // The declaration takes highest subscripts, so sizes {3, 4} become {2, 3}. A size of 0 would
    // wrap around, so sizes must be at least 1.
    for (uint32_t s : sizes) highest.push_back(s - 1);
    arr_declare(v_.element(id, highest));
    ArrayDesc* a = var_symvalue(id)->value.array;
    for (uint32_t k = 0; k < a->count; ++k) {
      StoredValue* e = arr_at(a, k);
      sv_retype(e, kTagDouble, 8, false);
      e->number = k + 1;
    }
    return id;
  }
  // The elements as text: numbers, "F" for .F., "-" for NIL.
  std::string Show(uint32_t id) {
    // The descriptor is fetched anew on each call because arr_move can leave the variable with a
    // different element count.
    ArrayDesc* a = var_symvalue(id)->value.array;
    std::string s;
    for (uint32_t k = 0; k < a->count; ++k) {
      StoredValue* e = arr_at(a, k);
      if (k > 0) s += ",";
      if (e->type == kTagDouble)
        s += std::to_string(int(e->number));
      else if (e->type == kTagLogical)
        s += e->logical ? "T" : "F";
      else if (e->type == kTagText)
        s += std::string(sv_data(e), size_t(e->length));
      else
        s += "-";
    }
    return s;
  }
  const uint8_t* Var(uint32_t id) { return v_.reference(kTagVariable, id); }

  Values v_;
};

TEST_F(ArrayPrimitives, LevelsOfElementReferences) {
  uint32_t a = Numbered("A", {3, 4});
  ArrayLevel l;
  ASSERT_TRUE(arr_level(Var(a), &l));
  EXPECT_EQ(l.count, 12u);
  EXPECT_EQ(l.rows, 3u);
  EXPECT_EQ(l.rowSize, 4u);
  // One subscript selects row 1, which starts at flat element 1 * 4 = 4; its four elements now
  // count as rows of size 1.
  ASSERT_TRUE(arr_level(v_.element(a, {1}), &l));
  EXPECT_EQ(l.first, 4u);
  EXPECT_EQ(l.count, 4u);
  EXPECT_EQ(l.rows, 4u);
  EXPECT_EQ(l.rowSize, 1u);
  // A whole element is no level; a number is no array.
  EXPECT_FALSE(arr_level(v_.element(a, {1, 2}), &l));
  EXPECT_EQ(arr_len(v_.element(a, {2})), 4u);
  EXPECT_EQ(arr_dims(Var(a)), 2u);
  arr_get(Var(a), 6);
  EXPECT_EQ(value_reg().number, 7);
  EXPECT_EQ(Ends([&] { arr_get(Var(a), 12); }).substr(0, 12), "ERROR R0017:");
}

TEST_F(ArrayPrimitives, InsertAtTwoOfFiveMovesTheRestAndReleasesTheLast) {
  uint32_t a = Numbered("A", {5});
  // Elements 2 to 4 move up one place, the 5 drops off the end and the opened place holds .F.; the
  // array's size stays the same.
  EXPECT_EQ(arr_ins(Var(a), 2, 1), 0);
  EXPECT_EQ(Show(a), "1,F,2,3,4");
  EXPECT_EQ(arr_ins(Var(a), 6, 1), 1);
  EXPECT_EQ(Show(a), "1,F,2,3,4");
}

TEST_F(ArrayPrimitives, DeleteAtFiveOfFiveCutsTheCount) {
  uint32_t a = Numbered("A", {5});
  // Only one element exists from position 5 on, so one is cleared although three were asked for,
  // and the result is 1 instead of 0.
  EXPECT_EQ(arr_del(Var(a), 5, 3), 1);
  EXPECT_EQ(Show(a), "1,2,3,4,F");
  EXPECT_EQ(arr_del(Var(a), 1, 2), 0);
  EXPECT_EQ(Show(a), "3,4,F,F,F");
}

TEST_F(ArrayPrimitives, RowsOfATwoDimensionalArrayMoveWhole) {
  uint32_t a = Numbered("A", {3, 2});
  EXPECT_EQ(arr_del(Var(a), 1, 1), 0);
  EXPECT_EQ(Show(a), "3,4,5,6,F,F");
  // Within the first row, {3,4}, the insertion pushes out the 4; the other rows stay untouched.
  EXPECT_EQ(arr_ins(v_.element(a, {0}), 1, 1), 0);
  EXPECT_EQ(Show(a), "F,3,5,6,F,F");
}

TEST_F(ArrayPrimitives, ASetAsideRunPastItsFixedBufferTakesAHandle) {
  // 100 rows of one element set aside: 400 bytes of offsets.
  uint32_t a = Numbered("A", {300});
  // Values 101 to 200 move to indexes 200 to 299, and the old values 201 to 300 are lost.
  EXPECT_EQ(arr_ins(Var(a), 101, 100), 0);
  ArrayDesc* d = var_symvalue(a)->value.array;
  EXPECT_EQ(arr_at(d, 99)->number, 100);
  EXPECT_EQ(arr_at(d, 100)->type, kTagLogical);
  EXPECT_EQ(arr_at(d, 199)->type, kTagLogical);
  EXPECT_EQ(arr_at(d, 200)->number, 101);
  EXPECT_EQ(arr_at(d, 299)->number, 200);
  // Everything moves down by 150: index 200, holding 101, lands at 50, and indexes from 150 on
  // become .F.
  EXPECT_EQ(arr_del(Var(a), 1, 150), 0);
  EXPECT_EQ(arr_at(d, 0)->type, kTagLogical);
  EXPECT_EQ(arr_at(d, 50)->number, 101);
  EXPECT_EQ(arr_at(d, 150)->type, kTagLogical);
}

TEST_F(ArrayPrimitives, SwapsOfRowsAndTheirRange) {
  uint32_t a = Numbered("A", {3, 2});
  arr_swaprows(Var(a), 1, 3);
  EXPECT_EQ(Show(a), "5,6,3,4,1,2");
  arr_swaprows(v_.element(a, {1}), 1, 2);
  EXPECT_EQ(Show(a), "5,6,4,3,1,2");
  arr_swaprow(Var(a), 2, 1);
  EXPECT_EQ(Show(a), "4,3,5,6,1,2");
  EXPECT_EQ(Ends([&] { arr_swaprows(Var(a), 1, 4); }).substr(0, 12), "ERROR R0102:");
}

TEST_F(ArrayPrimitives, CreationShapeAndMove) {
  uint32_t b = var_lookup("B");
  uint32_t highest[3] = {1, 2, 3};
  arr_create(Var(b), 3, highest);
  // Byte 5 receives the number of dimensions and four bytes per size follow from byte 6; the
  // checks read only each size's low byte, enough for sizes below 256.
  uint8_t shape[6 + 4 * 10];
  EXPECT_EQ(arr_shape(Var(b), shape, 10), 0);
  EXPECT_EQ(shape[5], 3);
  EXPECT_EQ(shape[6], 2);
  EXPECT_EQ(shape[10], 3);
  EXPECT_EQ(shape[14], 4);
  EXPECT_EQ(arr_shape(Var(b), shape, 2), 1);
  arr_create1(Var(b), 4);
  EXPECT_EQ(arr_len(Var(b)), 5u);

  uint32_t a = Numbered("A", {2, 3});
  uint32_t c = var_lookup("C");
  // The row's values leave their source, which keeps its six elements but shows NIL in the last
  // three.
  arr_move(Var(c), v_.element(a, {1}));
  EXPECT_EQ(Show(c), "4,5,6");
  EXPECT_EQ(Show(a), "1,2,3,-,-,-");
  // Moving a variable's level into the variable itself keeps the values.
  arr_move(Var(a), v_.element(a, {0}));
  EXPECT_EQ(Show(a), "1,2,3");
}

TEST_F(ArrayPrimitives, PutStoresAValueRetypingTheElement) {
  uint32_t a = Numbered("A", {2, 2});
  arr_put(v_.element(a, {1}), 1, v_.text("a text longer than eight"));
  arr_put(Var(a), 0, v_.logical(true));
  EXPECT_EQ(Show(a), "T,2,3,a text longer than eight");
  // The value of an element of the same level, stored over another.
  arr_put(Var(a), 2, v_.element(a, {1, 1}));
  EXPECT_EQ(Show(a), "T,2,a text longer than eight,a text longer than eight");
  EXPECT_EQ(Ends([&] { arr_put(Var(a), 4, v_.logical(false)); }).substr(0, 12), "ERROR R0017:");
}

}  // namespace
