// The scope walk over the current area, the code blocks of a command over records, and the current area a command works in.
#include "data/commands/scope_walk.h"

#include "data/areas/area_methods.h"
#include "data/areas/area_moves.h"
#include "data/areas/area_table.h"
#include "data/areas/relations.h"
#include "data/commands/command_items.h"
#include "vm/code_blocks.h"
#include "vm/operand_access.h"
#include "vm/run_error.h"
#include "vm/set_settings.h"
#include "vm/value_register.h"

namespace {

constexpr int kErrBlockRegistry = 90;

bool is_number(uint8_t type) { return type == kTagByte || type == kTagWord || type == kTagDouble; }

// The n of NEXT and RECORD, truncated; anything but a number is error 4
// with the count.
int64_t scope_count(const uint8_t* count) {
  if (count == nullptr) rt_error(kErrParamType);
  prm_load(count);
  const ValueRegister& r = value_reg();
  if (!is_number(r.type)) rt_error(kErrParamType, count);
  return number_whole(r.number);
}

struct Walk {
  uint8_t area;
  WorkArea* table;
  const RecordScope& scope;
  void (*visit)(void*);
  void* context;

  bool at_end() const { return table->methods->Eof(table) != 0; }
  void visit_if_chosen() const {
    if (block_holds(scope.forBlock)) visit(context);
  }
  // One record on and past the hidden ones: false at the end.
  bool step() const { return skip_next_visible(area) == 0; }

  // From the current record to the end, or to the first record WHILE
  // refuses.
  void rest() const {
    while (!at_end() && block_holds(scope.whileBlock)) {
      visit_if_chosen();
      if (!step()) return;
    }
  }

  // Whether the current record shows: SET DELETED hides every record whose
  // mark is not blank, the filter runs with the area current. The related
  // areas follow first, as the filter may read them.
  bool shows() const {
    rel_sync(area);
    if (set_settings().IsOn(kSetDeleted) && table->methods->Deleted(area) != 0) return false;
    return table->filter == kNoBlock || cob_test(table->filter);
  }

  // n records from the current one: each record passed over because it is
  // hidden counts against n as well.
  void next(int64_t n) const {
    while (!at_end() && block_holds(scope.whileBlock)) {
      visit_if_chosen();
      if (--n == 0) return;
      if (table->methods->SkipNext(area) != 0) return;
      while (!shows()) {
        if (--n == 0) return;
        if (table->methods->SkipNext(area) != 0) return;
      }
    }
  }

  // Record n alone; there is no record 0, nor one past the end.
  void record(int64_t n) const {
    if (n == 0) return;
    area_goto(area, n);
    if (at_end()) return;
    if (block_holds(scope.whileBlock)) visit_if_chosen();
  }
};

}  // namespace

bool block_holds(int32_t block) { return block == kNoBlock || cob_test(block); }

char scope_kind(const uint8_t* scope) {
  std::string text = item_string(scope);
  return text.empty() ? kScopeNone : text[0];
}

int32_t CommandBlocks::take(const uint8_t* object) {
  if (object == nullptr) return kNoBlock;
  int32_t block = count_ < kCapacity ? cob_register(object) : kNoBlock;
  if (block == kNoBlock) {
    release();
    rt_error(kErrBlockRegistry);
  }
  blocks_[count_++] = block;
  return block;
}

void CommandBlocks::release() {
  for (int i = 0; i < count_; ++i) cob_free(blocks_[i]);
  count_ = 0;
}

void db_scope_walk(void (*visit)(void* context), void* context, const RecordScope& scope) {
  uint8_t area = areas().currentArea;
  Walk walk{area, area_table(area), scope, visit, context};
  switch (scope.kind) {
    case kScopeAll:
      walk.table->methods->GoTop(area);
      walk.rest();
      return;
    case kScopeRest: walk.rest(); return;
    case kScopeNext: {
      int64_t n = scope_count(scope.count);
      if (n < 1) rt_error(kErrParamType, scope.count);
      walk.next(n);
      return;
    }
    case kScopeRecord: walk.record(scope_count(scope.count)); return;
    default:
      if (scope.whileBlock != kNoBlock) {
        walk.rest();
      } else if (scope.forBlock != kNoBlock) {
        walk.table->methods->GoTop(area);
        walk.rest();
      } else {
        visit(context);
      }
  }
}

CurrentAreaSwitch::CurrentAreaSwitch(uint8_t area) : saved_(areas().currentArea) { areas().currentArea = area; }

void CurrentAreaSwitch::restore() { areas().currentArea = saved_; }
