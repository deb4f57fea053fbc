// The primaries of the expression compiler: number, text and logical
// literals, signs, parentheses, braces, names as variables with their
// increments and compound assignments, macros, and the tokens that cannot
// start an operand.
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#include "compiler/core/build_area.h"
#include "compiler/core/emit.h"
#include "compiler/core/expr_parse.h"
#include "compiler/core/le_bytes.h"

namespace {

constexpr size_t kShortText = 250;  // longest text kept with a length byte

// Compound assignments by the token's subclass: the operator character and
// the type the variable must have (0: none checked).
struct CompoundRow {
  uint8_t sub;
  char op;
  char type;
};

constexpr CompoundRow kCompounds[] = {
    {246, '+', 0},   {247, '-', 0},   {248, '*', 'N'}, {249, '/', 'N'},
    {250, '%', 'N'}, {251, '^', 'N'}, {252, '=', 0},   {253, '|', 'C'},
};

// Integers from 0 to 65535 load as immediates; every other number is a
// double constant.
int load_number(double value) {
  if (value >= 0 && value <= 65535 && value == std::floor(value)) {
    uint8_t bytes[2];
    le_put16(bytes, uint16_t(value));
    return cg_load(2, bytes, 2);
  }
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  uint8_t bytes[8];
  le_put32(bytes, uint32_t(bits));
  le_put32(bytes + 4, uint32_t(bits >> 32));
  return cg_load(3, bytes, 8);
}

// A number literal, negated when an odd number of "-" came before it. A
// number followed by -> or "." is a work-area number used as an alias.
int parse_number(ExprCompiler& ec, char* type, bool negate) {
  double value = 0;
  if (!number_value(cur_text(ec), &value)) return kExprSyntax;
  if (negate) value = -value;
  if (load_number(value) != 0) return kExprTooLarge;
  expr_next(ec);
  if (cur_is_alias_arrow(ec)) return parse_alias_field(ec, AliasKind::kValue, std::string());
  return fit(type, 'N') ? kExprOk : kExprTypeMismatch;
}

// Signs before a primary; -2^2 is (-2)^2.
int parse_signs(ExprCompiler& ec, char* type) {
  bool minus = false;
  bool odd = false;
  while (cur_is(ec, kTokAdd)) {
    if (cur_sub(ec) == '-') {
      minus = true;
      odd = !odd;
    }
    expr_next(ec);
  }
  if (minus && !fit(type, 'N')) return kExprTypeMismatch;
  if (cur_is(ec, kTokNumber)) return parse_number(ec, type, odd);
  int r = parse_primary(ec, type);
  if (r != kExprOk || !odd) return r;
  return emitted(cg_arith('_'));
}

// "(" expression ")"; a value in parentheses followed by -> is a work-area
// designator.
int parse_parenthesised(ExprCompiler& ec, char* type) {
  char inner = 'A';
  int r = parse_group(ec, &inner);
  if (r != kExprOk) return r;
  expr_next(ec);
  if (cur_is_alias_arrow(ec)) {
    if (inner != 'A' && inner != 'C' && inner != 'N') return kExprInvalidAlias;
    return parse_alias_field(ec, AliasKind::kValue, std::string());
  }
  return fit(type, inner) ? kExprOk : kExprTypeMismatch;
}

// "{": a code block when "|" follows, else an array literal; "}" closes both.
int parse_braces(ExprCompiler& ec) {
  KeywordsOff keywords(ec);
  expr_next(ec);
  int r = cur_is(ec, '|') ? parse_code_block(ec) : parse_array_literal(ec);
  if (r != kExprOk) return r;
  if (!cur_is(ec, '}')) return kExprSyntax;
  keywords.release();
  expr_next(ec);
  return kExprOk;
}

// A plain name: an alias when -> or "." follows, the first part of a macro
// name when "&" follows, else the variable.
int parse_variable(ExprCompiler& ec, char* type) {
  std::string name = cur_text(ec);
  expr_next(ec);
  if (cur_is_alias_arrow(ec)) return parse_alias_field(ec, AliasKind::kName, name);
  int r;
  if (cur_is(ec, '&')) {
    if ((r = load_text(name.data(), name.size(), false)) != kExprOk) return r;
    r = parse_macro(ec, true, 12, true);
  } else {
    r = emitted(cg_loadname(12, name.c_str()));
  }
  if (r != kExprOk) return r;
  return parse_postfix(ec, type);
}

int parse_name(ExprCompiler& ec, char* type) {
  switch (cur_sub(ec)) {
    case kNameCall: return parse_call(ec, type, CallMode::kValue);
    case kNameIndex: {
      int r = parse_element(ec, stored_name(ec, cur_text(ec)));
      return r != kExprOk ? r : parse_postfix(ec, type);
    }
    case kNamePlain: return parse_variable(ec, type);
    default: return kExprSyntax;  // a keyword ends the expression without code
  }
}

int parse_macro_value(ExprCompiler& ec, char* type) {
  int r = parse_macro(ec, true, 12, false);
  if (r != kExprOk) return r;
  if (cur_is(ec, kTokAlias)) return parse_alias_field(ec, AliasKind::kValue, std::string());
  return parse_postfix(ec, type);
}

// ++ or -- before a name, an element or a macro: the value after the change.
int parse_pre_increment(ExprCompiler& ec, char* type) {
  char op = cur_sub(ec) == kSubIncrement ? '+' : '-';
  if (!fit(type, 'N')) return kExprTypeMismatch;
  expr_next(ec);
  int r = parse_reference(ec);
  if (r != kExprOk) return r;
  return emitted(cg_preinc(op, 'L'));
}

int primary(ExprCompiler& ec, char* type) {
  switch (cur_cls(ec)) {
    case kTokNumber: return parse_number(ec, type, false);
    case kTokString:
    case kTokBlockText: {
      if (!fit(type, 'C')) return kExprTypeMismatch;
      int r = load_string(ec);
      if (r == kExprOk) expr_next(ec);
      return r;
    }
    case kTokLogical: {
      if (!fit(type, 'L')) return kExprTypeMismatch;
      uint8_t value = cur_sub(ec) == 'T' ? 1 : 0;
      if (cg_load(6, &value, 1) != 0) return kExprTooLarge;
      expr_next(ec);
      return kExprOk;
    }
    case kTokNull:
      if (cg_load(10, nullptr, 0) != 0) return kExprTooLarge;
      expr_next(ec);
      return kExprOk;
    case kTokAdd: return parse_signs(ec, type);
    case '(': return parse_parenthesised(ec, type);
    case '{': return parse_braces(ec);
    case kTokName: return parse_name(ec, type);
    case '&': return parse_macro_value(ec, type);
    case kTokIncDec: return parse_pre_increment(ec, type);
    case ')': return kExprParenInvalid;
    case ']': return kExprBracketInvalid;
    case '}': return kExprBraceInvalid;
    case kTokLineEnd:
    case kTokEnd: return kExprIncomplete;
    default: return kExprSyntax;
  }
}

}  // namespace

