// Work-area aliases and their fields: alias->field and alias.field, with the
// alias a name, a work-area number, a value in parentheses or a macro.
#include <string>

#include "compiler/core/emit.h"
#include "compiler/core/expr_parse.h"

namespace {

constexpr uint8_t kFieldRef = 11;
constexpr uint8_t kMemvarRef = 13;

bool names_memvars(const std::string& alias) { return alias == "M" || alias == "MEMVAR"; }

// alias->(expression): the expression runs with the alias's work area
// selected; its value is the result.
int parse_selected(ExprCompiler& ec) {
  if (cg_pshtmpsel() != 0) return kExprTooLarge;
  char type = 'A';
  int r = parse_group(ec, &type);
  if (r != kExprOk) return r;
  if (cg_poptmpsel() != 0) return kExprTooLarge;
  expr_next(ec);
  return kExprOk;
}

}  // namespace

int parse_alias_field(ExprCompiler& ec, AliasKind kind, const std::string& alias) {
  bool memvar = kind == AliasKind::kName && names_memvars(alias);
  bool pushed = kind == AliasKind::kValue;
  if (kind == AliasKind::kName && !memvar) {
    int r = load_text(alias.data(), alias.size(), false);
    if (r != kExprOk) return r;
    pushed = true;
  }
  next_without_keywords(ec);
  uint8_t ref = memvar ? kMemvarRef : kFieldRef;
  int r;
  if (cur_is(ec, '(')) {
    // M-> names no work area to select.
    return pushed ? parse_selected(ec) : kExprInvalidAlias;
  } else if (cur_is(ec, '&')) {
    r = parse_macro(ec, false, ref, false);
  } else if (cur_is(ec, kTokName)) {
    if (!cur_is_name(ec)) return kExprInvalidAlias;
    std::string field = cur_text(ec);
    expr_next(ec);
    if (cur_is(ec, '&')) {
      r = load_text(field.data(), field.size(), false);
      if (r == kExprOk) r = parse_macro(ec, false, ref, true);
    } else {
      r = emitted(cg_load(ref, field.data(), uint32_t(field.size())));
    }
  } else {
    return kExprSyntax;
  }
  if (r != kExprOk) return r;
  // A pushed alias binds the field reference to its work area.
  return pushed ? emitted(cg_stfield()) : kExprOk;
}
