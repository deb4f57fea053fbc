// DELETE and RECALL over a scope, each record's mark changed through the area's Delete or Recall operation.
#include "data/commands/mark_commands.h"

#include "data/areas/area_locks.h"
#include "data/areas/area_methods.h"
#include "data/areas/area_table.h"
#include "data/areas/designators.h"
#include "data/commands/scope_locks.h"
#include "data/commands/scope_walk.h"
#include "vm/code_blocks.h"
#include "vm/run_error.h"

namespace {

constexpr int kErrReadOnly = 29;

struct MarkChange {
  uint8_t area;
  bool recall;
  // Over more than the current record, each record is locked before its
  // mark changes.
  ScopeLocks* locks;
};

void change_mark(void* context) {
  const MarkChange* c = static_cast<const MarkChange*>(context);
  if (c->locks != nullptr) c->locks->Hold(c->area);
  const AreaMethods* m = area_at(c->area)->methods;
  if (c->recall)
    m->Recall(c->area);
  else
    m->Delete(c->area);
}

VmWord mark_command(const VmWord* words, bool recall) {
  uint8_t area = area_resolve(word_item(words[2]));
  WorkArea* a = area_table(area);
  if (a->readOnly) rt_error(kErrReadOnly);
  CommandBlocks blocks;
  RecordScope scope;
  scope.kind = scope_kind(word_item(words[0]));
  scope.count = word_item(words[1]);
  scope.whileBlock = blocks.take(word_item(words[3]));
  scope.forBlock = blocks.take(word_item(words[4]));
  bool current_only = scope.kind == kScopeNone && scope.whileBlock == kNoBlock && scope.forBlock == kNoBlock;
  if (current_only && lock_needed(a)) {
    blocks.release();
    rt_error(kErrLockRequired);
  }
  ScopeLocks locks;
  MarkChange change{area, recall, current_only ? nullptr : &locks};
  CurrentAreaSwitch current(area);
  db_scope_walk(change_mark, &change, scope);
  current.restore();
  locks.Finish();
  blocks.release();
  return 0;
}

}  // namespace

VmWord cmd_delete(const VmWord* words) { return mark_command(words, false); }

VmWord cmd_recall(const VmWord* words) { return mark_command(words, true); }
