// Compiling a command statement with the command templates.
//
// The command compiler reads the statement through the token stream and
// writes its code through the emitters into the procedure being built. What
// belongs to the statement compiler (the expression and reference compilers
// over its scanner interface, line information, routine-name resolution,
// LOCAL and STATIC names, the procedure header and its end) it reaches
// through the services below, so the templates know no statement state;
// command_dispatch.cpp fills them from the statement compiler.
#pragma once
#include <cstdint>

namespace compiler {

// A reference mode bit of the services: an M-> or MEMVAR-> (M. MEMVAR.)
// before the reference is skipped first.
inline constexpr uint8_t kRefModeSkipMemvar = 16;

struct CommandServices {
  // The expression at the current token, of the type letter ('A', 'C', 'L',
  // 'N'), compiled into the object being built; on return the current token
  // is the first one after it. 0, or the expression error n (not reported).
  int (*expression)(char type) = nullptr;
  // The expression at the current token as a code object of its own in
  // `buffer` (kind 129) that ends with `RET` and keeps its source text;
  // *size receives the object's size. 0 or the expression error n.
  int (*code_block)(uint8_t* buffer, uint32_t size, uint32_t* out_size) = nullptr;
  // Reports expression error n (message 6000 + n).
  void (*expression_error)(int n) = nullptr;
  // The reference at the current token in the reference mode (bits: 1 plain
  // variable, 2 array element, 4 alias field, kRefModeSkipMemvar), compiled
  // into the object being built and followed by `TOSTKA_KXRPN`; the current
  // token is then the first one after it. 0, or nonzero when it failed and
  // has been reported.
  int (*reference)(uint8_t mode) = nullptr;
  // Emits the statement's line instruction.
  void (*line_info)() = nullptr;
  // The procedure's closing `RET`; false when it failed (reported).
  bool (*end_procedure)() = nullptr;
  // The extern index and call kind of a runtime routine (its '_' form
  // resolved), entered in the module's extern table.
  uint32_t (*routine_index)(const char* name, uint8_t* call_kind) = nullptr;
  // Enters a LOCAL ('@') or STATIC ('#') name of the current procedure:
  // 0 done, 1 the table is full.
  int (*declare_name)(const char* name, char kind) = nullptr;
  // True when the current procedure's header declared parameters.
  bool (*header_has_parameters)() = nullptr;
};

// Compiles the statement whose first token, the current token, is the
// command word `command` (the lexer still at statement start): its line
// instruction, its variant, the values of its clauses and the calls of its
// routines. 0 compiled, with the statement's end as the current token; 1
// failed, reported (the rest of the statement is to be skipped). The lexer's
// keyword sets are left on the command and clause words.
int tpl_compile(uint8_t command, const CommandServices& services);

// The lexer's classifier of the clause words of the command being compiled
// (its second classifier while a command is compiled).
uint8_t cmd_clause_classifier(const char* name);

}  // namespace compiler
