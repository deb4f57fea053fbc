// DO name WITH arguments: the call of a procedure by its name at run time,
// through the routine the driver names for it.
#include <cstring>
#include <string>
#include <vector>

#include "base/text.h"
#include "compiler/control_flow.h"
#include "compiler/core/build_area.h"
#include "compiler/core/code_object.h"
#include "compiler/core/compile_context.h"
#include "compiler/core/emit.h"
#include "compiler/core/expr.h"
#include "compiler/core/lexer.h"
#include "compiler/core/message_send.h"
#include "compiler/core/messages.h"
#include "compiler/core/token_stream.h"
#include "compiler/routine_resolution.h"
#include "compiler/statement_state.h"
#include "compiler/statement_words.h"
#include "compiler/statements.h"

namespace compiler {
namespace {

constexpr uint32_t kPoolOverflow = 1003;
constexpr uint32_t kTooBig = 1005;
constexpr uint32_t kNameExpected = 2004;
constexpr uint8_t kTagText = 4;
constexpr uint32_t kPoolSize = 40960;
constexpr uint32_t kPieceRoom = 400;
constexpr size_t kMaxSlots = 399;
constexpr uint32_t kMaxPopstk = 255;

// How a value is handed to the routine.
enum class Hand { kValue, kReference };

struct Slot {
  uint32_t offset = 0;  // the piece in the pool; none for a text
  std::string text;     // the name taken as its own text
  bool is_text = false;
};

struct DoCall {
  std::vector<uint8_t> pool = std::vector<uint8_t>(kPoolSize);
  uint32_t used = 0;
  std::vector<Slot> slots;
  uint32_t items = 0;  // temporary items the arguments leave on the value stack
};

bool fatal(uint32_t number) {
  msg_send(kMsgFatal, number, "");
  return false;
}

// The expression at the current token, handed over, as a piece of the pool.
bool piece(DoCall& call, char type, Hand hand) {
  uint32_t room = kPoolSize - call.used;
  if (room < kPieceRoom) return fatal(kPoolOverflow);
  PbState area;
  CgState emitters;
  pb_getstate(&area);
  cg_getstate(&emitters);
  uint8_t mode = cg_getcallmode();
  pb_carve(call.pool.data() + call.used, room, false);
  pb_setkind(kObjBlock);
  cg_resetpeep();
  cg_callmode(mode);
  int e = expr_compile(stmt_expr(), type);
  // Calls inside the argument release their own arguments' items: only the
  // argument's own hand-over is left for the statement to release.
  uint32_t before = cg_handovers();
  if (e == kExprOk) {
    int handed = hand == Hand::kValue ? cg_tostk(false, nullptr) : cg_tostkx();
    if (handed != 0) e = kExprTooLarge;
  }
  uint32_t items = cg_handovers() - before;
  uint32_t size = e == kExprOk ? pb_finish() : 0;
  uint32_t at = e == kExprOk ? uint32_t(pb_object() - call.pool.data()) : 0;
  pb_setstate(area);
  cg_setstate(emitters);
  if (e == kExprOk && size == 0) e = kExprTooLarge;
  if (e != kExprOk) {
    give_back_line_end();
    expr_error(e);
    return false;
  }
  Slot s;
  s.offset = at;
  call.slots.push_back(s);
  call.used = at + size;
  call.items += items;
  return true;
}

// Slot 0: the routine's name. While names may end in "_", a plain name is
// its own text; a string, a parenthesised expression or a call is a value.
bool routine_name(DoCall& call) {
  CompileContext* ctx = compile_context();
  bool name_forms = ctx == nullptr || ctx->extended_names;
  const CurrentToken& t = tok_current();
  if (!name_forms) return piece(call, 'C', Hand::kValue);
  bool expression = t.cls == kTokString || t.cls == kTokBlockText || t.cls == '(' ||
                    (t.cls == kTokName && t.subclass == kNameCall);
  if (expression || t.cls != kTokName) return piece(call, 'A', Hand::kValue);
  Slot s;
  s.is_text = true;
  s.text = t.text;
  call.slots.push_back(s);
  tok_next();
  return true;
}

bool argument(DoCall& call) {
  if (call.slots.size() > kMaxSlots) return fatal(kTooBig);
  const CurrentToken& t = tok_current();
  if (t.cls == kTokName && t.subclass == kDoWith) return syntax_error(0) != 0;
  if (t.cls == '@') {
    tok_next();
    if (t.cls != kTokName || t.subclass != kNamePlain) {
      give_back_line_end();
      msg_send(kMsgStatement, kNameExpected, "");
      return false;
    }
  }
  bool element = t.cls == kTokName && t.subclass == kNameIndex;
  return piece(call, 'A', element ? Hand::kValue : Hand::kReference);
}

bool arguments(DoCall& call) {
  if (token_ends()) return true;
  const CurrentToken& t = tok_current();
  if (t.cls == kTokName && t.subclass == kDoWith && tok_next()) return !incomplete_after();
  for (;;) {
    if (!argument(call)) return false;
    if (token_ends()) return true;
    if (t.cls != ',') return syntax_error(0) != 0;
    if (tok_next()) return !incomplete_after();
  }
}

// Make mode learns of the routines that DO names as constants.
void tell_called(const Slot& name) {
  CompileContext* ctx = compile_context();
  if (!name.is_text || ctx == nullptr || ctx->event == nullptr) return;
  std::vector<uint8_t> constant;
  constant.push_back(kTagText);
  constant.insert(constant.end(), name.text.begin(), name.text.end());
  constant.push_back(0);
  CompileEvent e;
  e.code = kEventDoCall;
  e.constant = constant.data();
  ctx->event(e);
}

std::string dispatch_routine() {
  std::string routine;
  CompileContext* ctx = compile_context();
  if (ctx != nullptr && ctx->event != nullptr) {
    CompileEvent e;
    e.code = kEventDoRoutine;
    e.name_buffer = &routine;
    ctx->event(e);
  }
  str_upper(routine.data());
  return routine;
}

bool emit_call(const DoCall& call) {
  for (size_t i = call.slots.size(); i-- > 0;) {
    const Slot& s = call.slots[i];
    int failed = s.is_text ? cg_pushtext(s.text.c_str()) : pb_merge(call.pool.data() + s.offset);
    if (failed != 0) return fatal(kTooBig);
    cg_resetpeep();
  }
  uint32_t n = uint32_t(call.slots.size());
  if (cg_pushw(n) != 0) return fatal(kTooBig);
  std::string routine = dispatch_routine();
  uint8_t kind = 0;
  uint32_t index = rtn_resolve(routine.c_str(), &kind);
  if (stmt_stopped()) return false;
  if (cg_call(index, 1, n + 1) != 0) return fatal(kTooBig);
  for (uint32_t left = call.items; left != 0;) {
    uint32_t n = left < kMaxPopstk ? left : kMaxPopstk;
    if (cg_popstk(n) != 0) return fatal(kTooBig);
    left -= n;
  }
  return true;
}

}  // namespace

bool compile_doproc() {
  stmt_lineinfo();
  DoCall call;
  if (!routine_name(call)) return true;
  tell_called(call.slots[0]);
  if (!arguments(call)) return true;
  emit_call(call);
  return !token_ends();
}

}  // namespace compiler
