// Assignments, increments and call statements.
#include <cstring>

#include "compiler/core/emit.h"
#include "compiler/core/expr.h"
#include "compiler/core/lexer.h"
#include "compiler/core/message_send.h"
#include "compiler/core/messages.h"
#include "compiler/core/token_stream.h"
#include "compiler/references.h"
#include "compiler/statement_state.h"
#include "compiler/statement_words.h"
#include "compiler/statements.h"

namespace compiler {
namespace {

// Compiles assignments, prefix and postfix increments, and call statements, including a call that
// returns from the procedure. Each entry point emits the line information and takes the lexer out
// of statement start before it reads on. An assignment's target is appended to the procedure's
// code before its right side is compiled, so the emitters that follow build on a target already in
// place. Failure paths return true.
constexpr uint32_t kNoAssignment = 1004;
constexpr uint32_t kTooBig = 1005;
constexpr uint32_t kIncomplete = 2011;

// The operator character of a compound assignment's subclass (246 to 253).
constexpr char kCompoundOps[] = {'+', '-', '*', '/', '%', '^', '=', '|'};

// The constant true lets a caller report the error and return its failure in one statement.
bool too_big() {
  msg_send(kMsgFatal, kTooBig, "");
  return true;
}

// The target at the current token, appended to the procedure's code.
bool assign_target() {
  uint32_t size = 0;
  if (ref_compile(false, &size, kRefTarget | kRefSkipMemvar) != kRefDone) return false;
  return ref_append();
}

// An expression error, reported by its own rule.
bool expression_failed(int r) {
  if (r == kExprOk) return false;
  give_back_line_end();
  expr_error(r);
  return true;
}

}  // namespace

bool compile_assign() {
  kw_stmtset();
  stmt_lineinfo();
  lex_stmtstart_off();
  if (!assign_target()) return true;
  const CurrentToken& t = tok_current();
  if (token_ends()) {
    give_back_line_end();
    msg_send(kMsgStatement, kNoAssignment, "");
    return true;
  }
  if (t.cls == kTokIncDec) {
    if (cg_postinc(t.subclass == kSubIncrement ? '+' : '-', 'R') != 0) return too_big();
    tok_next();
    return extra_characters();
  }
  bool plain = t.cls == kTokCompare && t.subclass == '=';
  bool compound = t.cls == kTokCompound && t.subclass >= 246 && t.subclass <= 253;
  if (!plain && !compound) {
    msg_sendf(kMsgStatement, kNoAssignment, ": %s", t.text);
    return true;
  }
  // The range test above keeps the index within 0 to 7: subclass 249 gives index 3, '/'. The
  // operator is taken before tok_next() moves past it.
  char op = compound ? kCompoundOps[t.subclass - 246] : 0;
  if (tok_next()) {
    give_back_line_end();
    msg_send(kMsgStatement, kIncomplete, "");
    return true;
  }
  if (expression_failed(expr_compile(stmt_expr(), 'A'))) return true;
  // The compound form needs a pop after its assignment, the plain form does not; a failed
  // cg_cpassign skips the pop.
  int failed = plain ? cg_assign('R') : (cg_cpassign(op) != 0 || cg_pop() != 0);
  if (failed != 0) return too_big();
  return extra_characters();
}

bool compile_incdec() {
  kw_stmtset();
  stmt_lineinfo();
  lex_stmtstart_off();
  // The sign is read while the operator is still the current token, since the target comes after
  // it.
  char op = tok_current().subclass == kSubIncrement ? '+' : '-';
  if (tok_next()) {
    give_back_line_end();
    msg_send(kMsgStatement, kIncomplete, "");
    return true;
  }
  if (!assign_target()) return true;
  if (cg_preinc(op, 'R') != 0) return too_big();
  return extra_characters();
}

bool compile_callstmt() {
  stmt_lineinfo();
  lex_stmtstart_off();
  const char* name = tok_current().text;
  // The word is compared before expr_call moves the token stream on; for these three spellings the
  // procedure is closed after the call.
  bool returns = std::strcmp(name, "RETU") == 0 || std::strcmp(name, "RETUR") == 0 ||
                 std::strcmp(name, "RETURN") == 0;
  if (expression_failed(expr_call(stmt_expr(), returns ? 1 : 0))) return true;
  if (returns && !proc_end()) return true;
  return extra_characters();
}

}  // namespace compiler
