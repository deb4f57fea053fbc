// The precedence chain of the expression compiler, loosest first: "|",
// .AND., .OR. with .NOT. before its operands, one comparison, + and -, * / %
// and ^, and the entry by expected type letter.
//
// .AND. binds more loosely than .OR.: a .OR. b .AND. c is (a .OR. b) .AND. c.
#include <cstdint>

#include "compiler/core/build_area.h"
#include "compiler/core/emit.h"
#include "compiler/core/expr_parse.h"

namespace {

using LevelFn = int (*)(ExprCompiler& ec, char* type);

int parse_or(ExprCompiler& ec, char* type);
int parse_not(ExprCompiler& ec, char* type);

// How the operand types of a comparison are checked.
enum class CompareCheck : uint8_t {
  kContains,  // $: C or A on each side
  kEquality,  // equal types, or A on either side
  kOrder,     // equal types other than L, or A with anything but L
};

struct CompareRow {
  uint8_t op;            // the token's subclass
  const char* spelling;  // the operator as a report names it
  char condition;        // of the comparison's result
  CompareCheck check;
  int (*emit)();
};

constexpr CompareRow kComparisons[] = {
    {'$', "$", '=', CompareCheck::kContains, cg_cmpdol},
    {'=', "=", '=', CompareCheck::kEquality, cg_compare},
    {'#', "!=", '#', CompareCheck::kEquality, cg_compare},
    {'e', "==", '=', CompareCheck::kEquality, cg_cmpid},
    {'<', "<", '<', CompareCheck::kOrder, cg_compare},
    {'>', ">", '>', CompareCheck::kOrder, cg_compare},
    {'g', ">=", ';', CompareCheck::kOrder, cg_compare},
    {'l', "<=", ',', CompareCheck::kOrder, cg_compare},
};

const CompareRow* comparison(uint8_t op) {
  for (const CompareRow& row : kComparisons)
    if (row.op == op) return &row;
  return nullptr;
}

bool types_compare(CompareCheck check, char left, char right) {
  switch (check) {
    case CompareCheck::kContains:
      return (left == 'A' || left == 'C') && (right == 'A' || right == 'C');
    case CompareCheck::kEquality:
      return left == right || left == 'A' || right == 'A';
    case CompareCheck::kOrder:
      if (left == 'L' || right == 'L') return false;
      return left == right || left == 'A' || right == 'A';
  }
  return false;
}

// .AND. (jump when the left operand is false) and .OR. (jump when it is
// true): when the jump is taken the left operand stays as the result,
// otherwise it is popped and the right operand is the result.
int short_circuit(ExprCompiler& ec, char* type, char condition, LevelFn right) {
  if (!is_logical_or_any(*type)) return kExprLogicalType;
  *type = 'L';
  if (cg_cmptx() != 0) return kExprTooLarge;
  int32_t jump = cg_jcond(condition, 0);
  if (jump < 0 || cg_pop() != 0) return kExprTooLarge;
  expr_next(ec);
  char right_type = 'A';
  int r = right(ec, &right_type);
  if (r != kExprOk) return r;
  if (!is_logical_or_any(right_type)) return kExprLogicalType;
  if (pb_jumpop(uint32_t(jump), pb_codepos()) == kObjNone) return kExprTooLarge;
  cg_resetpeep();
  return kExprOk;
}

int parse_or(ExprCompiler& ec, char* type) {
  int r = parse_not(ec, type);
  while (r == kExprOk && cur_is(ec, kTokLogic) && cur_sub(ec) == '0')
    r = short_circuit(ec, type, '=', parse_not);
  return r;
}

int parse_compare(ExprCompiler& ec, char* type);

// .NOT. covers a whole comparison: .NOT. a = b is .NOT. (a = b).
int parse_not(ExprCompiler& ec, char* type) {
  if (!cur_is(ec, kTokNot)) return parse_compare(ec, type);
  if (!is_logical_or_any(*type)) return kExprLogicalType;
  *type = 'L';
  expr_next(ec);
  char operand = 'A';
  int r = parse_compare(ec, &operand);
  if (r != kExprOk) return r;
  if (!is_logical_or_any(operand)) return kExprLogicalType;
  return emitted(cg_arith('_'));
}

// One comparison at most, turned into a logical value.
int parse_compare(ExprCompiler& ec, char* type) {
  char expected = *type;
  int r = parse_additive(ec, type);
  if (r != kExprOk || !cur_is(ec, kTokCompare)) return r;
  const CompareRow* row = comparison(cur_sub(ec));
  if (row == nullptr) return kExprInvalidOperator;
  if (expected == 'C' || expected == 'N') return kExprCompareType;
  char left = *type;
  expr_next(ec);
  char right = 'A';
  if ((r = parse_additive(ec, &right)) != kExprOk) return r;
  if (!types_compare(row->check, left, right)) {
    set_token_text(ec, row->spelling);
    return kExprCompareType;
  }
  if (row->emit() != 0 || cg_cmpvalue(row->condition) != 0) return kExprTooLarge;
  *type = 'L';
  return cur_is(ec, kTokCompare) ? kExprInvalidOperator : kExprOk;
}

int parse_power(ExprCompiler& ec, char* type) {
  int r = parse_primary(ec, type);
  while (r == kExprOk && cur_is(ec, kTokMul) && cur_sub(ec) == '^') {
    if (!fit(type, 'N')) return kExprTypeMismatch;
    expr_next(ec);
    if ((r = parse_primary(ec, type)) != kExprOk) break;
    if (cg_arith('^') != 0) return kExprTooLarge;
  }
  return r;
}

int parse_multiplicative(ExprCompiler& ec, char* type) {
  int r = parse_power(ec, type);
  while (r == kExprOk && cur_is(ec, kTokMul) && cur_sub(ec) != '^') {
    if (!fit(type, 'N')) return kExprTypeMismatch;
    char op = char(cur_sub(ec));
    expr_next(ec);
    if ((r = parse_power(ec, type)) != kExprOk) break;
    if (cg_arith(op) != 0) return kExprTooLarge;
  }
  return r;
}

}  // namespace

