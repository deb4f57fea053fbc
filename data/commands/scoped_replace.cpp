// REPLACE with a scope: every value block registered before the walk, each field written through the Replace operation of its own area.
#include "data/commands/scoped_replace.h"

#include <string>
#include <vector>

#include "data/areas/area_methods.h"
#include "data/areas/area_table.h"
#include "data/commands/command_items.h"
#include "data/commands/scope_locks.h"
#include "data/commands/scope_walk.h"
#include "vm/argument_load.h"
#include "vm/code_blocks.h"
#include "vm/run_error.h"
#include "vm/value_stack.h"

namespace {

constexpr int kErrReadOnly = 29;
// CallFlags, scope and count come before the pairs, WHILE and FOR after.
constexpr uint32_t kLeadingArguments = 2;
constexpr uint32_t kTrailingArguments = 2;

struct FieldAssignment {
  uint8_t area;
  std::string field;
  int32_t block;
};

// The assignments of one run: consecutive fields of one area.
struct AssignmentRun {
  const FieldAssignment* first;
  size_t count;
};

void assign_run(void* context) {
  const AssignmentRun* run = static_cast<const AssignmentRun*>(context);
  for (size_t k = 0; k < run->count; ++k) {
    const FieldAssignment& f = run->first[k];
    cob_run(f.block);
    area_at(f.area)->methods->FieldPut(f.area, f.field.c_str(), reinterpret_cast<const uint8_t*>(rpn_top()));
    rpn_pop();
  }
}

struct ScopedReplace {
  std::vector<FieldAssignment> fields;
  ScopeLocks locks;
};

void replace_record(void* context) {
  ScopedReplace& replace = *static_cast<ScopedReplace*>(context);
  const std::vector<FieldAssignment>& fields = replace.fields;
  size_t k = 0;
  while (k < fields.size()) {
    AssignmentRun run{&fields[k], 0};
    while (k + run.count < fields.size() && fields[k + run.count].area == run.first->area) ++run.count;
    // Each area's record is locked by its own rules before it changes.
    replace.locks.Hold(run.first->area);
    area_at(run.first->area)->methods->Replace(run.first->area, assign_run, &run);
    k += run.count;
  }
}

}  // namespace

VmWord cmd_repl_x(const VmWord* words) {
  uint32_t count = callflags_count(words[0]);
  if (count < kLeadingArguments + kTrailingArguments + 2) rt_error(kErrParamType);
  uint32_t pairs = (count - kLeadingArguments - kTrailingArguments) / 2;
  ScopedReplace replace;
  std::vector<FieldAssignment>& fields = replace.fields;
  for (uint32_t k = 0; k < pairs; ++k) {
    const uint8_t* field = word_item(words[kLeadingArguments + 1 + 2 * k]);
    const uint8_t* reference = assigned_reference(field);
    uint8_t area = assigned_area(reference, field);
    if (area_table(area)->readOnly) area_error(kErrReadOnly, area);
    fields.push_back({area, reference_field(reference), kNoBlock});
  }
  CommandBlocks blocks;
  for (uint32_t k = 0; k < pairs; ++k) fields[k].block = blocks.take(word_item(words[kLeadingArguments + 2 + 2 * k]));
  uint8_t room[kImmediateItemSize];
  RecordScope scope;
  scope.kind = scope_kind(word_item(words[1]));
  scope.count = arg_item(words, 2, room);
  // An absent WHILE or FOR arrives as the immediate -1.
  scope.whileBlock = blocks.take(word_item(words[count - 1]));
  scope.forBlock = blocks.take(word_item(words[count]));
  CurrentAreaSwitch current(fields[0].area);
  db_scope_walk(replace_record, &replace, scope);
  current.restore();
  replace.locks.Finish();
  blocks.release();
  return 0;
}
