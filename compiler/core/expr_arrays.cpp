// Array literals and array elements in expressions.
#include <cmath>
#include <cstdint>
#include <string>

#include "compiler/core/build_area.h"
#include "compiler/core/emit.h"
#include "compiler/core/expr_parse.h"
#include "compiler/core/lexer.h"

namespace {

// Constant subscripts run from 1 to 4999; they are kept as the value less 1.
constexpr double kMaxConstantSubscript = 4999;

// What stands where a separator of a subscript list belongs.
int subscript_error(const ExprCompiler& ec) {
  switch (cur_cls(ec)) {
    case kTokLineEnd: return kExprMissingBracket;
    case kTokEnd: return kExprIncomplete;
    case ')': return kExprParenInvalid;
    case '}': return kExprBraceInvalid;
    default: return kExprInvalidElement;
  }
}

// A number literal followed by "," or "]" is a constant subscript and writes
// no code; one followed by anything else starts the subscript's expression,
// so the look past it is taken back. *constant tells which; the result is
// error 9 when the look could not be taken back.
int constant_subscript(ExprCompiler& ec, bool* constant, uint32_t* kept) {
  ScannerIface& f = *ec.iface;
  *constant = false;
  if (f.save == nullptr || f.restore == nullptr) return kExprInvalidElement;
  double value = 0;
  number_value(cur_text(ec), &value);
  TokenState token;
  f.save(&token);
  bool pushed_back = ec.pushed_back;
  uint32_t captured = ec.captured;
  lex_mark();
  expr_next(ec);
  if (cur_is(ec, ',') || cur_is(ec, ']')) {
    *constant = true;
    *kept = uint32_t(value) - 1;
    return kExprOk;
  }
  if (ec.captured != 0) pb_srcadvance(-int32_t(ec.captured));
  if (!lex_rewind()) return kExprInvalidElement;
  f.restore(token);
  ec.pushed_back = pushed_back;
  ec.captured = captured;
  return kExprOk;
}

// Subscript i (from 1): a constant kept for the element reference, or an
// expression whose value `STNDX_KXRPN` writes into it at run time (0 kept).
int parse_subscript(ExprCompiler& ec, uint32_t i, uint32_t* kept) {
  if (cur_ends(ec)) return kExprMissingBracket;
  if (cur_is(ec, kTokNumber)) {
    double value = 0;
    if (!number_value(cur_text(ec), &value) || value < 1 || value > kMaxConstantSubscript ||
        value != std::floor(value)) {
      return kExprInvalidElement;
    }
    bool constant = false;
    int r = constant_subscript(ec, &constant, kept);
    if (r != kExprOk || constant) return r;
  }
  char type = 'N';
  int r = parse_typed(ec, &type);
  if (r != kExprOk) return r;
  *kept = 0;
  return emitted(cg_stndx(i));
}

}  // namespace

int parse_array_literal(ExprCompiler& ec) {
  int r = call_routine(ec, "CREAT_TMPARR", 0);
  if (r != kExprOk) return r;
  HandOverMark mark = handover_mark(ec);
  uint32_t n = 0;
  // Elements in source order: the first lies deepest on the argument stack.
  while (!cur_is(ec, '}')) {
    if (cur_ends(ec)) return kExprMissingBrace;
    char type = 'A';
    if ((r = parse_top(ec, &type)) != kExprOk) return r;
    if (cg_tostk(false, nullptr) != 0) return kExprTooLarge;
    ++n;
    if (cur_is(ec, ',')) {
      expr_next(ec);
    } else if (cur_ends(ec)) {
      return kExprMissingBrace;
    } else if (!cur_is(ec, '}')) {
      return kExprSyntax;
    }
  }
  if (cg_pushw(n) != 0) return kExprTooLarge;
  if ((r = call_routine(ec, "APPEND_TMPARR", n + 1)) != kExprOk) return r;
  // The array holds the elements now: their temporary items can go.
  if ((r = release_handovers(ec, mark)) != kExprOk) return r;
  return call_routine(ec, "TORPN_TMPARR", 0);
}

int parse_element(ExprCompiler& ec, const std::string& name) {
  uint32_t name_offset = pb_poolname(name);
  if (name_offset == kObjNone) return kExprTooLarge;
  int32_t slot = cg_ldvslot();
  if (slot < 0) return kExprTooLarge;
  // The element reference is inserted where the data area ends now, before
  // the constants of the subscripts.
  PbCounts at = pb_counts();
  lex_bracket_on();
  expr_next(ec);
  lex_bracket_off();
  if (!cur_is(ec, '[')) return kExprSyntax;
  if (expr_next(ec)) return kExprMissingBracket;
  if (cur_is(ec, ']')) return kExprBracketInvalid;

  ExprParseState& ps = ec.parse;
  int base = ps.subscript_count;
  for (uint32_t i = 1;; ++i) {
    if (ps.subscript_count >= kExprListSize) return kExprTooLarge;
    uint32_t kept = 0;
    int r = parse_subscript(ec, i, &kept);
    if (r != kExprOk) return r;
    ps.subscripts[ps.subscript_count++] = kept;
    if (cur_is(ec, ']')) break;
    if (!cur_is(ec, ',')) return subscript_error(ec);
    expr_next(ec);
    if (cur_is(ec, ']')) break;
  }
  uint32_t n = uint32_t(ps.subscript_count - base);
  int r = pb_elemref(name_offset, n, ps.subscripts + base, uint32_t(slot), at.data_length,
                     at.reloc_count, at.varref_count);
  ps.subscript_count = base;
  if (r != 0) return kExprTooLarge;
  expr_next(ec);
  return kExprOk;
}
