// The expression compiler's entry points: installing the interface, reading
// and capturing tokens, and compiling into the object being built or into an
// object of its own.
#include <algorithm>
#include <cstring>
#include <string>

#include "compiler/core/build_area.h"
#include "compiler/core/emit.h"
#include "compiler/core/expr.h"
#include "compiler/core/expr_parse.h"
#include "compiler/core/lexer.h"

namespace {

// Appends the current token's text to the source text, after a blank unless
// it is the first token of its object. A full source area is reported, and
// the compile goes on without the text.
void capture(ExprCompiler& ec) {
  const char* text = cur_text(ec);
  uint32_t n = uint32_t(std::strlen(text));
  uint32_t blank = ec.capture_first ? 0 : 1;
  ec.captured = 0;
  if (blank != 0 && pb_srctext(" ", 1) != 0) {
    report(ec, kExprTooLarge);
    return;
  }
  if (pb_srctext(text, n) != 0) {
    if (blank != 0) pb_srcadvance(-1);
    report(ec, kExprTooLarge);
    return;
  }
  ec.captured = blank + n;
  ec.capture_first = false;
}

// The enclosing build's state that an object of its own must leave as it was.
struct Enclosing {
  PbState area;
  CgState emitters;
  ExprParseState parse;
  uint8_t capture = 0;
  bool capture_first = true;
};

void save_enclosing(const ExprCompiler& ec, Enclosing* e) {
  pb_getstate(&e->area);
  cg_getstate(&e->emitters);
  e->parse = ec.parse;
  e->capture = ec.iface->capture;
  e->capture_first = ec.capture_first;
}

// The token after the object was read into the object's own source text, so
// the enclosing build holds none of it.
void restore_enclosing(ExprCompiler& ec, const Enclosing& e) {
  pb_setstate(e.area);
  cg_setstate(e.emitters);
  ec.parse = e.parse;
  ec.iface->capture = e.capture;
  ec.capture_first = e.capture_first;
  ec.captured = 0;
}

// Divides the buffer and starts an object of the kind; the parse of the
// object starts afresh (the token stream's pushed-back flag stays).
int begin_object(ExprCompiler& ec, uint8_t* buffer, uint32_t size, uint8_t kind,
                 uint8_t call_mode, bool keep_source) {
  if (buffer == nullptr || pb_carve(buffer, size, false) != 0) return kExprTooLarge;
  pb_setkind(kind);
  cg_resetpeep();
  cg_callmode(call_mode);
  ec.parse = ExprParseState{};
  ec.iface->capture = keep_source ? 1 : 0;
  ec.capture_first = true;
  ec.captured = 0;
  return kExprOk;
}

// The result handed over at the end of an object.
int hand_over_result(uint8_t push, uint8_t* immediate) {
  *immediate = 0;
  if (push == kExprPushNone) return kExprOk;
  if ((push & kExprPushPointer) != 0) return emitted(cg_tostkx());
  return emitted(cg_tostk((push & kExprPushImmediate) != 0, immediate));
}

int build_object(ExprCompiler& ec, const ExprObjRequest& rq, ExprObjResult* out) {
  int r = begin_object(ec, rq.buffer, rq.size, rq.kind, rq.call_mode, rq.keep_source);
  if (r != kExprOk) return r;
  if (rq.keep_source && !cur_ends(ec)) capture(ec);
  if (rq.before != nullptr && (r = rq.before(ec, rq.before_data)) != kExprOk) return r;
  char type = rq.type;
  if ((r = parse_typed(ec, &type)) != kExprOk) return r;
  // The token that ended the expression belongs to what follows it.
  if (!cur_ends(ec) && ec.captured != 0) pb_srcadvance(-int32_t(ec.captured));
  if (rq.keep_source && pb_srctext("", 1) != 0) return kExprTooLarge;
  if (rq.run_once) {
    const uint8_t zero = 0;
    uint32_t at = pb_data(&zero, 1);
    if (at == kObjNone) return kExprTooLarge;
    pb_setrunonce(at);
  }
  if ((r = hand_over_result(rq.push, &out->immediate)) != kExprOk) return r;
  if (rq.add_return && cg_return() != 0) return kExprTooLarge;
  out->size = pb_finish();
  return out->size != 0 ? kExprOk : kExprTooLarge;
}

}  // namespace

