// Where the statement compiler hands a command statement to the command
// templates: one narrow entry and the command-word classifier.
//
// Contract:
// - cmd_word(name) is the number of a command word of the live dialect (its
//   row in the command-word table, counted from 0) or kNoKeyword. It serves
//   as the lexer's third classifier (a command word followed by blanks and
//   "(" at statement start is the command, any other name there a call) and
//   tells the statement compiler which names start commands. The statement
//   compiler maps "?" to PRINT, "!" to RUN and "@" to AT before it asks.
// - cmd_compile(command_word, site) is called for a statement that is no
//   assignment and whose first name (the current token, statement start
//   still on) is that command word. It selects the keyword sets it needs
//   (the statement compiler selects its own again before the next
//   statement), emits the statement's line instruction (stmt_lineinfo),
//   compiles the whole statement and returns with the token that ended it as
//   the current token (a line end or the end of the source, read or pushed
//   back). It reports its own messages. True: the rest of the statement is
//   to be skipped (the command failed); false: compiled.
// - What it may use of the statement compiler: stmt_expr() (the expression
//   compiler with the compiler's scanner interface installed),
//   stmt_lineinfo(), proc_end() (the `RET` of a command that ends the
//   procedure), stmt_stopped() (statements.h); ref_compile() and
//   ref_object() (references.h) for the references of its slots;
//   pfx_declare() (core/prefixed_names.h) for LOCAL and STATIC names;
//   rtn_resolve() (routine_resolution.h) for its command routines; and the
//   fields of the site below.
#pragma once
#include <cstdint>

#include "compiler/core/keyword_table.h"

namespace compiler {

// What the command templates need to know of the statement's surroundings.
struct CommandSite {
  // The procedure's header declared parameters (PARAMETERS is then refused).
  bool header_params = false;
};

uint8_t cmd_word(const char* name);
bool cmd_compile(int command_word, const CommandSite& site);

}  // namespace compiler
