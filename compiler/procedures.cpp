// Procedures: the implicit main procedure, PROCEDURE and FUNCTION headers
// with their parameters, bodies, and the closing RET.
#include <cstring>
#include <string>

#include "base/text.h"
#include "compiler/core/build_area.h"
#include "compiler/core/emit.h"
#include "compiler/core/extern_table.h"
#include "compiler/core/lexer.h"
#include "compiler/core/message_send.h"
#include "compiler/core/messages.h"
#include "compiler/core/prefixed_names.h"
#include "compiler/core/prototypes.h"
#include "compiler/core/token_stream.h"
#include "compiler/routine_resolution.h"
#include "compiler/statement_state.h"
#include "compiler/statement_words.h"
#include "compiler/statements.h"
#include "compiler/user_prototypes.h"

namespace compiler {
namespace {

constexpr uint32_t kSyntaxError = 1002;
constexpr uint32_t kParamOverflow = 1003;
constexpr uint32_t kTooBig = 1005;
constexpr uint32_t kRedefined = 1007;
constexpr uint32_t kTooManyProcs = 1010;
constexpr uint32_t kIncomplete = 2011;
constexpr uint32_t kDefinitionRefused = 9002;
constexpr uint32_t kBuiltinName = 9005;

constexpr uint8_t kFlagSwap = 1;
constexpr uint8_t kFlagNative = 2;

CompileContext& ctx() { return *stmt_state().ctx; }

void fatal_token(uint32_t number) { msg_sendf(kMsgFatal, number, ": %s", tok_current().text); }

// The flags a procedure starts from; a module holds virtual-machine code only.
uint8_t starting_flags() {
  uint8_t flags = ctx().default_procedure_flags;
  if (ctx().module_only) flags = uint8_t(flags & ~kFlagNative);
  return flags;
}

// The built-in routine a name calls, or nullptr when the name is no built-in
// (a command routine or a user prototype is none).
const char* builtin_routine(const char* name) {
  const char* routine = nullptr;
  const char* signature = nullptr;
  uint32_t flags = 0;
  if (proto_lookup(name, &routine, &signature, &flags) || signature == nullptr) return nullptr;
  uint8_t flag = 0;
  if (proto_user(name, &signature, &flag) >= 0) return nullptr;
  return routine;
}

// The emitters' call mode from bit 0 of the procedure's flags, as the
// driver's opening event left them.
void set_call_mode() { cg_callmode(uint8_t(ctx().procedure_flags & kFlagSwap)); }

// Tells the driver; true when it refuses (a procedure header).
bool send_event(uint8_t code, const std::string& name, uint8_t flags, uint32_t line) {
  CompileEvent e;
  e.code = code;
  e.name = name.c_str();
  e.flags = flags;
  e.line = &line;
  return ctx().event != nullptr && ctx().event(e);
}

// Event 8, then the code object's header.
void proc_begin_info(const std::string& name) {
  StatementState& s = stmt_state();
  std::string source = proc_basename(ctx().message_source_name);
  uint32_t line = s.header_line;
  send_event(kEventProcedureInfo, name, ctx().procedure_flags, line);
  std::string upper = name;
  str_upper(upper.data());
  pb_header(ctx().procedure_flags, upper, source, line);
  s.own_source = source;
  pfx_reset();
  pfx_setproc(upper.c_str());
}

bool add_param(const char* name) {
  StatementState& s = stmt_state();
  uint32_t bytes = uint32_t(std::strlen(name)) + 1;
  if (s.params.size() >= kMaxParams || s.param_bytes + bytes >= kParamBytes) {
    msg_send(kMsgFatal, kParamOverflow, "");
    return false;
  }
  s.params.emplace_back(name);
  s.param_bytes += bytes;
  return true;
}

// The parameter list in parentheses: names separated by ",".
bool proc_params() {
  bool opened = false;
  for (;;) {
    if (tok_next()) {
      give_back_line_end();
      give_back_line_end();
    msg_send(kMsgFatal, kIncomplete, "");
      return false;
    }
    const CurrentToken& t = tok_current();
    if (!opened && t.cls == '(') {
      opened = true;
      continue;
    }
    if (opened && t.cls == ')') return true;
    if (opened && t.cls == ',') continue;
    if (opened && t.cls == kTokName && t.subclass == kNamePlain) {
      if (!add_param(t.text)) return false;
      continue;
    }
    fatal_token(kSyntaxError);
    return false;
  }
}

// SWAP and NOSWAP after the header, each at most once.
void swap_words(uint8_t* flags) {
  bool swap_seen = false;
  bool noswap_seen = false;
  while (!tok_next()) {
    const CurrentToken& t = tok_current();
    bool swap = t.cls == kTokName && t.subclass == kDoSwap && !swap_seen;
    bool noswap = t.cls == kTokName && t.subclass == kDoNoSwap && !noswap_seen;
    if (!swap && !noswap) {
      syntax_error(0);
      return;
    }
    if (swap) {
      swap_seen = true;
      *flags = uint8_t(*flags | kFlagSwap);
    } else {
      noswap_seen = true;
      *flags = uint8_t(*flags & ~kFlagSwap);
    }
  }
}

// The parameters named by the header arrive through CMD_PARAM: a variable
// reference for each, the last first, and the CallFlags word.
void proc_recvparams() {
  StatementState& s = stmt_state();
  if (s.params.empty()) return;
  bool failed = false;
  for (size_t i = s.params.size(); i-- > 0;) {
    const std::string& p = s.params[i];
    failed = failed || cg_pushconst(12, p.data(), uint32_t(p.size())) != 0;
  }
  uint32_t n = uint32_t(s.params.size());
  uint8_t kind = 0;
  uint32_t routine = rtn_resolve("CMD_PARAM", &kind);
  failed = failed || cg_pushw(n) != 0 || cg_call(routine, kind, n + 1) != 0;
  if (failed) msg_send(kMsgFatal, kTooBig, "");
}

// Statements until the end of the source or the next header; any other
// word that ends a round is out of place here.
void procedure_statements() {
  for (;;) {
    int word = compile_stmts(0, -1);
    if (word == kRoundEnd || word == kWordProcedure || word == kWordFunction) return;
    syntax_error(0);
  }
}

}  // namespace

std::string proc_basename(const std::string& path) {
  // Scanned back by hand: find_last_of would search its set once per character.
  size_t cut = path.size();
  while (cut > 0 && path[cut - 1] != '\\' && path[cut - 1] != '/' && path[cut - 1] != ':') --cut;
  return path.substr(cut);
}

void lineinfo_reset() {
  StatementState& s = stmt_state();
  s.own_source.clear();
  s.placed.clear();
}

bool proc_defined(const std::string& name) {
  StatementState& s = stmt_state();
  uint8_t kind = 0;
  uint32_t index = rtn_resolve(name.c_str(), &kind);
  if (stmt_stopped()) return false;
  for (uint32_t known : s.defined) {
    if (known == index) {
      msg_sendf(kMsgFatal, kRedefined, ": %s", name.c_str());
      return false;
    }
  }
  if (s.defined.size() >= kMaxFileProcedures) {
    msg_send(kMsgFatal, kTooManyProcs, "");
    return false;
  }
  s.defined.push_back(index);
  return true;
}

void proc_implicit() {
  StatementState& s = stmt_state();
  ctx().procedure_flags = starting_flags();
  lineinfo_reset();
  s.header_params = false;
  std::string source = ctx().message_source_name.empty() ? ctx().source_path : ctx().message_source_name;
  std::string name = proc_basename(source);
  name = name.substr(0, name.find('.'));
  str_upper(name.data());
  if (!proc_defined(name)) return;
  s.header_line = tok_line();
  send_event(kEventMainProcedure, name, ctx().procedure_flags, s.header_line);
  set_call_mode();
  proc_begin_info(name);
  procedure_statements();
  proc_end();
}

bool proc_header(uint8_t kind, std::string* name) {
  StatementState& s = stmt_state();
  s.params.clear();
  s.param_bytes = 0;
  uint8_t flags = ctx().default_procedure_flags;
  s.header_line = tok_line();
  if (tok_next()) {
    give_back_line_end();
    msg_send(kMsgFatal, kIncomplete, "");
    return false;
  }
  const CurrentToken& t = tok_current();
  if (t.cls != kTokName) {
    fatal_token(kSyntaxError);
    return false;
  }
  *name = t.text;
  bool has_params = t.subclass == kNameCall;
  if (const char* routine = builtin_routine(name->c_str())) {
    msg_sendf(kMsgFatal, kBuiltinName, ": %s", routine);
    return false;
  }
  if (!proc_defined(*name)) return false;
  if (has_params && !proc_params()) return false;
  swap_words(&flags);
  if (!token_ends()) {
    fatal_token(kSyntaxError);
    return false;
  }
  if (ctx().module_only) flags = uint8_t(flags & ~kFlagNative);
  ctx().procedure_flags = flags;
  s.header_params = !s.params.empty();
  if (send_event(kind == 1 ? kEventProcedure : kEventFunction, *name, flags, s.header_line)) {
    msg_send(kMsgFatal, kDefinitionRefused, "");
    return false;
  }
  return true;
}

void proc_body(const std::string& name) {
  set_call_mode();
  lineinfo_reset();
  uint8_t kind = 0;
  rtn_resolve(name.c_str(), &kind);
  proc_begin_info(name);
  stmt_lineinfo();
  proc_recvparams();
  procedure_statements();
  proc_end();
}

bool proc_end() {
  if (cg_return() == 0) return true;
  msg_send(kMsgFatal, kTooBig, "");
  return false;
}

}  // namespace compiler
