// The jump stacks of the control structures and the jumps they emit.
#include "compiler/control_dispatch.h"
#include "compiler/control_flow.h"
#include "compiler/core/build_area.h"
#include "compiler/core/emit.h"
#include "compiler/core/expr.h"
#include "compiler/core/message_send.h"
#include "compiler/core/messages.h"
#include "compiler/statement_state.h"
#include "compiler/statements.h"

namespace compiler {
namespace {

// Emits jumps whose target is not yet known with target 0 and remembers where the operand lies, on
// a stack or with the caller, until jump_here writes in the code position reached. Nested
// structures share the three stacks: each notes the count when it starts and later patches down to
// that mark, leaving the entries of the structures around it alone.
constexpr uint32_t kTooBig = 1005;
constexpr uint32_t kStackOverflow = 1006;

JumpStack g_exit;
JumpStack g_if;
JumpStack g_case;

}  // namespace

JumpStack& exit_stack() { return g_exit; }
JumpStack& if_stack() { return g_if; }
JumpStack& case_stack() { return g_case; }

void ctl_reset() {
  g_exit.count = 0;
  g_if.count = 0;
  g_case.count = 0;
}

bool jump_push(JumpStack& stack, int32_t operand) {
  if (stack.count == kJumpStackSize) {
    msg_send(kMsgFatal, kStackOverflow, "");
    return false;
  }
  stack.entries[stack.count++] = uint32_t(operand);
  return true;
}

void jump_here(int32_t operand) {
  if (operand < 0) return;
  cg_resetpeep();
  pb_jumpop(uint32_t(operand), pb_codepos());
}

// With mark 2 and count 5, entries 4, 3 and 2 are patched and removed; 1 and 0 stay for the outer
// structure.
void jump_patch_down(JumpStack& stack, uint32_t mark) {
  while (stack.count > mark) jump_here(int32_t(stack.entries[--stack.count]));
}

bool jump_to(uint32_t target) {
  if (cg_jump(target) >= 0) return true;
  msg_send(kMsgFatal, kTooBig, "");
  return false;
}

int32_t jump_forward() {
  int32_t at = cg_jump(0);
  if (at < 0) msg_send(kMsgFatal, kTooBig, "");
  return at;
}

int32_t cond_jump(int when) {
  int r = expr_compile(stmt_expr(), 'L');
  if (r != kExprOk) {
    give_back_line_end();
    expr_error(r);
  } else {
    extra_characters();
  }
  // Emitted even after a failed condition, so the caller still has an operand to patch and can go
  // on with the body.
  int32_t at = cg_jfalse(when != 0 ? '=' : '#');
  if (at < 0) msg_send(kMsgFatal, kTooBig, "");
  return at;
}

}  // namespace compiler
