// The reference compiler of statements, into a scratch area of its own.
#include "compiler/references.h"

#include <cstring>
#include <string>

#include "compiler/core/build_area.h"
#include "compiler/core/emit.h"
#include "compiler/core/expr.h"
#include "compiler/core/lexer.h"
#include "compiler/core/macro_names.h"
#include "compiler/core/message_send.h"
#include "compiler/core/messages.h"
#include "compiler/core/token_stream.h"
#include "compiler/statement_state.h"
#include "compiler/statements.h"

namespace compiler {
namespace {

constexpr uint32_t kScratchSize = 60000;
// Only the leading name is measured, in ref_name: 48 characters pass, 49 end in the fatal 1005. A
// field name after an alias is not checked against this.
constexpr size_t kMaxNameLength = 48;
constexpr uint32_t kTooBig = 1005;
constexpr uint32_t kVariableExpected = 2004;

uint8_t g_scratch[kScratchSize];
// Null after a failed ref_compile, so that ref_append cannot append the reference compiled before
// it.
const uint8_t* g_object = nullptr;

const CurrentToken& cur() { return tok_current(); }
bool is(uint8_t cls) { return cur().cls == cls; }
// A name that can be a variable or a field: plain, or a keyword's text.
bool plain_name() { return is(kTokName) && cur().subclass != kNameCall && cur().subclass != kNameIndex; }
bool arrow() { return is(kTokAlias) || is('.'); }

int too_big() {
  msg_send(kMsgFatal, kTooBig, "");
  return kRefTooBig;
}

int syntax() {
  syntax_error(0);
  return kRefSyntax;
}

int no_variable() {
  give_back_line_end();
  msg_sendf(kMsgStatement, kVariableExpected, ": %s", cur().text);
  return kRefSyntax;
}

int emitted(int r) { return r == 0 ? kRefDone : too_big(); }

int text_load(const std::string& text) { return emitted(cg_load(4, text.data(), uint32_t(text.size()))); }

int macro(uint8_t kind, bool continues, int mode) {
  MacRequest rq;
  rq.form = MacForm::kStatement;
  rq.kind = kind;
  rq.continues = continues;
  // Only the three kind bits reach the macro compiler: mode 11 arrives as 3, and kRefSkipMemvar is
  // dropped.
  rq.mode = mode & (kRefPlain | kRefElement | kRefField);
  int r = mac_name(stmt_expr(), rq);
  if (r == kMacTooBig) return too_big();
  if (r == kMacSyntax) return syntax();
  return kRefDone;
}

// The token after an alias arrow, read without keywords; false (after 2004)
// at the statement's end.
bool read_field_token() {
  // Keywords are off for this one token, so a field whose name is also a keyword is read as a
  // plain name. They go back on before either exit.
  lex_keywords_off();
  bool ended = expr_next(stmt_expr());
  lex_keywords_on();
  if (!ended) return true;
  no_variable();
  return false;
}

// The field after an alias: of the alias name given, or of the alias value
// already pushed (alias null).
int ref_field(const std::string* alias, int mode) {
  // Kind 11 needs the alias value pushed beneath it, which cg_stfield joins to the field at the
  // end. The alias M is no work area: it pushes nothing, uses kind 13 and skips cg_stfield.
  uint8_t kind = 11;
  bool alias_pushed = true;
  if (alias != nullptr && *alias == "M") {
    kind = 13;
    alias_pushed = false;
  } else if (alias != nullptr && text_load(*alias) != kRefDone) {
    return kRefTooBig;
  }
  int field_mode = mode & ~kRefField;
  int r = kRefDone;
  if (plain_name()) {
    std::string name = cur().text;
    expr_next(stmt_expr());
    // A name running into a macro, as in alias->ab&c, pushes the text "ab" first; the macro then
    // continues it.
    if (is('&')) {
      r = text_load(name);
      if (r == kRefDone) r = macro(kind, true, field_mode);
    } else {
      r = emitted(cg_load(kind, name.data(), uint32_t(name.size())));
    }
  } else if (is('&')) {
    r = macro(kind, false, field_mode);
  } else {
    return syntax();
  }
  if (r == kRefDone && alias_pushed) r = emitted(cg_stfield());
  return r;
}

// After a macro name: its field when the mode allows fields and "->" follows.
int macro_field(int mode) {
  // Only kTokAlias counts here. A '.' after a macro name is left as the current token, whereas
  // ref_name takes it for an arrow.
  if ((mode & kRefField) == 0 || !is(kTokAlias)) return kRefDone;
  if (!read_field_token()) return kRefSyntax;
  return ref_field(nullptr, mode);
}

int ref_body(int mode);

// The name is copied before expr_next moves on, because the token after it decides between a
// macro, a prefix or alias, and a plain variable.
int ref_name(int mode) {
  std::string name = cur().text;
  if (name.size() > kMaxNameLength) return too_big();
  expr_next(stmt_expr());
  if (is('&')) {
    int r = text_load(name);
    if (r == kRefDone) r = macro(12, true, mode);
    if (r == kRefDone) r = macro_field(mode);
    return r;
  }
  if (arrow()) {
    // This test comes before the field test, so the prefix is accepted in modes without fields.
    // With mode 27, M->x goes back to ref_body with mode 11; a second arrow, as in M->M->x, then
    // finds neither the skip bit nor kRefField and is a syntax error.
    if ((mode & kRefSkipMemvar) != 0 && (name == "M" || name == "MEMVAR")) {
      // The prefix names a memory variable: the reference is what follows.
      if (expr_next(stmt_expr())) {
        give_back_line_end();
        expr_error(kExprIncomplete);
        return kRefSyntax;
      }
      if (!is('&') && !is(kTokName)) {
        expr_error(kExprInvalidElement);
        return kRefSyntax;
      }
      return ref_body(mode & ~kRefSkipMemvar);
    }
    if ((mode & kRefField) == 0) return syntax();
    if (!read_field_token()) return kRefSyntax;
    return ref_field(&name, mode);
  }
  if ((mode & kRefPlain) == 0) return syntax();
  return emitted(cg_loadname(12, name.c_str()));
}

// The current token picks the form. A macro is accepted in every mode, an element needs
// kRefElement, and a name followed by a call falls through to message 2004.
int ref_body(int mode) {
  if (is('&')) {
    int r = macro(12, false, mode);
    if (r == kRefDone) r = macro_field(mode);
    return r;
  }
  if (is(kTokName) && cur().subclass == kNameIndex) {
    if ((mode & kRefElement) == 0) return syntax();
    if (expr_element(stmt_expr(), 'D') != kExprOk) return no_variable();
    return kRefDone;
  }
  if (plain_name()) return ref_name(mode);
  return no_variable();
}

}  // namespace

// The caller's build area and emitter state are set aside while g_scratch takes their place, and
// are put back on failure too, so the procedure being built can go on. Each call overwrites the
// scratch object of the last one.
int ref_compile(bool push_after, uint32_t* size, int mode) {
  PbState area;
  CgState emitters;
  pb_getstate(&area);
  cg_getstate(&emitters);
  pb_carve(g_scratch, kScratchSize, false);
  pb_setkind(kObjBlock);
  cg_resetpeep();
  int r = ref_body(mode);
  if (r == kRefDone && push_after && cg_tostka() != 0) r = too_big();
  // The size and the object are taken while the scratch area is still current; after pb_setstate
  // these calls would refer to the caller's area.
  uint32_t total = r == kRefDone ? pb_finish() : 0;
  g_object = r == kRefDone ? pb_object() : nullptr;
  pb_setstate(area);
  cg_setstate(emitters);
  if (size != nullptr) *size = total;
  return r;
}

const uint8_t* ref_object() { return g_object; }

// The object is kept after the merge, so one reference can be appended several times. After a
// failed ref_compile this reports 1005 on top of the earlier message, so check that result first.
bool ref_append() {
  if (g_object == nullptr || pb_merge(g_object) != 0) {
    too_big();
    return false;
  }
  cg_resetpeep();
  return true;
}

}  // namespace compiler
