// Line instructions: the source line of every statement, and its source
// name where it is not the one the procedure began with.
#include <string>

#include "compiler/core/build_area.h"
#include "compiler/core/emit.h"
#include "compiler/core/message_send.h"
#include "compiler/core/messages.h"
#include "compiler/core/token_stream.h"
#include "compiler/statement_state.h"
#include "compiler/statements.h"

namespace compiler {
namespace {

// The data offset of a source name placed in the procedure's data area,
// placing it at first use; kObjNone after the fatal message.
uint32_t line_srcname(const std::string& name) {
  StatementState& s = stmt_state();
  for (const PlacedSource& p : s.placed)
    if (p.name == name) return p.offset;
  if (s.placed.size() >= kMaxLineSources) {
    msg_send(kMsgFatal, kMsgDetailOnly, "LINFO Overflow");
    return kObjNone;
  }
  uint32_t offset = pb_data(name.c_str(), uint32_t(name.size()) + 1);
  if (offset == kObjNone) {
    msg_send(kMsgFatal, kMsgDetailOnly, "CONST Overflow");
    return kObjNone;
  }
  s.placed.push_back(PlacedSource{name, offset});
  return offset;
}

}  // namespace

void stmt_lineinfo() {
  StatementState& s = stmt_state();
  if (s.ctx == nullptr || !s.ctx->line_information || stmt_stopped()) return;
  std::string source = proc_basename(s.ctx->message_source_name);
  uint32_t line = tok_line();
  int failed = 0;
  if (source == s.own_source) {
    failed = cg_line(line);
  } else {
    uint32_t offset = line_srcname(source);
    if (offset == kObjNone) return;
    failed = cg_linesrc(offset, line);
  }
  if (failed != 0) {
    msg_send(kMsgFatal, 1005, "");
    return;
  }
  CompileEvent e;
  e.code = kEventLineInfo;
  e.name = source.c_str();
  e.line = &line;
  if (s.ctx->event != nullptr) s.ctx->event(e);
}

}  // namespace compiler
