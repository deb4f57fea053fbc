// Binding and linking of loaded code objects, deferred calls and the swap-mode trampolines of module routines.
#include "vm/routine_linking.h"

#include <cstring>
#include <vector>

#include "base/grow_array.h"
#include "base/lasting.h"
#include "base/string.h"
#include "compiler/core/code_object.h"
#include "compiler/core/le_bytes.h"
#include "compiler/core/opcodes.h"
#include "vm/arg_stack.h"
#include "vm/extension_calls.h"
#include "vm/extension_registry.h"
#include "vm/interpreter.h"
#include "vm/line_info.h"
#include "vm/module_loader.h"
#include "vm/routine_table.h"
#include "vm/run_error.h"
#include "vm/run_services.h"
#include "vm/run_state.h"
#include "vm/value_stack.h"

namespace {

constexpr uint8_t op(VmOpcode code) { return uint8_t(code); }

Lasting<GrowArray<String>> deferred;

// The CALLV operands of one link already given the module trampoline with
// their PUSHRTN. Kept from link to link: a run-time error raised in the
// middle of a link leaves the function without unwinding, and a list of its
// own would be lost with it.
Lasting<std::vector<uint32_t>> claimedCalls;

// PUSHRTN of a routine: the CALLV that must follow it gets `trampoline`.
// `operand` is PUSHRTN's operand.
void retarget_callv(uint8_t* operand, uint32_t trampoline) {
  if (operand[4] != op(VmOpcode::CALLV)) rt_error(kErrInternal);
  le_put32(operand + 5, trampoline);
}

// A deferred instruction rewritten to the call form of what defines its
// name: the call code, PUSHRTN with the trampoline on its CALLV, or the
// descriptor code, each with `value`.
void rewrite(uint8_t* operand, uint8_t call, uint32_t (*trampoline)(), uint8_t descriptor, uint32_t value) {
  uint8_t code = operand[-1];
  le_put32(operand, value);
  if (code == op(VmOpcode::DEFCALL)) {
    operand[-1] = call;
  } else if (code == op(VmOpcode::DEFPUSHRTN)) {
    retarget_callv(operand, trampoline());
    operand[-1] = op(VmOpcode::PUSHRTN);
  } else {
    operand[-1] = descriptor;
  }
}

// (code-pointer slot, driver value, CallFlags, arguments...): a CALLV of a
// driver function.
VmWord drvcall_tramp(const VmWord* words) {
  VmRoutine (*hook)(uint32_t) = vm_link_hooks().drv_callref;
  VmRoutine routine = hook != nullptr ? hook(uint32_t(words[1])) : nullptr;
  if (routine == nullptr) rt_error_text(kErrInternal, "RUNPSD");
  vecall_push(reinterpret_cast<VmWord*>(words[0]));
  routine(words + 2);
  vstk_pop(8);
  return vecall_pop();
}

uint32_t callable(VmRoutine routine) {
  uint32_t index = rtn_register(routine);
  if (index == UINT32_MAX) rt_error(kErrInternal);
  return index;
}

uint32_t drvcall_trampoline() { return callable(drvcall_tramp); }

}  // namespace

void kxinitconst(uint8_t* object) {
  CodeObjectHeader h = obj_read_header(object);
  if (h.data_offset == kObjNone || h.run_once == kObjNone) return;
  uint8_t* data = object + kObjHeaderSize + h.data_offset;
  if (data[h.run_once] != 0) return;
  data[h.run_once] = 1;
  ldr_bindnames(object);
}

void ldr_bindnames(uint8_t* object) {
  CodeObjectHeader h = obj_read_header(object);
  if (h.data_offset == kObjNone) return;
  uint8_t* code = object + kObjHeaderSize;
  uint8_t* data = code + h.data_offset;
  const char* pool = reinterpret_cast<const char*>(code + h.pool_offset);
  for (uint32_t i = 0; i < h.varref_count; ++i) {
    uint8_t* constant = data + le_get32(code + h.varref_offset + 4 * i);
    const char* name = pool + le_get32(constant + 1);
    le_put32(constant + 1, name[0] == '&' ? 0 : symbol_lookup(name));
  }
}

void ldr_bind(uint8_t* object) {
  CodeObjectHeader h = obj_read_header(object);
  if (h.data_offset != kObjNone && h.run_once != kObjNone)
    object[kObjHeaderSize + h.data_offset + h.run_once] = 0;
  kxinitconst(object);
}

void ldr_link(uint8_t* object, int32_t routine) {
  CodeObjectHeader h = obj_read_header(object);
  if (h.extern_offset == kObjNone) return;
  uint8_t* code = object + kObjHeaderSize;
  std::vector<uint32_t>& claimed = *claimedCalls;
  claimed.clear();
  for (uint32_t i = 0; i < h.extern_count; ++i) {
    uint32_t at = le_get32(code + h.extern_offset + 4 * i);
    bool done = false;
    for (uint32_t c : claimed) done = done || c == at;
    if (done) continue;
    uint8_t* operand = code + at;
    const char* name = ldr_extern_name(routine, le_get32(operand));
    if (name == nullptr) rt_error(kErrInternal);
    int row = rtn_findrow(name);
    if (row >= 0) {
      le_put32(operand, uint32_t(row));
      continue;
    }
    int answer = lnk_found(name, operand);
    if (answer == 2) claimed.push_back(at + 5);
    if (answer == 0 && lnk_defer(name, operand) == 0) {
      // Only calls can wait for their routine; any other operand that names
      // nothing would call whatever its number happens to be.
      rt_error_text(kErrNotFound, name);
    }
  }
}

