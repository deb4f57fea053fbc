// Code blocks in expressions: {|p1, p2, ...| expression}. The parameters
// make a prologue object, the body is an object of its own that starts with
// the prologue's code, and the finished body is placed inline.
#include <string>
#include <vector>

#include "compiler/core/build_area.h"
#include "compiler/core/emit.h"
#include "compiler/core/expr_parse.h"

namespace {

// The parameter names from the token after the opening "|" to the closing
// one; the current token is then the first of the body.
int parse_parameters(ExprCompiler& ec, std::vector<std::string>* names) {
  expr_next(ec);
  if (!cur_is(ec, '|')) {
    for (;;) {
      if (cur_ends(ec)) return kExprIncomplete;
      if (!cur_is(ec, kTokName) || cur_sub(ec) != kNamePlain) return kExprSyntax;
      names->push_back(cur_text(ec));
      expr_next(ec);
      if (cur_is(ec, '|')) break;
      if (!cur_is(ec, ',')) return cur_ends(ec) ? kExprIncomplete : kExprSyntax;
      expr_next(ec);
    }
  }
  expr_next(ec);
  return kExprOk;
}

// Each parameter's variable reference by reference, in source order so the
// first lies deepest, then their count and the call that binds them.
int emit_prologue(ExprCompiler& ec, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    if (cg_loadname(12, name.c_str()) != 0 || cg_tostka() != 0) return kExprTooLarge;
  }
  uint32_t count = uint32_t(names.size());
  if (cg_pushw(count) != 0) return kExprTooLarge;
  return call_routine(ec, "PRM_CODEB", count + 1);
}

// The prologue as a finished object in its own buffer, built in the swap
// call mode; the enclosing build is left as it was.
int build_prologue(ExprCompiler& ec, const std::vector<std::string>& names, uint8_t* buffer) {
  PbState area;
  pb_getstate(&area);
  CgState emitters;
  cg_getstate(&emitters);
  int r = kExprTooLarge;
  if (pb_carve(buffer, kExprBlockBuffer, false) == 0) {
    cg_resetpeep();
    cg_callmode(1);
    r = emit_prologue(ec, names);
    if (r == kExprOk) pb_finish();
  }
  pb_setstate(area);
  cg_setstate(emitters);
  return r;
}

int merge_prologue(ExprCompiler& ec, void* prologue) {
  (void)ec;
  return pb_merge(static_cast<const uint8_t*>(prologue)) != 0 ? kExprTooLarge : kExprOk;
}

}  // namespace

int parse_code_block(ExprCompiler& ec) {
  std::vector<std::string> names;
  int r = parse_parameters(ec, &names);
  if (r != kExprOk) return r;
  uint8_t prologue[kExprBlockBuffer];
  if (!names.empty() && (r = build_prologue(ec, names, prologue)) != kExprOk) return r;

  PbState enclosing;
  pb_getstate(&enclosing);
  uint8_t body[kExprBlockBuffer];
  ExprObjRequest rq;
  rq.type = 'A';
  rq.kind = enclosing.kind;
  rq.buffer = body;
  rq.size = kExprBlockBuffer;
  rq.add_return = true;
  rq.call_mode = 1;
  if (!names.empty()) {
    rq.before = merge_prologue;
    rq.before_data = prologue;
  }
  ExprObjResult result;
  if ((r = expr_compile_obj(ec, rq, &result)) != kExprOk) return r;
  return emitted(cg_codeblock(body));
}
