// DELETE and RECALL over a scope, each record's mark changed through the area's Delete or Recall operation.
#include "data/commands/mark_commands.h"

#include "data/areas/area_locks.h"
#include "data/areas/area_methods.h"
#include "data/areas/area_table.h"
#include "data/areas/designators.h"
#include "data/commands/scope_walk.h"
#include "vm/run_error.h"

namespace {

// Both commands run through one routine, which checks the area, registers the condition blocks and
// makes the area current. The scope walk then calls back for each chosen record, and the context
// passed along tells the callback which area to change and whether to clear or set the mark.
constexpr int kErrReadOnly = 29;

struct MarkChange {
  uint8_t area;
  bool recall;
};

void change_mark(void* context) {
  const MarkChange* c = static_cast<const MarkChange*>(context);
  const AreaMethods* m = area_at(c->area)->methods;
  if (c->recall)
    m->Recall(c->area);
  else
    m->Delete(c->area);
}

VmWord mark_command(const VmWord* words, bool recall) {
  uint8_t area = area_resolve(word_item(words[2]));
  WorkArea* a = area_table(area);
  // Both refusals come before any block is registered, so they leave none to free.
  if (a->readOnly) rt_error(kErrReadOnly);
  if (lock_needed(a)) rt_error(kErrLockRequired);
  CommandBlocks blocks;
  RecordScope scope;
  scope.kind = scope_kind(word_item(words[0]));
  scope.count = word_item(words[1]);
  scope.whileBlock = blocks.take(word_item(words[3]));
  scope.forBlock = blocks.take(word_item(words[4]));
  MarkChange change{area, recall};
  CurrentAreaSwitch current(area);
  // The walk finishes before it returns, so passing the address of a local is enough.
  db_scope_walk(change_mark, &change, scope);
  current.restore();
  blocks.release();
  return 0;
}

}  // namespace

VmWord cmd_delete(const VmWord* words) { return mark_command(words, false); }

VmWord cmd_recall(const VmWord* words) { return mark_command(words, true); }
