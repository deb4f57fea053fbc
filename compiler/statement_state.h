// What the parts of the statement compiler share while a file compiles:
// the procedures defined in the file, the header's parameter names, the
// line information of the procedure, and the handlers of the statements.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "compiler/core/compile_context.h"

namespace compiler {

inline constexpr uint32_t kMaxFileProcedures = 1000;
inline constexpr uint32_t kMaxParams = 40;
inline constexpr uint32_t kParamBytes = 750;
inline constexpr uint32_t kMaxLineSources = 20;

struct PlacedSource {
  std::string name;
  uint32_t offset = 0;
};

struct StatementState {
  CompileContext* ctx = nullptr;
  std::vector<uint32_t> defined;  // extern indexes of the file's procedures
  bool implicit_started = false;
  std::vector<std::string> params;  // of the header just read
  uint32_t param_bytes = 0;
  bool header_params = false;  // the current procedure's header named parameters
  uint32_t header_line = 0;    // the line of the procedure's header or first statement
  std::string own_source;      // the source name the procedure began with
  std::vector<PlacedSource> placed;
};

StatementState& stmt_state();

// The file-name part of a path (after its last "\", "/" or ":").
std::string proc_basename(const std::string& path);

// Procedures (procedures.cpp).
void proc_implicit();
bool proc_header(uint8_t kind, std::string* name);
void proc_body(const std::string& name);
// Records a procedure name as defined in the file; false after its fatal
// message.
bool proc_defined(const std::string& name);
void lineinfo_reset();

// Statements (assignments.cpp); true: the rest of the statement is skipped.
bool compile_assign();
bool compile_incdec();
bool compile_callstmt();

// The "$" line whose "$" is the current token (pragmas.cpp).
void compile_pragma();

// Reads the first token of the next statement, statement words selected and
// statement start on. Empty lines, comments ("&&", "//", NOTE, and "*",
// "**", "*=" or "^" first in a statement) and "$" lines are dealt with on
// the way; the token returned is none of them.
void statement_start();
// A token that cannot start a statement: 1002, statement start and region
// left.
void stray_token();
// The statement ends here (line end or end of the source).
bool token_ends();
// Before a message about the end of a statement: a line end just read is
// given back, so that the message carries the statement's own line and the
// statement loop reads the line end again.
void give_back_line_end();
// Tokens left on a statement: 2012 "extra characters ignored" and the rest
// skipped; true when there were any.
bool extra_characters();

}  // namespace compiler
