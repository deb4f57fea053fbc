// Compiling a command statement: the command word, its variant, the match of
// its template, the required items, the value definitions and the repeats.
#include "compiler/cmd_compile.h"

#include "compiler/cmd_statement.h"
#include "compiler/core/compile_context.h"
#include "compiler/command_words.h"
#include "compiler/core/emit.h"
#include "compiler/core/lexer.h"
#include "compiler/core/message_send.h"
#include "compiler/core/messages.h"
#include "compiler/core/token_stream.h"

namespace compiler {
namespace {

// Drives one command statement from its command word to its end. tpl_compile installs the lexer's
// classifiers, looks up the command's variants and resets the statement; compile then settles the
// variant and runs match, required check and emit once for each item of a repeated list. The
// statement object and the clause record are shared by the whole program, so one command must be
// finished before another starts.
constexpr uint32_t kMsgTooBig = 1005;

bool stopped() {
  const CompileContext* ctx = compile_context();
  return ctx != nullptr && ctx->fatal_seen;
}

const TplRecord* g_clause_record = nullptr;

CmdStatement& statement() {
  static CmdStatement st;
  return st;
}

// Results of a compile.
constexpr int kCommandCompiled = 0;
constexpr int kCommandFailed = 1;

int compile(CmdStatement& st, int first, int count) {
  if (tpl_variant(st, first, count) < 0) return kCommandFailed;
  for (;;) {
    MatchResult m = tpl_match(st);
    if (m == MatchResult::kFailed) return kCommandFailed;
    if (!tpl_required(st)) return kCommandFailed;
    bool repeat = false;
    if (!tpl_emit(st, &repeat)) return kCommandFailed;
    // Another round needs a repeat asked for by tpl_emit, no fatal error so far, and a "," as the
    // current token.
    if (!repeat || stopped() || cmd_at_end() || tok_current().cls != ',') break;
    // The next item of the list is a statement of its own.
    tok_next();
    st.select(st.record);
  }
  if (!cmd_at_end()) {
    syntax_error(0);
    return kCommandFailed;
  }
  if (!st.ends_procedure) return kCommandCompiled;
  if (st.services->end_procedure != nullptr)
    return st.services->end_procedure() ? kCommandCompiled : kCommandFailed;
  // Without an end_procedure service, a bare return instruction ends the procedure.
  if (cg_return() != 0) {
    msg_send(kMsgFatal, kMsgTooBig, "");
    return kCommandFailed;
  }
  return kCommandCompiled;
}

}  // namespace

void CmdStatement::select(const TplRecord* r) {
  record = r;
  marks.assign(r->items().size(), 0);
  // Made anew rather than assigned: a default slot is cheaper built than copied.
  slots.clear();
  slots.resize(r->slots().size());
  // The pool is reused from its start, so values of the previous list item must have been emitted
  // before this call.
  pool_used = 0;
  switch_pending = false;
  cmd_set_clause_record(r);
}

void CmdStatement::clear() {
  record = nullptr;
  marks.clear();
  slots.clear();
  pool_used = 0;
  // Cleared here but not in select, so a mark set while one item is compiled survives the repeats.
  ends_procedure = false;
  switch_pending = false;
}

void cmd_set_clause_record(const TplRecord* record) { g_clause_record = record; }

uint8_t cmd_clause_classifier(const char* name) {
  if (g_clause_record == nullptr) return kNoKeyword;
  return g_clause_record->clause_of(name);
}

bool cmd_at_end() {
  uint8_t cls = tok_current().cls;
  return cls == kTokLineEnd || cls == kTokEnd;
}

int tpl_compile(uint8_t command, const CommandServices& services) {
  lex_setclassifiers(cmd_word, cmd_clause_classifier);
  // Until select names a record, no word counts as a clause word, not even one of the previous
  // command's.
  cmd_set_clause_record(nullptr);
  int first = 0;
  int count = 0;
  tpl_variants(command, &first, &count);
  if (count == 0) {
    syntax_error(0);
    return kCommandFailed;
  }
  if (services.line_info != nullptr) services.line_info();
  lex_stmtstart_off();
  CmdStatement& st = statement();
  st.clear();
  // Just the address is kept, so the services must outlive the compile.
  st.services = &services;
  return compile(st, first, count);
}

}  // namespace compiler
