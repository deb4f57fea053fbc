// The code-block registry: slots, registration, running, KXSTCODEB, EVAL and WIPEBLOCK.
#include "vm/code_blocks.h"

#include <cstring>
#include <string>

#include "base/arena.h"
#include "compiler/core/code_object.h"
#include "compiler/core/le_bytes.h"
#include "vm/declarations.h"
#include "vm/interpreter.h"
#include "vm/macro_compiler.h"
#include "vm/operand_access.h"
#include "vm/proc_frames.h"
#include "vm/routine_linking.h"
#include "vm/run_error.h"
#include "vm/source_expansion.h"
#include "vm/stack_ops.h"
#include "vm/stack_results.h"
#include "vm/value.h"
#include "vm/value_register.h"
#include "vm/value_stack.h"

namespace {

// Handles carry the slot in their low bits and the slot's use count above.
constexpr uint32_t kMaxUses = 0xFFFFF;


struct Slot {
  const uint8_t* object = nullptr;  // null: free
  uint8_t* copy = nullptr;          // the arena copy the slot owns, or null
  const uint8_t* origin = nullptr;  // the object that was registered
  uint32_t uses = 0;
};

// The count apart from the slots, so a run that registers no block touches
// none of the table and one that uses few slots only its start.
Slot blockSlots[kBlockSlots];
int slotsUsed = 0;  // slots ever used

int32_t handle_of(int slot) { return int32_t(blockSlots[slot].uses % (kMaxUses + 1)) * kBlockSlotSpan + slot; }

// The slot of a live handle, or -1.
int slot_of(int32_t block) {
  if (block < 0) return -1;
  int slot = block % kBlockSlotSpan;
  if (slot >= kBlockSlots || blockSlots[slot].object == nullptr || handle_of(slot) != block) return -1;
  return slot;
}

int free_slot() {
  if (slotsUsed < kBlockSlots) return slotsUsed++;
  for (int i = 0; i < kBlockSlots; ++i)
    if (blockSlots[i].object == nullptr) return i;
  return -1;
}

// The object as it will run: a copy bound to its variables when it has
// constants of its own (a run-time macro is bound where it lies: it lives
// only while it runs once), else the object bound to the running code's
// data area.
const uint8_t* prepared(const uint8_t* object, uint8_t** copy) {
  CodeObjectHeader h = obj_read_header(object);
  *copy = nullptr;
  if (h.data_offset == kObjNone) {
    const uint8_t* base = vm_database() != nullptr ? vm_database() : frame_data();
    if (base == nullptr) rt_error_text(kErrNotExecutable, "STRXP");
    uint8_t field[4];
    le_put32(field, arena_offset(base));
    std::memcpy(const_cast<uint8_t*>(object) + kFieldDataAddress, field, 4);
    return object;
  }
  if (h.kind == kObjMacro) {
    ldr_bindnames(const_cast<uint8_t*>(object));
    return object;
  }
  uint32_t size = kObjHeaderSize + h.size;
  *copy = static_cast<uint8_t*>(arena_alloc(size));
  if (*copy == nullptr) rt_error(kErrNoMemory);
  std::memcpy(*copy, object, size);
  ldr_bindnames(*copy);
  return *copy;
}

const Slot& live(int32_t block) {
  int slot = slot_of(block);
  if (slot < 0) {
    uint8_t value[5] = {kTagBlock};
    le_put32(value + 1, uint32_t(block));
    rt_error(kErrParamType, value);
  }
  return blockSlots[slot];
}

// The block's result no longer depends on the variables of the level that
// ends after it.
void own_result() {
  StackItem* top = rpn_top();
  if (top->kind == kItemReference) rpn_resolve(top, kResolveHandle);
  rpn_topown();
}

// The expanded source of an object whose source text holds a macro; false
// for any other object. A source that cannot be expanded is run-time
// error 120 (expression error 200).
bool macro_source(const uint8_t* object, std::string* out) {
  CodeObjectHeader h = obj_read_header(object);
  if (h.source_length == 0 || h.code_length > h.size || h.source_length > h.size - h.code_length) return false;
  const char* text = reinterpret_cast<const char*>(object + kObjHeaderSize + h.code_length);
  uint32_t length = uint32_t(strnlen(text, h.source_length));
  if (!source_has_macro(text, length)) return false;
  if (!source_expand(text, length, out)) {
    mac_seterror(kMacExprBase + kExprTooLarge, "");
    mac_error(kErrMacro);
  }
  return true;
}

void run_once_init(const uint8_t* object) { cob_runonce(object); }

}  // namespace

void cob_open() {
  // Slots past `slotsUsed` were never handed out: they are as the program began.
  for (int i = 0; i < slotsUsed; ++i) blockSlots[i] = Slot();
  slotsUsed = 0;
  decl_set_runonce(run_once_init);
}

