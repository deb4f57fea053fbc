// The macro compiler: the scanner interface over the language core, the compile, the link and the error state.
#include "vm/macro_compiler.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/text.h"
#include "compiler/core/build_area.h"
#include "compiler/core/code_object.h"
#include "compiler/core/extern_table.h"
#include "compiler/core/le_bytes.h"
#include "compiler/core/lexer.h"
#include "compiler/core/macro_names.h"
#include "compiler/core/message_send.h"
#include "compiler/core/messages.h"
#include "compiler/core/prototypes.h"
#include "compiler/core/token_stream.h"
#include "vm/code_check.h"
#include "vm/routine_linking.h"
#include "vm/routine_table.h"
#include "vm/run_error.h"
#include "vm/string_handles.h"

namespace {

struct MacroState {
  // The text being compiled and how much of it the lexer has taken.
  const char* text = nullptr;
  uint32_t length = 0;
  uint32_t taken = 0;
  bool oneshot = false;
  bool prototypes = false;
  int error = 0;
  std::string error_text;
  uint32_t offsets[kMacroMode.extern_names] = {};
  uint8_t pool[kMacroMode.extern_pool] = {};
};

MacroState mac;

void set_error(int number, const char* text) {
  if (mac.error != 0) return;
  mac.error = number;
  mac.error_text = text != nullptr ? text : "";
}

int32_t read_text(char* buffer, int32_t size) {
  uint32_t n = std::min<uint32_t>(uint32_t(size), mac.length - mac.taken);
  std::memcpy(buffer, mac.text + mac.taken, n);
  mac.taken += n;
  return int32_t(n);
}

void lexer_error(int n) { set_error(kMacLexerBase + n, n >= 1 && n <= 5 ? tok_current().text : ""); }

// Warnings (classes '2' to '4') leave the compile standing.
bool failing_class(uint8_t cls) { return cls == kMsgStatement || cls == kMsgError || cls == kMsgFatal; }

void expression_error(int n) {
  bool token_detail = true;
  if (!failing_class(expr_error_class(n, &token_detail))) return;
  set_error(kMacExprBase + n, token_detail ? tok_current().text : "");
}

// The routine name entered in the small extern table; a macro that calls
// more names than it holds cannot be run.
uint32_t enter(const ProtoCall& call) {
  std::string routine(call.routine);
  if (call.underscore) routine += '_';
  int32_t index = ext_add(routine);
  if (index < 0) rt_error_text(kErrNoMemory, "MACRO");
  return uint32_t(index);
}

// At run time the "_" forms are always on: there is no option to turn them off.
uint32_t routine_index(const char* name, uint8_t* call_kind) {
  ProtoCall call;
  proto_resolve(name, true, &call);
  if (call_kind != nullptr) *call_kind = uint8_t(call.flags & kProtoCallKind);
  return enter(call);
}

uint32_t function_lookup(const char* name, const char** signature, uint32_t* flags) {
  ProtoCall call;
  proto_resolve(name, true, &call);
  proto_as_function(&call);
  if (signature != nullptr) *signature = call.signature;
  if (flags != nullptr) *flags = call.flags;
  return enter(call);
}

ScannerIface macro_iface() {
  ScannerIface f = scanner_over_tokens();
  f.routine_index = routine_index;
  f.function_lookup = function_lookup;
  f.extern_name = ext_name;
  f.error = expression_error;
  f.upper = str_upper;
  return f;
}

// The lexer over the text alone, the small extern table, the marks of the
// macro mode and the prototype table (prepared on the first compile).
void start(const char* text, uint32_t length) {
  mac.text = text;
  mac.length = length;
  mac.taken = 0;
  mac.error = 0;
  mac.error_text.clear();
  if (!mac.prototypes) {
    if (proto_init()) rt_error_text(kErrNoMemory, "MACRO");
    mac.prototypes = true;
  }
  ext_init(mac.offsets, kMacroMode.extern_names, mac.pool, kMacroMode.extern_pool);
  lex_init(read_text, lexer_error, nullptr, nullptr, nullptr, kTokenTextSize);
  lex_stmtstart_off();
  tok_reset();
  pb_setmarklimit(kMacroMode.marks);
}

// The extern operands of the object become calls: a routine of the table,
// else a loaded module routine; a name that is neither fails the compile.
bool link(uint8_t* object) {
  CodeObjectHeader h = obj_read_header(object);
  if (h.extern_offset == kObjNone) return true;
  uint8_t* code = object + kObjHeaderSize;
  std::vector<uint32_t> claimed;
  for (uint32_t i = 0; i < h.extern_count; ++i) {
    uint32_t at = le_get32(code + h.extern_offset + 4 * i);
    if (std::find(claimed.begin(), claimed.end(), at) != claimed.end()) continue;
    uint8_t* operand = code + at;
    const char* name = ext_name(le_get32(operand));
    int row = rtn_findrow(name);
    if (row >= 0) {
      le_put32(operand, uint32_t(row));
      continue;
    }
    int answer = lnk_found(name, operand);
    if (answer == 0) {
      set_error(kMacUnknownName, name);
      return false;
    }
    if (answer == 2) claimed.push_back(at + 5);
  }
  return true;
}

}  // namespace

