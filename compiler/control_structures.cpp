// The control structures: IF, DO CASE, the DO loops, EXIT and LOOP, and the
// choice among the statements that DO starts.
#include "compiler/control_dispatch.h"
#include "compiler/control_flow.h"
#include "compiler/core/build_area.h"
#include "compiler/core/emit.h"
#include "compiler/core/lexer.h"
#include "compiler/core/message_send.h"
#include "compiler/core/messages.h"
#include "compiler/core/token_stream.h"
#include "compiler/statement_state.h"
#include "compiler/statement_words.h"
#include "compiler/statements.h"

namespace compiler {
namespace {

// Compiles IF, DO CASE and the DO loops in a single pass. ctl_compile picks the structure, which
// then calls compile_stmts in rounds; each round returns the word that stopped it, and the
// structure handles its own words and leaves others to common_word. Jumps back to a loop start go
// to a known position, while jumps ahead wait on a stack or in a local variable until their target
// is reached. Errors in a head or branch are reported, but the body is still compiled so that its
// closing word finds its structure.
constexpr uint32_t kEofNotExpected = 4001;
constexpr uint32_t kMissingEndDo = 4002;
constexpr uint32_t kMissingWhile = 4003;
constexpr uint32_t kLoopNotClosed = 4004;
constexpr uint32_t kMissingEndCase = 4005;
constexpr uint32_t kMissingEndIf = 4007;
constexpr uint32_t kInvalidElse = 4008;
constexpr uint32_t kInvalidCase = 4009;

// The words after the one that closes a structure are not looked at.
constexpr bool kSkipRest = true;

// A statement message about a structure that a header cuts short: the
// header must stay the current token for the enclosing round, so the
// message may not skip the rest of its line.
void header_message(uint32_t number) {
  // The token is made to look like a line end while the message is sent, so there is nothing left
  // to skip, and is then put back.
  TokenState state;
  tok_save(&state);
  tok_current().cls = kTokLineEnd;
  msg_send(kMsgStatement, number, "");
  tok_restore(state);
}

// The rest of a branch word's line: nothing may follow it.
void word_line_end() {
  lex_stmtstart_off();
  tok_next();
  extra_characters();
}

// The condition after a word (IF, ELSEIF, CASE, WHILE) and its forward
// jump; -1 when the statement ends right after the word.
int32_t word_condition(int when) {
  // Statement start is switched off before the next token is read, so the lexer does not take the
  // first word of the condition for a command word.
  lex_stmtstart_off();
  if (tok_next()) {
    incomplete_after();
    return -1;
  }
  return cond_jump(when);
}

void compile_exit(int in_loop) {
  if (in_loop == 0) {
    syntax_error(0);
    return;
  }
  stmt_lineinfo();
  // The end of the loop is not known yet; the enclosing loop patches this jump once its body is
  // done, even when EXIT stands inside an IF or DO CASE.
  int32_t at = jump_forward();
  if (at < 0 || !jump_push(exit_stack(), at)) return;
  word_line_end();
}

void compile_loopstmt(int32_t loop_start) {
  if (loop_start < 0) {
    syntax_error(0);
    return;
  }
  stmt_lineinfo();
  // The loop start is already known, so LOOP needs no stack entry.
  if (!jump_to(uint32_t(loop_start))) return;
  word_line_end();
}

}  // namespace

void loop_back(uint32_t start) {
  stmt_lineinfo();
  jump_to(start);
}

namespace {

bool closes_dowhile(int word, uint32_t start) {
  if (word != kWordEndDo && word != kWordEnd) return false;
  loop_back(start);
  return true;
}

bool closes_doloop(int word, uint32_t start) {
  if (word != kWordEndLoop && word != kWordEndDo && word != kWordEnd) return false;
  loop_back(start);
  return true;
}

// The loop repeats while the condition after WHILE holds.
bool closes_dountil(int word, uint32_t start) {
  if (word != kWordWhile) return false;
  stmt_lineinfo();
  int32_t repeat = word_condition(1);
  // This jump goes backwards, so its target is filled in at once with the loop start and not with
  // the current position. A false condition falls through and leaves the loop.
  if (repeat >= 0) pb_jumpop(uint32_t(repeat), start);
  return true;
}

}  // namespace

bool loop_body(uint32_t start, uint32_t missing, bool (*closes)(int word, uint32_t start)) {
  bool skip = kSkipRest;
  for (;;) {
    int word = compile_stmts(1, int32_t(start));
    // The loop's own closing word is tried first; otherwise common_word would report it as a
    // syntax error.
    if (closes(word, start)) break;
    if (common_word(word, 1, int32_t(start), missing, &skip)) break;
  }
  return skip;
}

bool common_word(int word, int in_loop, int32_t loop_start, uint32_t missing, bool* skip) {
  *skip = kSkipRest;
  if (word == kRoundEnd) {
    // When compilation has been stopped already, the missing end is not reported on top of it.
    if (!stmt_stopped()) {
      msg_send(kMsgStatement, kEofNotExpected, "");
      msg_send(kMsgError, missing, "");
    }
    return true;
  }
  if (word == kWordProcedure || word == kWordFunction) {
    header_message(missing);
    // The header is given back so that the enclosing round reads it again, and *skip is false
    // because skipping the line would lose it.
    tok_unget();
    *skip = false;
    return true;
  }
  if (word == kWordExit) compile_exit(in_loop);
  else if (word == kWordLoop) compile_loopstmt(loop_start);
  else syntax_error(0);
  // False means the structure is still open: after EXIT, LOOP or a stray word the caller compiles
  // the next round.
  return false;
}

bool incomplete_after() {
  // The result is true on every call, so callers can return it, or its negation, straight after
  // reporting.
  give_back_line_end();
  msg_send(kMsgStatement, 2011, "");
  return kSkipRest;
}

// `pending` is the false jump of the latest condition, or -1 when there is none to patch. In IF a,
// x, ELSEIF b, y, ENDIF, the jump for a false `a` lands on the test of `b`, the one for a false
// `b` lands after y, and x ends with a jump to that same place through the IF stack.
bool compile_if(int in_loop, int32_t loop_start) {
  stmt_lineinfo();
  uint32_t mark = if_stack().count;
  // A structure whose head failed still takes its body and its end.
  int32_t pending = word_condition(0);
  bool else_seen = false;
  bool skip = kSkipRest;
  for (;;) {
    int word = compile_stmts(in_loop, loop_start);
    if (word == kWordElse || word == kWordElseIf) {
      if (else_seen) {
        // The statements after the misplaced word are still compiled, as a further part of the
        // ELSE branch.
        msg_send(kMsgStatement, kInvalidElse, "");
        continue;
      }
      // Must be emitted before the pending jump is patched: that jump has to land behind this one,
      // or a false condition would run straight into the jump to the end.
      int32_t to_end = jump_forward();
      if (to_end < 0 || !jump_push(if_stack(), to_end)) break;
      jump_here(pending);
      pending = -1;
      if (word == kWordElse) {
        else_seen = true;
        word_line_end();
        continue;
      }
      stmt_lineinfo();
      pending = word_condition(0);
    } else if (word == kWordEndIf || word == kWordEnd) {
      break;
    } else if (common_word(word, in_loop, loop_start, kMissingEndIf, &skip)) {
      break;
    }
  }
  // Without an ELSE the last condition's jump is still open and lands here; after an ELSE it is -1
  // and nothing happens.
  jump_here(pending);
  jump_patch_down(if_stack(), mark);
  return skip;
}

bool compile_docase(int in_loop, int32_t loop_start) {
  stmt_lineinfo();
  word_line_end();
  uint32_t mark = case_stack().count;
  bool case_seen = false;
  bool otherwise_seen = false;
  int32_t pending = -1;
  bool skip = kSkipRest;
  for (;;) {
    int word = compile_stmts(in_loop, loop_start);
    if (word == kWordCase && otherwise_seen) {
      msg_send(kMsgStatement, kInvalidCase, "");
    } else if (word == kWordCase || word == kWordOtherwise) {
      // The first CASE has no branch before it, so there is nothing to jump out of; later ones
      // close the previous branch with a jump to the end.
      if (case_seen) {
        int32_t to_end = jump_forward();
        if (to_end < 0 || !jump_push(case_stack(), to_end)) break;
      }
      stmt_lineinfo();
      jump_here(pending);
      pending = -1;
      if (word == kWordOtherwise) {
        otherwise_seen = true;
        word_line_end();
        continue;
      }
      case_seen = true;
      pending = word_condition(0);
    } else if (word == kWordEndCase || word == kWordEnd) {
      stmt_lineinfo();
      break;
    } else if (common_word(word, in_loop, loop_start, kMissingEndCase, &skip)) {
      break;
    }
  }
  jump_here(pending);
  jump_patch_down(case_stack(), mark);
  return skip;
}

bool compile_dowhile() {
  stmt_lineinfo();
  cg_resetpeep();
  // Taken before the condition is compiled, so the jump back tests it again on each pass. The line
  // instruction above lies outside the loop and runs once.
  uint32_t start = pb_codepos();
  // EXIT jumps of outer loops lie below this mark and must survive the patching at the end.
  uint32_t mark = exit_stack().count;
  int32_t exit_jump = word_condition(0);
  bool skip = loop_body(start, kMissingEndDo, closes_dowhile);
  // The false condition and the EXIT jumps meet here, behind the jump back that closes_dowhile
  // emitted.
  jump_here(exit_jump);
  jump_patch_down(exit_stack(), mark);
  return skip;
}

bool compile_dountil() {
  cg_resetpeep();
  uint32_t start = pb_codepos();
  uint32_t mark = exit_stack().count;
  bool skip = loop_body(start, kMissingWhile, closes_dountil);
  jump_patch_down(exit_stack(), mark);
  return skip;
}

// There is no condition to leave by, so the loop's own way out is the EXIT jumps patched at the
// end.
bool compile_doloop() {
  word_line_end();
  cg_resetpeep();
  uint32_t start = pb_codepos();
  uint32_t mark = exit_stack().count;
  bool skip = loop_body(start, kLoopNotClosed, closes_doloop);
  jump_patch_down(exit_stack(), mark);
  return skip;
}

bool ctl_compile(uint8_t word, int in_loop, int32_t loop_start) {
  if (word == kWordIf) return compile_if(in_loop, loop_start);
  if (word == kWordFor) return compile_for();
  lex_stmtstart_off();
  // DO alone on its line opens the loop that tests its condition at the closing WHILE.
  if (tok_next()) return compile_dountil();
  const CurrentToken& t = tok_current();
  // A keyword after DO is told from a procedure name by its subclass. One that starts no structure
  // here is reported as extra text, and the body is then taken as that of a plain DO.
  if (t.cls == kTokName && t.subclass <= kMaxKeyword) {
    if (t.subclass == kDoWhile) return compile_dowhile();
    if (t.subclass == kDoCase) return compile_docase(in_loop, loop_start);
    if (t.subclass == kDoLoop) return compile_doloop();
    extra_characters();
    return compile_dountil();
  }
  return compile_doproc();
}

}  // namespace compiler
