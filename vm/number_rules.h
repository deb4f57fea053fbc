// The number rules of the operators: when a result keeps the integer form, how numbers compare and step.
//
// A number is an unsigned 16-bit integer or a double. The operators keep the
// integer form only where their rule says so and otherwise compute in
// doubles, which may then be infinite or not a number. These rules are the
// one copy that the evaluator's operations and their fast paths in the
// interpreter share.
#pragma once
#include <cmath>
#include <cstdint>

#include "base/float_maths.h"
#include "vm/value.h"

enum class ArithOp : uint8_t { kAdd, kSub, kMul, kDiv, kExp, kRem, kUnv };

// Inlined wherever they are used, the interpreter's one large function too.
#define NUMBER_RULE [[gnu::always_inline]] inline

// Integers add as integers while the sum stays below this.
inline constexpr uint32_t kIntegerSumLimit = 32768;
inline constexpr uint32_t kIntegerMax = 65535;

NUMBER_RULE ItemNumber num_integer(uint32_t value) { return {kFormInteger, uint16_t(value), 0}; }
NUMBER_RULE ItemNumber num_double(double value) { return {kFormDouble, 0, value}; }
NUMBER_RULE bool num_is_integer(const ItemNumber& n) { return n.form == kFormInteger; }
// The value as a double; the integer form is unsigned.
NUMBER_RULE double num_value(const ItemNumber& n) { return n.form == kFormInteger ? double(n.integer) : n.real; }

// x % y, truncated: the remainder has the sign of x (a zero one too). Whole
// numbers below 2^53 divide as integers, which gives the same bits.
NUMBER_RULE double num_remainder(double x, double y) {
  constexpr double kExact = 9007199254740992.0;  // 2^53
  if (x > -kExact && x < kExact && y > -kExact && y < kExact) {
    int64_t a = int64_t(x), b = int64_t(y);
    if (b != 0 && double(a) == x && double(b) == y) {
      int64_t q = a % b;
      return q != 0 ? double(q) : std::copysign(0.0, x);
    }
  }
  return os::truncated_remainder(x, y);
}

// + - * / ^ % of two numbers ("|" is no number operator: the left number).
NUMBER_RULE ItemNumber num_apply(ArithOp op, const ItemNumber& l, const ItemNumber& r) {
  bool integers = num_is_integer(l) && num_is_integer(r);
  uint32_t a = l.integer, b = r.integer;
  switch (op) {
    case ArithOp::kAdd:
      if (integers && a + b < kIntegerSumLimit) return num_integer(a + b);
      return num_double(num_value(l) + num_value(r));
    case ArithOp::kSub:
      if (integers && a > b) return num_integer(a - b);
      return num_double(num_value(l) - num_value(r));
    case ArithOp::kMul:
      if (integers && a * b <= kIntegerMax) return num_integer(a * b);
      return num_double(num_value(l) * num_value(r));
    case ArithOp::kDiv:
      if (integers && b != 0 && a % b == 0) return num_integer(a / b);
      return num_double(num_value(l) / num_value(r));
    case ArithOp::kExp: return num_double(os::power(num_value(l), num_value(r)));
    case ArithOp::kRem: return num_double(num_remainder(num_value(l), num_value(r)));
    case ArithOp::kUnv: break;
  }
  return l;
}

// -1, 0 or 1: integers as unsigned 16-bit values, else as doubles. A
// not-a-number is neither less nor equal: 1.
NUMBER_RULE int num_order(const ItemNumber& l, const ItemNumber& r) {
  if (num_is_integer(l) && num_is_integer(r)) return l.integer < r.integer ? -1 : l.integer == r.integer ? 0 : 1;
  double a = num_value(l), b = num_value(r);
  return a < b ? -1 : a == b ? 0 : 1;
}

// ++ and -- of a stored number by its stored type (1 byte, 2 16-bit, 3
// double): a byte of 254 or 255 steps up into a 16-bit number, a 16-bit one
// of 65534 or 65535 into a double, and 0 steps down into the double -1.
struct StoredNumber {
  uint8_t type;
  uint16_t integer;  // types 1 and 2
  double real;       // type 3
};
NUMBER_RULE void num_step(StoredNumber& v, bool up) {
  if (v.type == kTagDouble) {
    v.real += up ? 1.0 : -1.0;
    return;
  }
  uint32_t n = v.integer;
  uint32_t top = v.type == kTagByte ? 255 : 65535;
  if (!up && n == 0) {
    v = {kTagDouble, 0, -1.0};
  } else if (up && n + 1 >= top) {
    v = v.type == kTagByte ? StoredNumber{kTagWord, uint16_t(n + 1), 0} : StoredNumber{kTagDouble, 0, double(n + 1)};
  } else {
    v.integer = uint16_t(up ? n + 1 : n - 1);
  }
}