int lnk_found(const char* name, uint8_t* operand) {
  int32_t index = ldr_find(name);
  if (index < 0) return 0;
  switch (operand[-1]) {
    case op(VmOpcode::CALLEXT):
      operand[-1] = op(VmOpcode::CALLMOD);
      le_put32(operand, uint32_t(index));
      return 1;
    case op(VmOpcode::PUSHRTN):
      le_put32(operand, uint32_t(index));
      retarget_callv(operand, lnk_trampoline());
      return 2;
    case op(VmOpcode::PUSHDESC):
      operand[-1] = op(VmOpcode::PUSHDESCI);
      le_put32(operand, uint32_t(index));
      return 1;
    default:
      return 0;
  }
}

int lnk_defer(const char* name, uint8_t* operand) {
  uint8_t deferredCode;
  switch (operand[-1]) {
    case op(VmOpcode::CALLEXT): deferredCode = op(VmOpcode::DEFCALL); break;
    case op(VmOpcode::PUSHRTN): deferredCode = op(VmOpcode::DEFPUSHRTN); break;
    case op(VmOpcode::PUSHDESC): deferredCode = op(VmOpcode::DEFPUSHDESC); break;
    default: return 0;
  }
  operand[-1] = deferredCode;
  le_put32(operand, dfr_add(name));
  return 1;
}

void lnk_resolve(uint8_t* operand) {
  const char* name = dfr_name(le_get32(operand));
  if (name == nullptr) rt_error(kErrInternal);
  uint8_t code = operand[-1];
  if (code < op(VmOpcode::DEFCALL) || code > op(VmOpcode::DEFPUSHDESC)) rt_error(kErrInternal);
  int32_t index = ldr_find(name);
  if (index >= 0) {
    rewrite(operand, op(VmOpcode::CALLMOD), lnk_trampoline, op(VmOpcode::PUSHDESCI), uint32_t(index));
    return;
  }
  int64_t function = xlib_findfunc(name);
  if (function >= 0) {
    rewrite(operand, op(VmOpcode::XCALL), xlib_trampoline, op(VmOpcode::XPUSHDESC), uint32_t(function));
    return;
  }
  int64_t (*driverFind)(const char*) = vm_link_hooks().drv_findfunc;
  int64_t driver = driverFind != nullptr ? driverFind(name) : -1;
  if (driver >= 0) {
    rewrite(operand, op(VmOpcode::DRVCALL), drvcall_trampoline, op(VmOpcode::DRVPUSHDESC), uint32_t(driver));
    return;
  }
  rt_error_text(kErrNotFound, name);
}

uint32_t lnk_trampoline() { return callable(vecall_tramp); }

uint32_t dfr_add(const char* name) {
  for (int i = 0; i < deferred->Count(); ++i)
    if (std::strcmp(deferred->At(i).Text(), name) == 0) return uint32_t(i);
  return uint32_t(deferred->Add(String(name)));
}

const char* dfr_name(uint32_t index) {
  return index < uint32_t(deferred->Count()) ? deferred->At(int(index)).Text() : nullptr;
}

uint32_t dfr_count() { return uint32_t(deferred->Count()); }

void dfr_reset() { deferred->Resize(0); }

VmWord vecall_tramp(const VmWord* words) {
  vecall_push(reinterpret_cast<VmWord*>(words[0]));
  vm_module_routine(uint32_t(words[1]))(words + 2);
  vstk_pop(8);
  return vecall_pop();
}

VmWord kxinitconst_routine(const VmWord* words) {
  kxinitconst(reinterpret_cast<uint8_t*>(words[0]));
  return 0;
}

VmWord kxexeswp(const VmWord* words) {
  const uint8_t* nameItem = word_item(words[0]);
  const char* chars = nullptr;
  uint32_t length = 0;
  if (!value_text(nameItem, &chars, &length)) rt_error(kErrNotFound, nameItem);
  String name(chars, int(length));
  uint8_t* object = ldr_code(ldr_find(name.Text()));
  if (object == nullptr) rt_error_text(kErrNotFound, name.Text());
  CodeObjectHeader h = obj_read_header(object);
  const uint8_t* data = h.data_offset != kObjNone ? object + kObjHeaderSize + h.data_offset : nullptr;
  auto text = [data](uint32_t offset) {
    return data != nullptr && offset != kObjNone ? reinterpret_cast<const char*>(data + offset) : "";
  };
  // The level keeps the name the object holds: it lives as long as the run.
  level_enter(text(h.name), words + 2, false);
  const LineInfo saved = linfo_current();
  linfo_set(0, text(h.source_name), 0);
  level_set_data(data);
  // Native code is never run.
  if (h.kind != kObjRoutine) rt_error(kErrInternal);
  vm_runcode(object);
  linfo_restore(saved);
  return level_leave();
}

VmWord getswap_ovkldr(const VmWord*) { return 0; }