void set_token_text(ExprCompiler& ec, const std::string& text) {
  ScannerIface& f = *ec.iface;
  if (f.text == nullptr || f.text_size == 0) return;
  size_t n = std::min<size_t>(text.size(), f.text_size - 1);
  std::memcpy(f.text, text.data(), n);
  f.text[n] = 0;
}

void report(ExprCompiler& ec, int n) {
  if (ec.iface->error != nullptr) ec.iface->error(n);
}

void keywords_off(ExprCompiler& ec) {
  if (ec.keywords_off++ == 0) lex_keywords_off();
}

void keywords_on(ExprCompiler& ec) {
  if (ec.keywords_off > 0 && --ec.keywords_off == 0) lex_keywords_on();
}

void next_without_keywords(ExprCompiler& ec) {
  KeywordsOff keywords(ec);
  expr_next(ec);
}

void expr_setiface(ExprCompiler& ec, ScannerIface* iface) {
  ec.iface = iface;
  cg_init(iface->routine_index, iface->local_name);
  expr_reset(ec);
}

void expr_reset(ExprCompiler& ec) {
  ec.parse = ExprParseState{};
  ec.pushed_back = false;
  ec.captured = 0;
  pb_setmarks(0);
}

int expr_compile(ExprCompiler& ec, char type) {
  expr_reset(ec);
  return parse_typed(ec, &type);
}

int expr_compile_obj(ExprCompiler& ec, const ExprObjRequest& request, ExprObjResult* result) {
  ExprObjResult local;
  ExprObjResult* out = result != nullptr ? result : &local;
  *out = ExprObjResult{};
  Enclosing saved;
  save_enclosing(ec, &saved);
  int r = build_object(ec, request, out);
  if (r != kExprOk) out->size = 0;
  restore_enclosing(ec, saved);
  return r;
}

int expr_call(ExprCompiler& ec, int keep) {
  expr_reset(ec);
  if (!cur_is(ec, kTokName) || cur_sub(ec) != kNameCall) return kExprSyntax;
  char type = 'A';
  return parse_call(ec, &type, keep != 0 ? CallMode::kKeep : CallMode::kStatement);
}

int expr_element(ExprCompiler& ec, char mode) {
  int marks = pb_markcount();
  expr_reset(ec);
  pb_setmarks(marks);
  if (mode != 'D' && mode != 'I') return kExprIncomplete;
  if (!cur_is(ec, kTokName) || cur_sub(ec) != kNameIndex) return kExprSyntax;
  std::string name = mode == 'D' ? stored_name(ec, cur_text(ec)) : std::string("&");
  return parse_element(ec, name);
}

int expr_textobj(ExprCompiler& ec, uint8_t* buffer, uint32_t size, uint32_t* out_size,
                 uint8_t call_mode, bool push) {
  if (out_size != nullptr) *out_size = 0;
  if (!cur_is(ec, kTokString) && !cur_is(ec, kTokBlockText)) return kExprSyntax;
  Enclosing saved;
  save_enclosing(ec, &saved);
  int r = begin_object(ec, buffer, size, kObjBlock, call_mode, false);
  if (r == kExprOk) {
    r = load_string(ec);
    uint8_t immediate = 0;
    if (r == kExprOk && push) r = hand_over_result(kExprPushValue, &immediate);
    if (r == kExprOk) {
      uint32_t total = pb_finish();
      if (out_size != nullptr) *out_size = total;
    }
  }
  restore_enclosing(ec, saved);
  if (r == kExprOk) expr_next(ec);
  return r;
}

bool expr_next(ExprCompiler& ec) {
  ScannerIface& f = *ec.iface;
  bool again = ec.pushed_back;
  ec.pushed_back = false;
  bool ends = f.next();
  if (again) return ends;
  ec.captured = 0;
  if (f.capture != 0 && !cur_ends(ec)) capture(ec);
  return ends;
}

void expr_unget(ExprCompiler& ec) {
  ec.iface->unget();
  ec.pushed_back = true;
}