int parse_top(ExprCompiler& ec, char* type) {
  int r = parse_and(ec, type);
  while (r == kExprOk && cur_is(ec, '|')) {
    expr_next(ec);
    char operand = 'A';
    if ((r = parse_and(ec, &operand)) != kExprOk) break;
    if (cg_arith('|') != 0) return kExprTooLarge;
    *type = 'C';
  }
  return r;
}

int parse_and(ExprCompiler& ec, char* type) {
  int r = parse_or(ec, type);
  while (r == kExprOk && cur_is(ec, kTokLogic) && cur_sub(ec) == '1')
    r = short_circuit(ec, type, '#', parse_or);
  return r;
}

// Both sides of + and - have one type: the right operand is compiled with the
// type the left one gave.
int parse_additive(ExprCompiler& ec, char* type) {
  int r = parse_multiplicative(ec, type);
  while (r == kExprOk && cur_is(ec, kTokAdd)) {
    if (*type != 'N' && *type != 'C' && *type != 'A') return kExprTypeMismatch;
    char op = char(cur_sub(ec));
    expr_next(ec);
    if ((r = parse_multiplicative(ec, type)) != kExprOk) break;
    if (cg_arith(op) != 0) return kExprTooLarge;
  }
  return r;
}

int parse_typed(ExprCompiler& ec, char* type) {
  switch (*type) {
    case 'A':
    case 'C': {
      char expected = *type;
      int r = parse_top(ec, type);
      if (r == kExprOk && expected == 'C' && *type != 'A' && *type != 'C') {
        report(ec, kExprOtherType);
        *type = 'C';
      }
      return r;
    }
    case 'L': {
      // A logical context starts below "|" and lets its first operand decide,
      // so that a comparison of numbers is a logical expression.
      char result = 'A';
      int r = parse_and(ec, &result);
      if (r == kExprOk && result != 'A' && result != 'L') report(ec, kExprOtherType);
      return r;
    }
    case 'N':
      // A numeric context never reads comparisons or logical operators:
      // they stay as the next token.
      return parse_additive(ec, type);
    default:
      return kExprBadTypeLetter;
  }
}
