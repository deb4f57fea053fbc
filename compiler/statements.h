// The statement compiler: procedures and the statements inside them.
//
// compile_source (source_stages.h) reads the top level of a converted source:
// the implicit main procedure named after the source for statements that
// stand before any header, each PROCEDURE or FUNCTION header with its body,
// comment lines and "$" lines. Inside a procedure, compile_stmts compiles
// assignments, increments and call statements itself, hands DO, FOR and IF
// to the control structures (control_dispatch.h) and command statements to
// the command templates (command_dispatch.h), and emits a line instruction
// at the start of every statement.
#pragma once
#include <cstdint>

#include "compiler/core/expr.h"

namespace compiler {

// What ended a compile_stmts round: a statement word (statement_words.h)
// that the round does not handle, now the current token, or kRoundEnd for
// the end of the source or a fatal message.
inline constexpr int kRoundEnd = -1;

// Compiles statements until a statement word that they do not handle
// (ELSE, ENDIF, NEXT, PROCEDURE ...): in_loop is 1 inside a loop body and
// loop_start the code position LOOP jumps to (-1 outside loops).
int compile_stmts(int in_loop, int32_t loop_start);

// The line instruction of the statement at the current line, when line
// information is on; a fatal message when the source name cannot be placed.
void stmt_lineinfo();
// The procedure's closing `RET`; false (after the fatal message "procedure
// or function too big") when the code area is full.
bool proc_end();

// The expression compiler of the statements, over the compiler's scanner
// interface.
ExprCompiler& stmt_expr();
// A fatal message was sent: every loop ends.
bool stmt_stopped();
// The header of the procedure being compiled declared parameters.
bool stmt_header_params();

}  // namespace compiler