int parse_primary(ExprCompiler& ec, char* type) {
  if (ec.depth >= kExprMaxDepth) return kExprTooLarge;
  uint32_t start = pb_codepos();
  ++ec.depth;
  int r = primary(ec, type);
  --ec.depth;
  if (r == kExprOk && pb_codepos() == start) return kExprSyntax;  // an operand without code
  return r;
}

bool number_value(const char* text, double* value) {
  const char* end = text + std::strlen(text);
  std::from_chars_result got = std::from_chars(text, end, *value);
  if (got.ec == std::errc::result_out_of_range) {
    // Too large or too small for a double: the nearest the C library gives.
    *value = std::strtod(text, nullptr);
    return true;
  }
  return got.ec == std::errc() && got.ptr != text;
}

int load_text(const char* chars, size_t n, bool expand) {
  uint8_t kind = n <= kShortText ? 5 : 4;
  if (cg_load(kind, chars, uint32_t(n)) != 0) return kExprTooLarge;
  if (expand && cg_expndstrmc() != 0) return kExprTooLarge;
  return kExprOk;
}

int load_string(ExprCompiler& ec) {
  const char* text = cur_text(ec);
  size_t n = std::strlen(text);
  // The lexer keeps the delimiters: quotes, brackets, or the braces of {{ }}.
  const char* chars = n >= 2 ? text + 1 : text + n;
  size_t length = n >= 2 ? n - 2 : 0;
  bool expand = cur_is(ec, kTokString) && std::memchr(chars, '&', length) != nullptr;
  return load_text(chars, length, expand);
}

int parse_group(ExprCompiler& ec, char* type) {
  KeywordsOff keywords(ec);
  expr_next(ec);
  int r = parse_top(ec, type);
  if (r != kExprOk) return r;
  return cur_is(ec, ')') ? kExprOk : kExprMissingParen;
}

int parse_reference(ExprCompiler& ec) {
  if (cur_is(ec, '&')) return parse_macro(ec, false, 12, false);
  if (!cur_is_name(ec)) return kExprSyntax;
  if (cur_sub(ec) == kNameIndex) return parse_element(ec, stored_name(ec, cur_text(ec)));
  std::string name = cur_text(ec);
  expr_next(ec);
  return emitted(cg_loadname(12, name.c_str()));
}

int parse_postfix(ExprCompiler& ec, char* type) {
  if (cur_is(ec, kTokIncDec)) {
    if (!fit(type, 'N')) return kExprTypeMismatch;
    char op = cur_sub(ec) == kSubIncrement ? '+' : '-';
    if (cg_postinc(op, 'L') != 0) return kExprTooLarge;
    expr_next(ec);
    return kExprOk;
  }
  if (!cur_is(ec, kTokCompound)) return kExprOk;
  const CompoundRow* row = nullptr;
  for (const CompoundRow& c : kCompounds)
    if (c.sub == cur_sub(ec)) row = &c;
  if (row == nullptr) return kExprSyntax;
  if (row->type != 0 && !fit(type, row->type)) return kExprTypeMismatch;
  expr_next(ec);
  // The value is compiled with the variable's type letter and assigned in
  // place; the assigned value stays on the value stack.
  int r = parse_typed(ec, type);
  if (r != kExprOk) return r;
  return emitted(cg_cpassign(row->op));
}

int parse_macro(ExprCompiler& ec, bool as_value, uint8_t kind, bool continues) {
  if (ec.macro == nullptr) return kExprSyntax;
  return ec.macro(ec, as_value, kind, continues);
}

std::string stored_name(const ExprCompiler& ec, const std::string& name) {
  if (ec.iface->local_name != nullptr) {
    const char* local = ec.iface->local_name(name.c_str());
    if (local != nullptr) return local;
  }
  return name;
}
