// FOR ... NEXT: the control variable, its start value, the limit and the
// step kept as code pieces that the loop head inserts where it tests and
// counts.
#include <cstring>

#include "compiler/control_flow.h"
#include "compiler/core/build_area.h"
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

constexpr uint32_t kPoolOverflow = 1003;
constexpr uint32_t kTooBig = 1005;
constexpr uint32_t kMissingNext = 4006;
// The pieces' pool, and the room a limit or step piece needs in it.
constexpr uint32_t kPoolSize = 40960;
constexpr uint32_t kPieceRoom = 400;

// The head is built before the body compiles, so nested loops share it.
uint8_t g_pool[kPoolSize];

struct ForPieces {
  const uint8_t* variable = nullptr;
  const uint8_t* limit = nullptr;
  const uint8_t* step = nullptr;
  uint32_t used = 0;
};

bool fatal(uint32_t number) {
  msg_send(kMsgFatal, number, "");
  return true;
}

bool is_do_word(uint8_t word) {
  const CurrentToken& t = tok_current();
  return t.cls == kTokName && t.subclass == word;
}

// The limit or step at the current token as a piece of the pool; null
// after its message.
const uint8_t* compile_piece(ForPieces* p) {
  if (kPoolSize - p->used < kPieceRoom) {
    fatal(kPoolOverflow);
    return nullptr;
  }
  StatementState& s = stmt_state();
  bool routine = s.ctx != nullptr && (s.ctx->procedure_flags & 1) != 0;
  ExprObjRequest request;
  request.type = 'N';
  request.kind = routine ? 131 : 129;
  request.buffer = g_pool + p->used;
  request.size = kPoolSize - p->used;
  request.call_mode = cg_getcallmode();
  ExprObjResult result;
  int r = expr_compile_obj(stmt_expr(), request, &result);
  if (r != kExprOk) {
    give_back_line_end();
    expr_error(r);
    return nullptr;
  }
  const uint8_t* piece = request.buffer;
  p->used += result.size;
  return piece;
}

// The control variable, appended now and kept for the head; false after
// its message.
bool control_variable(ForPieces* p) {
  uint32_t size = 0;
  if (ref_compile(false, &size, kRefName | kRefSkipMemvar) != kRefDone) return false;
  if (kPoolSize <= size) return !fatal(kPoolOverflow);
  std::memcpy(g_pool, ref_object(), size);
  p->variable = g_pool;
  p->used = size;
  return ref_append();
}

bool insert(const uint8_t* piece) {
  if (pb_merge(piece) != 0) return false;
  cg_resetpeep();
  return true;
}

// A comparison with the value the head left and a forward jump out of the
// loop on the condition.
bool test_exit(const uint8_t* piece, char condition) {
  if (!insert(piece) || cg_compare() != 0) return false;
  int32_t at = cg_jcond(condition, 0);
  return at >= 0 && jump_push(exit_stack(), at);
}

// The head: the first pass jumps over the counting to the test, later ones
// count first. The loop start (the counting) is *start.
bool for_head(const ForPieces& p, uint32_t* start) {
  int32_t first = jump_forward();
  if (first < 0) return false;
  cg_resetpeep();
  *start = pb_codepos();
  if (p.step == nullptr) {
    if (!insert(p.variable) || cg_preinc('+', 'L') != 0) return false;
    jump_here(first);
    return test_exit(p.limit, '>');
  }
  if (!insert(p.variable) || !insert(p.step) || cg_cpassign('+') != 0) return false;
  jump_here(first);
  // A step below zero counts down: the loop ends below the limit.
  if (!insert(p.step) || cg_cmpzr() != 0) return false;
  int32_t upward = cg_jcond(';', 0);
  if (upward < 0 || !test_exit(p.limit, '<')) return false;
  int32_t tested = jump_forward();
  if (tested < 0) return false;
  jump_here(upward);
  if (!test_exit(p.limit, '>')) return false;
  jump_here(tested);
  return true;
}

// Everything of the statement before the head; false after its message.
bool for_statement(ForPieces* p) {
  if (!control_variable(p)) return false;
  const CurrentToken& t = tok_current();
  if (token_ends()) return !incomplete_after();
  bool assign = (t.cls == kTokCompare && t.subclass == '=') || (t.cls == kTokCompound && t.subclass == 252);
  if (!assign) return syntax_error(0) != 0;
  if (tok_next()) return !incomplete_after();
  int r = expr_compile(stmt_expr(), 'N');
  if (r != kExprOk) {
    give_back_line_end();
    expr_error(r);
    return false;
  }
  if (cg_assign('L') != 0) return !fatal(kTooBig);
  if (!is_do_word(kDoTo)) return syntax_error(0) != 0;
  if (tok_next()) return !incomplete_after();
  p->limit = compile_piece(p);
  if (p->limit == nullptr) return false;
  if (token_ends()) return true;
  if (!is_do_word(kDoStep)) return syntax_error(0) != 0;
  if (tok_next()) return !incomplete_after();
  p->step = compile_piece(p);
  if (p->step == nullptr) return false;
  extra_characters();
  return true;
}

// NEXT closes the loop; a name after it is not looked at.
bool closes_for(int word, uint32_t start) {
  if (word != kWordNext) return false;
  loop_back(start);
  return true;
}

}  // namespace

bool compile_for() {
  stmt_lineinfo();
  uint32_t mark = exit_stack().count;
  lex_stmtstart_off();
  ForPieces pieces;
  bool incomplete = tok_next();
  if (incomplete) incomplete_after();
  // A loop whose head failed still takes its body and its NEXT.
  uint32_t start = pb_codepos();
  if (!incomplete && for_statement(&pieces) && !for_head(pieces, &start)) fatal(kTooBig);
  skip_statement();
  if (stmt_stopped()) return true;
  bool skip = loop_body(start, kMissingNext, closes_for);
  jump_patch_down(exit_stack(), mark);
  return skip;
}

}  // namespace compiler
