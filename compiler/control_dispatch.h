// Where the statement compiler hands a control structure (DO, FOR, IF and
// the structures DO starts) to the control-structure compiler.
//
// ctl_compile(word, in_loop, loop_start) is called with the statement word
// kWordDo, kWordFor or kWordIf (statement_words.h) as the current token,
// statement start still on, for a statement that is no assignment. It
// emits the line instructions of its statements (stmt_lineinfo), compiles
// the whole structure, its bodies through compile_stmts (statements.h), and
// returns with the token that ended it current. Its references go through
// ref_compile (references.h); DO name calls its procedure by name at run
// time through the routine the driver names (event 9), resolved with
// rtn_resolve (routine_resolution.h). True: the rest of the
// statement is to be skipped. in_loop and loop_start are the enclosing loop's
// (0 and -1 outside loops), for EXIT and LOOP inside IF and DO CASE.
#pragma once
#include <cstdint>

namespace compiler {

bool ctl_compile(uint8_t word, int in_loop, int32_t loop_start);

}  // namespace compiler

namespace compiler {

// Empties the jump stacks of the structures; at the start of every file.
void ctl_reset();

}  // namespace compiler
