// JOIN: the records of two areas that FOR pairs up, written to a new table.
#include "data/transfers/join_command.h"

#include <cstring>

#include "data/areas/area_methods.h"
#include "data/areas/area_moves.h"
#include "data/areas/area_table.h"
#include "data/areas/designators.h"
#include "data/commands/command_items.h"
#include "data/commands/scope_walk.h"
#include "data/transfers/transfer_tables.h"
#include "vm/run_error.h"
#include "vm/value.h"
#include "vm/variable_store.h"

namespace {

constexpr int kErrCreateTable = 72;
// The operands before the FIELDS list.
constexpr uint32_t kFixedOperands = 4;

// A field of the new record: the area it comes from and its index there.
struct JoinField {
  uint8_t area;
  uint16_t index;
};

struct Join {
  uint8_t target;
  int count = 0;
  JoinField fields[FieldList::kCapacity];
};

void join_record(void* context) {
  const Join* j = static_cast<const Join*>(context);
  area_at(j->target)->methods->AppendBlank(j->target);
  for (int k = 0; k < j->count; ++k) {
    const JoinField& f = j->fields[k];
    record_copy_field(f.area, j->target, area_table(f.area)->fields[f.index].name);
  }
}

// A field named in the FIELDS list, in its own area (a name without an alias
// in the WITH area); one that area lacks is left out, as COPY STRUCTURE
// leaves it out of the new table.
void add_listed(Join& j, const uint8_t* item, uint8_t with) {
  const uint8_t* reference = assigned_reference(item);
  if (reference == nullptr || !tag_has_symbol(vi_tag(reference))) return;
  uint8_t owner = vi_tag(reference) == kTagField && reference[kFieldAreaByte] < kWorkAreas ? reference[kFieldAreaByte]
                                                                                           : with;
  const WorkArea* a = area_table(owner);
  const char* name = reference_field(reference);
  for (int32_t i = 0; i < a->fieldCount && j.count < FieldList::kCapacity; ++i)
    if (std::strcmp(a->fields[i].name, name) == 0) {
      j.fields[j.count++] = {owner, uint16_t(i)};
      return;
    }
}

}  // namespace

VmWord cmd_join(const VmWord* words) {
  areas_init();
  uint32_t n = callflags_count(words[0]);
  if (n < kFixedOperands) rt_error(kErrParamCount);
  const uint8_t* with = word_item(words[1]);
  const uint8_t* fileItem = word_item(words[2]);
  uint8_t b = area_resolve(with);
  WorkArea* withArea = area_table(b);
  TransferName file = transfer_file_name(fileItem, kErrCreateTable);
  uint32_t listed = n - kFixedOperands;
  const VmWord* list = words + 1 + kFixedOperands;
  Join j;
  if (listed == 0) {
    for (int32_t i = 0; i < withArea->fieldCount && j.count < FieldList::kCapacity; ++i)
      j.fields[j.count++] = {b, uint16_t(i)};
  }
  for (uint32_t k = 0; k < listed; ++k) add_listed(j, word_item(list[k]), b);
  withArea->methods->CopyStructure(listed, with, fileItem, list);
  j.target = work_table_open_hidden(file.text);
  if (j.target == kNoArea) return 0;
  uint8_t a = area_resolve(word_item(words[3]));
  area_table(a);
  CommandBlocks blocks;
  RecordScope scope;
  scope.kind = kScopeAll;
  scope.forBlock = blocks.take(word_item(words[4]));
  CurrentAreaSwitch current(a);
  withArea->methods->GoTop(b);
  while (withArea->methods->Eof(withArea) == 0) {
    db_scope_walk(join_record, &j, scope);
    if (skip_next_visible(b) != 0) break;
  }
  current.restore();
  work_table_close(j.target);
  blocks.release();
  return 0;
}
