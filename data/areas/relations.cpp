// Relations: the children positioned after each move of their parent, and the refusal of a cycle.
#include "data/areas/relations.h"

#include "data/areas/area_methods.h"
#include "data/areas/area_moves.h"
#include "data/areas/area_table.h"
#include "data/areas/designators.h"
#include "vm/code_blocks.h"
#include "vm/operand_access.h"
#include "vm/run_error.h"
#include "vm/set_settings.h"
#include "vm/value_register.h"
#include "vm/value_stack.h"

namespace {

constexpr int kErrInvalidAlias = 10;
constexpr int kErrKeyType = 28;
constexpr int kErrKeyNotCharacter = 40;
constexpr int kErrBlockRegistry = 90;

const uint8_t* item_of(const StackItem* item) { return reinterpret_cast<const uint8_t*>(item); }

// True when `target` is `from` or is reached from it through relations.
bool leads_to(uint8_t from, uint8_t target, bool* seen) {
  if (from == target) return true;
  if (seen[from]) return false;
  seen[from] = true;
  const WorkArea* a = area_at(from);
  if (a == nullptr) return false;
  for (int i = 0; i < kRelationsPerArea; ++i)
    if (a->relationChildren[i] != kNoArea && leads_to(a->relationChildren[i], target, seen)) return true;
  return false;
}

}  // namespace

void rel_sync(uint8_t area) {
  for (int i = 0; i < kRelationsPerArea; ++i) {
    const WorkArea* a = area_at(area);
    if (a == nullptr || a->relationCount == 0) return;
    uint8_t child = a->relationChildren[i];
    if (child == kNoArea) continue;
    AreaTable& t = areas();
    SetSettings& s = set_settings();
    uint8_t savedArea = t.currentArea;
    uint8_t savedPrecedence = s.flags[kSetPrecedence];
    t.currentArea = area;
    s.flags[kSetPrecedence] = 1;
    cob_run(a->relationKeys[i]);
    // A key the block left as a field or variable is read while the parent
    // is current, where its name belongs.
    StackItem* key = rpn_top();
    if (key->kind == kItemReference) rpn_resolve(key, kResolveHandle);
    t.currentArea = savedArea;
    s.flags[kSetPrecedence] = savedPrecedence;
    rel_sync_child(child);
  }
}

void rel_sync_child(uint8_t child) {
  // The key is loaded first: a field or variable the block left as a
  // reference counts by the value it holds.
  StackItem* key = rpn_top();
  rpn_load(key);
  uint8_t type = value_reg().type;
  bool number = type == kTagDouble || type == kTagByte || type == kTagWord;
  if (!number && type != kTagText && type != kTagDate) rt_error(kErrKeyType, item_of(key));
  WorkArea* c = area_at(child);
  if (c == nullptr) {
    rpn_pop();
    return;
  }
  if (c->methods->CurrentOrder(c) != 0) {
    // The order's search positions the child and its own relations follow
    // through its filtered step; a key it does not hold exactly leaves the
    // child at its phantom record.
    seek_key(child);
    rpn_pop();
    if (c->methods->Found(c) == 0) c->methods->GoPhantom(child);
    return;
  }
  if (!number) rt_error(kErrKeyNotCharacter, item_of(key));
  int64_t record = number_whole(value_reg().number);
  rpn_pop();
  c->methods->GotoRec(record, child);
  if (c->methods->Eof(c) == 0) rel_sync(child);
}

void rel_phantom(uint8_t area) {
  const WorkArea* a = area_at(area);
  if (a == nullptr) return;
  for (int i = 0; i < kRelationsPerArea; ++i) {
    uint8_t child = a->relationChildren[i];
    if (child == kNoArea) continue;
    if (WorkArea* c = area_at(child)) c->methods->GoPhantom(child);
  }
}

void rel_add(uint8_t parent, const uint8_t* key, const uint8_t* childDesignator) {
  WorkArea* p = area_at(parent);
  if (p == nullptr) rt_error(kErrNoTable);
  uint8_t child = area_resolve(childDesignator);
  if (area_at(child) == nullptr) rt_error(kErrNoTable);
  bool seen[kWorkAreas] = {};
  // A cycle would make every move of one area move it again.
  if (leads_to(child, parent, seen)) rt_error(kErrInvalidAlias, childDesignator);
  if (p->relationCount >= kRelationsMax) rt_error_text(kErrParamType, "Overflow");
  int32_t block = cob_register(key);
  if (block == kNoBlock) rt_error(kErrBlockRegistry);
  for (int i = 0; i < kRelationsPerArea; ++i) {
    if (p->relationChildren[i] != kNoArea) continue;
    p->relationChildren[i] = child;
    p->relationKeys[i] = block;
    ++p->relationCount;
    return;
  }
}

void rel_clear(uint8_t area) {
  WorkArea* a = area_at(area);
  if (a == nullptr) return;
  for (int i = 0; i < kRelationsPerArea; ++i) {
    cob_free(a->relationKeys[i]);
    a->relationKeys[i] = kNoBlock;
    a->relationChildren[i] = kNoArea;
  }
  a->relationCount = 0;
}
