// The macro-name compiler, in its statement form and its expression form.
#include "compiler/core/macro_names.h"

#include <string>

#include "compiler/core/emit.h"
#include "compiler/core/expr_parse.h"

namespace {

// A name token after "&" or "." (a keyword's text is a name here too); not
// one before "(".
bool part_name(const ExprCompiler& ec) { return cur_is(ec, kTokName) && cur_sub(ec) != kNameCall; }

bool ok(int emitter_result) { return emitter_result == 0; }

// A variable part: its value (expression form), or its name expanded to the
// text it holds (statement form).
bool push_variable(ExprCompiler& ec, MacForm form, const std::string& name) {
  if (form == MacForm::kExpression) return ok(cg_loadname(12, name.c_str()));
  std::string stored = stored_name(ec, name);
  return ok(cg_load(4, stored.data(), uint32_t(stored.size()))) && ok(cg_expndmc());
}

bool push_literal(const char* text) {
  std::string s(text);
  return ok(cg_load(4, s.data(), uint32_t(s.size()))) && ok(cg_arith('+'));
}

// Subscripts after the part that is the current token (a name before "["):
// the element of the array whose name the joined text gives.
int subscripts(ExprCompiler& ec, const MacRequest& rq, int* element_error) {
  if ((rq.mode & kMacElement) == 0) return kMacSyntax;
  int r = rq.form == MacForm::kStatement ? expr_element(ec, 'I') : parse_element(ec, "&");
  if (r != kExprOk) {
    if (element_error != nullptr) *element_error = r;
    return kMacSyntax;
  }
  if (rq.form == MacForm::kStatement && !ok(cg_stnam())) return kMacTooBig;
  return kMacDone;
}

int finish(const ExprCompiler& ec, const MacRequest& rq) {
  if ((rq.mode & kMacPlain) == 0) return kMacSyntax;
  bool arrow = cur_is(ec, kTokAlias);
  if (rq.bare || (arrow && (rq.mode & kMacField) != 0)) return kMacDone;
  if (!ok(cg_load(rq.kind, "&", 1))) return kMacTooBig;
  if (rq.form == MacForm::kStatement && !ok(cg_stnam())) return kMacTooBig;
  return kMacDone;
}

int mac_name_with(ExprCompiler& ec, const MacRequest& rq, int* element_error) {
  bool continues = rq.continues;
  for (;;) {
    // The current token is the "&" of a variable part.
    expr_next(ec);
    if (!part_name(ec)) {
      expr_unget(ec);
      return kMacSyntax;
    }
    std::string name = cur_text(ec);
    bool indexed = cur_sub(ec) == kNameIndex;
    if (!push_variable(ec, rq.form, name)) return kMacTooBig;
    if (continues && !ok(cg_arith('+'))) return kMacTooBig;
    continues = true;
    if (indexed) return subscripts(ec, rq, element_error);
    expr_next(ec);
    bool another = false;
    for (;;) {
      if (cur_is(ec, '&')) {
        another = true;
        break;
      }
      if (cur_is(ec, kTokNumber) && cur_text(ec)[0] == '.') {
        if (!push_literal(cur_text(ec) + 1)) return kMacTooBig;
        expr_next(ec);
        continue;
      }
      if (!cur_is(ec, '.')) break;
      // The "." ends the variable's name; a part may follow it.
      expr_next(ec);
      if (cur_is(ec, '&')) {
        another = true;
        break;
      }
      if (!part_name(ec)) break;
      if (!push_literal(cur_text(ec))) return kMacTooBig;
      if (cur_sub(ec) == kNameIndex) return subscripts(ec, rq, element_error);
      expr_next(ec);
    }
    if (!another) return finish(ec, rq);
  }
}

}  // namespace

int mac_name(ExprCompiler& ec, const MacRequest& request) { return mac_name_with(ec, request, nullptr); }

int mac_expr(ExprCompiler& ec, bool as_value, uint8_t kind, bool continues) {
  MacRequest rq;
  rq.form = MacForm::kExpression;
  rq.kind = as_value ? 12 : kind;
  rq.continues = continues;
  rq.mode = as_value ? (kMacPlain | kMacElement | kMacField) : (kMacPlain | kMacElement);
  int element_error = kExprOk;
  int r = mac_name_with(ec, rq, &element_error);
  if (r == kMacTooBig) return kExprTooLarge;
  if (r == kMacSyntax) return element_error != kExprOk ? element_error : kExprSyntax;
  if (cur_is(ec, kTokAlias) && (rq.mode & kMacField) != 0) return kExprOk;
  return cg_exec() == 0 ? kExprOk : kExprTooLarge;
}
