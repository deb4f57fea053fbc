// The per-file compile: set-up of the lexer, the build area and the scanner
// interface, then the top level of the converted source.
#include <string>

#include "base/text.h"
#include "compiler/command_dispatch.h"
#include "compiler/core/build_area.h"
#include "compiler/core/extern_table.h"
#include "compiler/core/lexer.h"
#include "compiler/core/macro_names.h"
#include "compiler/core/message_send.h"
#include "compiler/core/prefixed_names.h"
#include "compiler/core/token_stream.h"
#include "compiler/routine_resolution.h"
#include "compiler/source_stages.h"
#include "compiler/statement_state.h"
#include "compiler/statement_words.h"
#include "compiler/statements.h"
#include "compiler/user_prototypes.h"

namespace compiler {
namespace {

constexpr uint32_t kSmallWorkBuffer = 8192;

StatementState g_state;
ScannerIface g_iface;
ExprCompiler g_expr;

void install_scanner(const CompileContext& ctx) {
  ScannerIface& f = g_iface;
  f = scanner_over_tokens();
  f.web_dialect = ctx.web_dialect ? 1 : 0;
  f.routine_index = rtn_resolve;
  f.function_lookup = rtn_callres;
  f.extern_name = ext_name;
  f.error = expr_error;
  f.local_name = pfx_lookup;
  f.upper = str_upper;
  g_expr = ExprCompiler{};
  g_expr.macro = mac_expr;
  expr_setiface(g_expr, &f);
}

// The work buffer: its last part holds the LOCAL and STATIC names, the rest
// is divided for the procedures.
void divide_work_buffer(const CompileContext& ctx) {
  uint32_t names = ctx.work_buffer_size > kSmallWorkBuffer ? 1024 : 512;
  pfx_init(ctx.work_buffer + ctx.work_buffer_size - names, names);
  pb_carve(ctx.work_buffer, ctx.work_buffer_size - names, true);
  pb_savecarve();
}

// A statement at the top level: the implicit main procedure when none has
// begun, else a statement out of place.
void top_statement() {
  StatementState& s = g_state;
  if (!s.implicit_started) {
    s.implicit_started = true;
    tok_unget();
    proc_implicit();
    // The header that ended the procedure is read again at the top level.
    if (tok_current().cls != kTokEnd) tok_unget();
    return;
  }
  syntax_error(0);
}

// Reads the top-level tokens until the end of the source or a fatal message.
void compile_top() {
  for (;;) {
    if (stmt_stopped()) return;
    statement_start();
    if (stmt_stopped()) return;
    CurrentToken& t = tok_current();
    if (t.cls == kTokEnd) return;
    if (t.cls == kTokName && (t.subclass == kWordProcedure || t.subclass == kWordFunction)) {
      lex_stmtstart_off();
      std::string name;
      if (proc_header(t.subclass == kWordProcedure ? 1 : 2, &name) && !stmt_stopped()) {
        proc_body(name);
        if (tok_current().cls != kTokEnd) tok_unget();
      }
    } else if (t.cls == kTokName || t.cls == '&' || t.cls == kTokIncDec) {
      top_statement();
    } else {
      stray_token();
    }
  }
}

// The end of the source; make mode may continue with another source, whose
// procedure's name the driver gives back.
bool end_of_source() {
  StatementState& s = g_state;
  uint32_t line = tok_line();
  std::string next_name;
  CompileEvent e;
  e.code = kEventEndOfSource;
  e.name = tok_current().text;
  e.line = &line;
  e.name_buffer = &next_name;
  if (s.ctx->event == nullptr || s.ctx->event(e)) return true;
  lex_init(s.ctx->read, lex_error, statement_word, do_word, cmd_word, kTokenTextSize);
  tok_reset();
  tok_linecount(LineCount::kFirst);
  if (proc_defined(next_name)) proc_body(next_name);
  // A header that ended the new main procedure starts the next one.
  if (tok_current().cls != kTokEnd) tok_unget();
  return false;
}

}  // namespace

StatementState& stmt_state() { return g_state; }
ExprCompiler& stmt_expr() { return g_expr; }
bool stmt_stopped() { return g_state.ctx == nullptr || g_state.ctx->fatal_seen; }
bool stmt_header_params() { return g_state.header_params; }

void compile_source(CompileContext* context) {
  StatementState& s = g_state;
  s = StatementState{};
  s.ctx = context;
  set_compile_context(context);
  divide_work_buffer(*context);
  proto_reset();
  lex_init(context->read, lex_error, statement_word, do_word, cmd_word, kTokenTextSize);
  tok_reset();
  tok_linecount(LineCount::kFirst);
  install_scanner(*context);
  do {
    compile_top();
  } while (!end_of_source());
}

}  // namespace compiler
