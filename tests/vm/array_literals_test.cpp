// Array literals from assembled code: own temporaries for nested and simultaneous literals, empty literals, reuse; resizing a dimension.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/vm/variables_support.h"
#include "vm/array_literals.h"

namespace {

using namespace vmtest;

class ArrayLiterals : public VarTest {};

// {e1, ..., en}: each element's code leaves one item, handed over in
// source order; the literal leaves its reference on the value stack.
void literal(Assembler& a, const std::vector<std::function<void(Assembler&)>>& elements) {
  a.call("CREAT_TMPARR");
  a.u8(Op::DROP, 0);
  for (const auto& e : elements) {
    e(a);
    a.op(Op::TOSTK_KXRPN);
  }
  a.imm(Op::PUSHW, uint32_t(elements.size()));
  a.call("APPEND_TMPARR");
  a.u8(Op::DROP, uint8_t(4 * (elements.size() + 1)));
  a.call("TORPN_TMPARR");
  a.u8(Op::DROP, 0);
}

std::function<void(Assembler&)> num(uint32_t n) {
  return [n](Assembler& a) { a.imm(Op::LDI_KXRPN, n); };
}
std::function<void(Assembler&)> text(const std::string& t) {
  return [t](Assembler& a) { a.text(Op::LDCX_KXRPN, t); };
}

// name := the literal, then the handed-over items are released.
void let_literal(Assembler& a, const std::string& name,
                 const std::vector<std::function<void(Assembler&)>>& elements, uint8_t handedOver) {
  ldv(a, name);
  literal(a, elements);
  a.op(Op::ASSGNR_KXRPN);
  if (handedOver > 0) a.u8(Op::POPSTK_KXRPN, handedOver);
}

TEST_F(ArrayLiterals, NestedLiteralsBuildInTemporariesOfTheirOwn) {
  ASSERT_TRUE(RunMain([](Assembler& a) {
    auto inner = [](Assembler& b) { literal(b, {num(2), text("a text of more than eight")}); };
    let_literal(a, "A", {num(1), inner, text("t")}, 1);
    // The outer literal of three values built in the first temporary.
    see(a, {"A", "__KVNTMPARR", "__KVNTMPARR1"});
  }));
  EXPECT_EQ(seen_values(), (std::vector<std::string>{"{1,{2,'a text of more than eight'},'t'}",
                                                     "{1,{2,'a text of more than eight'},'t'}",
                                                     "{2,'a text of more than eight'}"}));
}

TEST_F(ArrayLiterals, TwoLiteralArgumentsOfOneCallAreDifferentArrays) {
  ASSERT_TRUE(RunMain([](Assembler& a) {
    // SEE({1, 2}, {3, 4}): the last argument's code runs first.
    literal(a, {num(3), num(4)});
    a.op(Op::TOSTK_KXRPN);
    literal(a, {num(1), num(2)});
    a.op(Op::TOSTK_KXRPN);
    a.imm(Op::PUSHW, 2);
    a.call("SEE");
    a.u8(Op::DROP, 12);
    a.u8(Op::POPSTK_KXRPN, 2);
  }));
  EXPECT_EQ(seen_values(), (std::vector<std::string>{"{1,2}", "{3,4}"}));
}

TEST_F(ArrayLiterals, EmptyLiteralsHaveNoElementsAndFreeTemporariesAreTakenAgain) {
  ASSERT_TRUE(RunMain([](Assembler& a) {
    let_literal(a, "E", {}, 0);
    let_literal(a, "B", {num(5)}, 0);
    let_literal(a, "C", {num(6), num(7)}, 0);
    see(a, {"E", "B", "C"});
  }));
  EXPECT_EQ(seen_values(), (std::vector<std::string>{"{}", "{5}", "{6,7}"}));
  // Each literal was done with before the next began.
  EXPECT_EQ(var_find("__KVNTMPARR1"), -1);
}

TEST_F(ArrayLiterals, EndingALiteralThatWasNeverStartedIsRefused) {
  EXPECT_EQ(MainEnds([](Assembler& a) {
              a.call("TORPN_TMPARR");
              a.u8(Op::DROP, 0);
            }),
            "ERROR R0102: invalid array construction");
}

// Resizing keeps every element at its subscripts: a 2 x 3 array given three
// rows keeps its six values and gains three defaults; given two columns it
// loses the third; a count above the limit leaves it as it was.
TEST_F(ArrayLiterals, ResizingADimensionKeepsElementsInPlace) {
  std::vector<std::string> states;
  std::vector<int> results;
  probe_check() = [&] {
    StoredValue* v = &var_symvalue(uint32_t(var_find("G")))->value;
    results.push_back(arr_reshape(v, 0, 3));
    states.push_back(shown(v) + " " + std::to_string(v->length));
    results.push_back(arr_reshape(v, 1, 2));
    states.push_back(shown(v));
    results.push_back(arr_reshape(v, 0, 9000));
    results.push_back(arr_reshape(v, 1, 0));
    states.push_back(shown(v) + " " + std::to_string(v->array->dim[0].size) + "x" +
                     std::to_string(v->array->dim[1].size));
  };
  ASSERT_TRUE(RunMain([](Assembler& a) {
    element(a, Op::PUSHDA, "G", {1, 2});
    a.call("ALLOC_ARR");
    a.u8(Op::DROP, 4);
    for (uint32_t i = 0; i < 2; ++i)
      for (uint32_t j = 0; j < 3; ++j) let_element(a, "G", {i, j}, 10 * (i + 1) + j + 1);
    a.call("PROBE");
    a.u8(Op::DROP, 0);
  }));
  EXPECT_EQ(results, (std::vector<int>{0, 0, 1, 1}));
  EXPECT_EQ(states, (std::vector<std::string>{"{11,12,13,21,22,23,.F.,.F.,.F.} 9", "{11,12,21,22,.F.,.F.}",
                                              "{11,12,21,22,.F.,.F.} 3x2"}));
}

}  // namespace