uint32_t mac_build(const char* text, uint32_t length, uint8_t* buffer, uint32_t size) {
  start(text, length);
  ScannerIface iface = macro_iface();
  ExprCompiler ec;
  ec.macro = mac_expr;
  expr_setiface(ec, &iface);
  expr_next(ec);
  ExprObjRequest rq;
  rq.type = 'A';
  rq.kind = kObjRoutine;
  rq.buffer = buffer;
  rq.size = size;
  rq.add_return = true;
  // Blocks inside the macro keep their own constants, so they outlive it.
  rq.call_mode = 1;
  rq.run_once = mac.oneshot;
  mac.oneshot = false;
  ExprObjResult result;
  int r = expr_compile_obj(ec, rq, &result);
  if (r != kExprOk) expression_error(r);
  if (r != kExprOk && mac.error == 0) set_error(kMacExprBase + r, tok_current().text);
  // Anything after the expression is not part of it.
  if (mac.error == 0 && tok_current().cls != kTokEnd) set_error(kMacExprBase + kExprSyntax, tok_current().text);
  return mac.error == 0 ? result.size : 0;
}

const char* mac_extern_name(uint32_t index) { return ext_name(index); }

MacroObject mac_compile(const char* text, uint32_t length) {
  StrBuffer b = str_alloc(kMacroMode.buffer);
  uint8_t* buffer = reinterpret_cast<uint8_t*>(b.buffer);
  uint32_t size = mac_build(text, length, buffer, kMacroMode.buffer);
  if (size != 0) {
    const char* why = nullptr;
    if (!code_verify(buffer, size, {ext_count()}, &why)) set_error(kMacExprBase + kExprTooLarge, "");
    else if (link(buffer)) return {buffer, b.handle, size};
  }
  str_free(b.handle);
  return {};
}

void mac_oneshot() { mac.oneshot = true; }

void mac_release(const MacroObject& object) { str_free(object.handle); }

int mac_errnum() { return mac.error; }
const char* mac_errtext() { return mac.error_text.c_str(); }

void mac_seterror(int number, const char* text) {
  mac.error = number;
  mac.error_text = text != nullptr ? text : "";
}

void mac_error(int code) {
  std::string operand = mac.error == kMacUnknownName ? "? Func" : "ERR " + std::to_string(mac.error);
  if (!mac.error_text.empty()) operand += " : " + mac.error_text;
  if (operand.size() > kMacOperandLength) operand.resize(kMacOperandLength);
  rt_error_text(code, operand.c_str());
}