int32_t cob_register(const uint8_t* object) {
  uint8_t kind = object != nullptr ? object[0] : 0;
  if (kind != kObjBlock && kind != kObjRoutine && kind != kObjMacro) rt_error_text(kErrNotExecutable, "STRXP");
  int slot = free_slot();
  if (slot < 0) return kNoBlock;
  Slot& s = blockSlots[slot];
  uint8_t* copy = nullptr;
  std::string source;
  if (kind != kObjMacro && macro_source(object, &source)) {
    // Compiled again from the expanded source; the copy is the slot's.
    mac_oneshot();
    MacroObject m = mac_compile(source.data(), uint32_t(source.size()));
    if (m.object == nullptr) mac_error(kErrMacro);
    s.object = prepared(m.object, &copy);
    mac_release(m);
  } else {
    s.object = prepared(object, &copy);
  }
  s.copy = copy;
  s.origin = object;
  return handle_of(slot);
}

void cob_run(int32_t block) {
  const Slot& s = live(block);
  uint8_t kind = s.object[0];
  if (kind != kObjBlock && kind != kObjRoutine && kind != kObjMacro) rt_error_text(kErrNotExecutable, "EXECEXP");
  vm_runcode(s.object);
}

VmWord kxexepsd(const VmWord*) { rt_error_text(kErrNotExecutable, "KXEXEPSD"); }

bool cob_test(int32_t block) {
  cob_run(block);
  StackItem* top = rpn_top();
  if (top->kind == kItemReference) rpn_resolve(top, kResolveBorrow);
  if (top->kind != kItemLogical) rpn_wrongtype(rpn_typename(top), "COND");
  bool result = top->logical != 0;
  rpn_pop();
  return result;
}

void cob_free(int32_t block) {
  int slot = slot_of(block);
  if (slot < 0) return;
  Slot& s = blockSlots[slot];
  if (s.copy != nullptr) arena_free(s.copy);
  uint32_t uses = s.uses + 1;
  s = Slot();
  s.uses = uses;
}

const char* cob_source(int32_t block) {
  int slot = slot_of(block);
  if (slot < 0) return "";
  CodeObjectHeader h = obj_read_header(blockSlots[slot].object);
  if (h.source_length == 0) return "";
  return reinterpret_cast<const char*>(blockSlots[slot].object + kObjHeaderSize + h.code_length);
}

void cob_runonce(const uint8_t* object) {
  int32_t block = cob_register(object);
  if (block == kNoBlock) rt_error(kErrNoMemory);
  cob_run(block);
  own_result();
  cob_free(block);
}

int cob_inuse() {
  int n = 0;
  for (int i = 0; i < slotsUsed; ++i) n += blockSlots[i].object != nullptr ? 1 : 0;
  return n;
}

VmWord kxstcodeb(const VmWord* words) {
  auto* constant = reinterpret_cast<uint8_t*>(words[0]);
  const uint8_t* object = word_item(words[1]);
  int32_t block = int32_t(vi_u32(constant));
  // Registered once for the run, unless the block was wiped meanwhile.
  int slot = slot_of(block);
  if (slot < 0 || blockSlots[slot].origin != object) {
    block = cob_register(object);
    if (block == kNoBlock) rt_error(kErrNoMemory);
    le_put32(constant + 1, uint32_t(block));
  }
  ldcb_op(constant);
  return 0;
}

VmWord eval_block(const VmWord* words) {
  uint32_t count = callflags_count(words[0]);
  if (count < 1) rt_error(kErrParamCount);
  const uint8_t* argument = word_item(words[1]);
  if (prm_get(argument, kMaskBlock) != 0) rt_error(kErrParamType, argument);
  int32_t block = int32_t(le_get32(reinterpret_cast<const uint8_t*>(value_reg().data)));
  live(block);
  // The block's argument block: the arguments after the block.
  auto* args = const_cast<VmWord*>(words + 1);
  *args = callflags_without_first(words[0]);
  frame_open("{CodeBlock}", args);
  cob_run(block);
  own_result();
  frame_setreturned();
  frame_close();
  return 0;
}

VmWord wipeblock(const VmWord* words) {
  if (callflags_count(words[0]) != 1) rt_error(kErrParamCount);
  const uint8_t* argument = word_item(words[1]);
  if (prm_get(argument, kMaskBlock) != 0) rt_error(kErrParamType, argument);
  int32_t block = int32_t(le_get32(reinterpret_cast<const uint8_t*>(value_reg().data)));
  cob_free(block);
  // The value that was passed no longer names the block.
  uint8_t freed[4];
  le_put32(freed, uint32_t(kNoBlock));
  std::memcpy(value_reg().data, freed, 4);
  stk_pushfalse();
  return 0;
}
