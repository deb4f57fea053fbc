// Array literals: taking a temporary array for each literal, filling it and pushing its reference.
#include "vm/array_literals.h"

#include <cstring>

#include "compiler/core/le_bytes.h"
#include "vm/array_values.h"
#include "vm/assignment.h"
#include "vm/fixed_point.h"
#include "vm/run_error.h"
#include "vm/stack_ops.h"
#include "vm/stack_support.h"
#include "vm/value_stack.h"
#include "vm/variable_store.h"

namespace {

constexpr char kTemporaryName[] = "__KVNTMPARR";
constexpr int kErrArrayBuild = 102;

// A literal being built: its temporary, and whether it has values yet.
struct OpenLiteral {
  uint32_t slot;
  bool empty;
};

// The reference each temporary's literal pushes: the array's symbol, no
// subscripts. It stays in place while items point at it.
uint8_t references[kLiteralTemporaries][6];
OpenLiteral open[kLiteralTemporaries];
uint32_t openCount = 0;

bool names_slot(const StackItem* item, uint32_t slot) {
  if (item == nullptr || item->kind != kItemReference) return false;
  uint8_t tag = vi_tag(item->ref.descriptor);
  return (tag == kTagElement || tag == kTagVariable) && vi_u32(item->ref.descriptor) == vi_u32(references[slot]);
}

bool slot_busy(uint32_t slot) {
  if (vi_tag(references[slot]) != kTagElement) return false;
  for (uint32_t i = 0; i < openCount; ++i)
    if (open[i].slot == slot) return true;
  for (int i = 0; i < rpn_height(); ++i)
    if (names_slot(rpn_at(i), slot)) return true;
  for (int i = 0; i < tmpitem_count(); ++i)
    if (names_slot(tmpitem_at(i), slot)) return true;
  return false;
}

OpenLiteral& innermost() {
  if (openCount == 0) rt_error(kErrArrayBuild);
  return open[openCount - 1];
}

// Stores one value of the literal into element `index` of the temporary.
void put_value(uint32_t id, uint32_t index, const uint8_t* value) {
  uint8_t element[10] = {kTagElement};
  le_put32(element + 1, id);
  element[5] = 1;
  le_put32(element + 6, index);
  if (value == nullptr || vi_tag(value) == kTagNil) {
    var_cell(element, kTagNil, 0);
    return;
  }
  if (vi_tag(value) == kTagPointer) {
    std::memcpy(var_cell(element, kTagPointer, kCallDescSize)->desc, value + 1, kCallDescSize);
    return;
  }
  rpn_push(value);
  StackItem* item = rpn_popitem();
  assign_item(element, item, true);
  item_free(item);
}

}  // namespace

void tmparr_name(uint32_t k, char* out) {
  std::memcpy(out, kTemporaryName, sizeof kTemporaryName);
  if (k > 0) int_digits(k, out + sizeof kTemporaryName - 1);
}

void tmparr_reset() {
  openCount = 0;
  std::memset(references, 0, sizeof references);
}

VmWord creat_tmparr(const VmWord*) {
  uint32_t slot = 0;
  while (slot < kLiteralTemporaries && slot_busy(slot)) ++slot;
  if (slot == kLiteralTemporaries || openCount == kLiteralTemporaries) rt_error(kErrArrayBuild);
  char name[24];
  tmparr_name(slot, name);
  uint32_t id = var_lookup(name);
  uint8_t* reference = references[slot];
  reference[0] = kTagElement;
  le_put32(reference + 1, id);
  reference[5] = 0;
  // One placeholder element, replaced by the first value appended.
  uint32_t one = 1;
  ArrayDesc* a = arr_new(1, &one, reference);
  var_symcell(id, kTypeArray, int32_t(a->count))->array = a;
  open[openCount++] = {slot, true};
  return 0;
}

VmWord append_tmparr(const VmWord* words) {
  OpenLiteral& literal = innermost();
  uint32_t n = callflags_count(words[0]);
  if (n == 0) return 0;
  const uint8_t* reference = references[literal.slot];
  uint32_t id = vi_u32(reference);
  VarCell* cell = var_symvalue(id);
  if (cell == nullptr || cell->value.type != kTypeArray) rt_error(kErrArrayBuild, reference);
  uint32_t first = literal.empty ? 0 : cell->value.array->count;
  int resized = arr_reshape(&cell->value, 0, first + n);
  if (resized == 1) rt_error(17, reference);
  if (resized == 2) rt_error(kErrNoMemory);
  literal.empty = false;
  // The first value of the literal lies deepest, so it is the last word.
  for (uint32_t i = 0; i < n; ++i) put_value(id, first + i, word_item(words[n - i]));
  return 0;
}

VmWord torpn_tmparr(const VmWord*) {
  OpenLiteral literal = innermost();
  --openCount;
  const uint8_t* reference = references[literal.slot];
  if (literal.empty) {
    VarCell* cell = var_symvalue(vi_u32(reference));
    if (cell == nullptr || cell->value.type != kTypeArray) rt_error(kErrArrayBuild, reference);
    ArrayDesc* a = arr_empty();
    var_symcell(vi_u32(reference), kTypeArray, 0)->array = a;
  }
  ldv_op(reference);
  return 0;
}
