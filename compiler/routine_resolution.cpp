// Routine names to extern indexes through the prototype tables.
#include "compiler/routine_resolution.h"

#include <string>

#include "compiler/core/compile_context.h"
#include "compiler/core/extern_table.h"
#include "compiler/core/message_send.h"
#include "compiler/core/messages.h"
#include "compiler/core/prototypes.h"

namespace compiler {
namespace {

constexpr uint32_t kNoPrototype = 2016;
constexpr uint32_t kTypesNotChecked = 2017;

bool underscore_forms() {
  CompileContext* ctx = compile_context();
  // With no context the underscore forms count as on.
  return ctx == nullptr || ctx->extended_names;
}

// A prototype that asks for the underscore form enters its routine with '_' added, so ABC becomes
// ABC_. Index 0 is also a valid entry, so the return value alone does not reveal a failure.
uint32_t enter(const ProtoCall& call) {
  std::string routine(call.routine);
  if (call.underscore) routine += '_';
  int32_t index = ext_add(routine);
  if (index >= 0) return uint32_t(index);
  msg_send(kMsgFatal, kMsgDetailOnly, "No Memory");
  return 0;
}

}  // namespace

uint32_t rtn_resolve(const char* name, uint8_t* call_kind) {
  ProtoCall call;
  proto_resolve(name, underscore_forms(), &call);
  if (call_kind != nullptr) *call_kind = uint8_t(call.flags & kProtoCallKind);
  return enter(call);
}

uint32_t rtn_callres(const char* name, const char** signature, uint32_t* flags) {
  ProtoCall call;
  bool unknown = proto_resolve(name, underscore_forms(), &call);
  // An unknown name only draws warnings; it is still entered and gets an index.
  if (unknown) {
    msg_sendf(kMsgWarning3, kNoPrototype, ": %s", name);
    msg_sendf(kMsgWarning3, kTypesNotChecked, ": %s", name);
  }
  // This must come before the signature and flags are handed out, since callers are to see the
  // call in its function form.
  proto_as_function(&call);
  if (signature != nullptr) *signature = call.signature;
  if (flags != nullptr) *flags = call.flags;
  return enter(call);
}

uint32_t rtn_doname(const char* name, uint8_t* call_kind) {
  // The copy is what gets resolved after the event, so the result does not depend on the name's
  // buffer outliving the handler.
  std::string copy(name);
  // The name as a NUL-ended text constant: the kind byte, then the text.
  std::string constant(1, char(4));
  constant += copy;
  constant += '\0';
  CompileEvent event;
  event.code = kEventTemplateItem;
  event.item_kind = 4;
  // For AB the bytes are 4, 'A', 'B', 0. They belong to a local string, so the handler may use the
  // pointer only during the call.
  event.constant = reinterpret_cast<const uint8_t*>(constant.data());
  CompileContext* ctx = compile_context();
  if (ctx != nullptr && ctx->event != nullptr) ctx->event(event);
  return rtn_resolve(copy.c_str(), call_kind);
}

}  // namespace compiler
