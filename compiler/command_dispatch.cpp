// The statement compiler's entry to the command templates: the services of
// the templates filled from the statement compiler's parts.
#include "compiler/command_dispatch.h"

#include "compiler/cmd_compile.h"
#include "compiler/core/build_area.h"
#include "compiler/core/emit.h"
#include "compiler/core/expr.h"
#include "compiler/core/message_send.h"
#include "compiler/core/prefixed_names.h"
#include "compiler/references.h"
#include "compiler/routine_resolution.h"
#include "compiler/statements.h"

namespace compiler {
namespace {

// The services take no context argument, so header_has_parameters finds the site here. It points
// at the caller's object only while tpl_compile runs and is null otherwise.
const CommandSite* g_site = nullptr;

int expression(char type) { return expr_compile(stmt_expr(), type); }

int code_block(uint8_t* buffer, uint32_t size, uint32_t* out_size) {
  ExprObjRequest request;
  request.type = 'A';
  request.kind = kObjBlock;
  request.buffer = buffer;
  request.size = size;
  request.add_return = true;
  request.call_mode = cg_getcallmode();
  request.keep_source = true;
  ExprObjResult result;
  // The size is passed on whatever the error code says, so a caller must look at the returned code
  // first.
  int e = expr_compile_obj(stmt_expr(), request, &result);
  *out_size = result.size;
  return e;
}

// Zero means success here, the reverse of ref_append's result. The low three bits of the mode go
// to ref_compile as they are, the skip bit is translated to its own flag, and nothing is appended
// unless the reference came back as kRefDone.
int reference(uint8_t mode) {
  uint32_t size = 0;
  int skip = (mode & kRefModeSkipMemvar) != 0 ? kRefSkipMemvar : 0;
  if (ref_compile(true, &size, (mode & 7) | skip) != kRefDone) return 1;
  return ref_append() ? 0 : 1;
}

bool header_has_parameters() { return g_site != nullptr && g_site->header_params; }

// Built once on the first call and then shared, so nothing that differs between statements may be
// stored in it.
const CommandServices& services() {
  static const CommandServices s = [] {
    CommandServices x;
    x.expression = expression;
    x.code_block = code_block;
    x.expression_error = expr_error;
    x.reference = reference;
    x.line_info = stmt_lineinfo;
    x.end_procedure = proc_end;
    x.routine_index = rtn_resolve;
    x.declare_name = pfx_declare;
    x.header_has_parameters = header_has_parameters;
    return x;
  }();
  return s;
}

}  // namespace

bool cmd_compile(int command_word, const CommandSite& site) {
  g_site = &site;
  int r = tpl_compile(uint8_t(command_word), services());
  g_site = nullptr;
  return r != 0;
}

}  // namespace compiler
