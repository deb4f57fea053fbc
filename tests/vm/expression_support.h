// Operands and observers for tests of the expression operators: values loaded by assembled code, and routines that record what an operator left.
#pragma once
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/vm/assemble.h"
#include "vm/interpreter.h"
#include "vm/value.h"
#include "vm/value_stack.h"

namespace vmtest {

// A value an operand is loaded as: a constant of the code object, or a
// text constant copied into a buffer of its own ("owned").
struct Operand {
  enum Kind { kInt, kDbl, kTxt, kOwned, kLog, kDate, kNil, kNull } kind;
  double number = 0;
  std::string text;
};

inline Operand Int(uint16_t n) { return {Operand::kInt, double(n), ""}; }
inline Operand Dbl(double x) { return {Operand::kDbl, x, ""}; }
inline Operand Txt(const std::string& s) { return {Operand::kTxt, 0, s}; }
inline Operand Own(const std::string& s) { return {Operand::kOwned, 0, s}; }
inline Operand Log(bool b) { return {Operand::kLog, b ? 1.0 : 0.0, ""}; }
inline Operand Dat(const std::string& ymd) { return {Operand::kDate, 0, ymd}; }
inline Operand Nil() { return {Operand::kNil, 0, ""}; }
inline Operand Null() { return {Operand::kNull, 0, ""}; }

// Makes the top text own its characters.
inline VmWord own_top(const VmWord*) {
  rpn_topown();
  return 0;
}

inline void load(Assembler& a, const Operand& o) {
  using Op = VmOpcode;
  switch (o.kind) {
    case Operand::kInt: a.imm(Op::LDI_KXRPN, uint32_t(o.number)); break;
    case Operand::kDbl: a.constant(Op::LDF_KXRPN, kTagDouble, &o.number, 8); break;
    case Operand::kTxt: a.text(Op::LDCX_KXRPN, o.text); break;
    case Operand::kOwned:
      register_routine("OWN", own_top);
      a.text(Op::LDCX_KXRPN, o.text);
      a.call("OWN");
      break;
    case Operand::kLog: a.u8(Op::LDL_KXRPN, o.number != 0); break;
    case Operand::kDate: a.constant(Op::LDD_KXRPN, kTagDate, o.text.data(), 8); break;
    case Operand::kNil: a.imm(Op::LDN_KXRPN, 0); break;
    case Operand::kNull: a.imm(Op::LDNL_KXRPN, 0); break;
  }
}

// The object of the instructions that `body` puts, ended by RET.
template <typename Body>
uint8_t* code(Body body) {
  Assembler a;
  body(a);
  a.op(VmOpcode::RET);
  return link(a);
}

inline std::string number_text(double x) {
  if (std::isnan(x)) return "nan";
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", x);
  return text;
}

// "int 30000", "dbl 3.5", "chr 'ab '", "log .T.", "dat 20000101", "ref", ...
inline std::string describe(const StackItem* item) {
  switch (item->kind) {
    case kItemNumber:
      if (item->number.form == kFormInteger) return "int " + std::to_string(item->number.integer);
      return "dbl " + number_text(item->number.real);
    case kItemText: return "chr '" + std::string(item->text.chars, item->text.length) + "'";
    case kItemLogical: return item->logical ? "log .T." : "log .F.";
    case kItemDate: return "dat " + std::string(item->date, 8);
    case kItemReference: return "ref";
    case kItemNil: return "nil";
    case kItemNull: return "null";
    default: return "kind " + std::to_string(item->kind);
  }
}

// What SEE found on top of the stack, which it then popped.
inline std::vector<std::string>& seen() {
  static std::vector<std::string> values;
  return values;
}
inline VmWord see_top(const VmWord*) {
  seen().push_back(describe(rpn_top()));
  rpn_pop();
  return 0;
}

inline std::string condition_name(uint8_t c) {
  return c == kCondLess ? "less" : c == kCondEqual ? "equal" : c == 0 ? "greater" : "mixed";
}

}  // namespace vmtest
