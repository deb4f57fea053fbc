// JOIN: the records of two areas that FOR pairs up, written to a new table.
#include "data/transfers/join_command.h"

#include <string>
#include <utility>
#include <vector>

#include "data/areas/area_methods.h"
#include "data/areas/area_moves.h"
#include "data/areas/area_table.h"
#include "data/areas/designators.h"
#include "data/commands/command_items.h"
#include "data/commands/scope_walk.h"
#include "data/transfers/transfer_tables.h"
#include "vm/run_error.h"
#include "vm/value.h"

namespace {

constexpr int kErrCreateTable = 72;
// The operands before the FIELDS list.
constexpr uint32_t kFixedOperands = 4;

// A field of the new record and the area it comes from.
using JoinField = std::pair<std::string, uint8_t>;

struct Join {
  uint8_t target;
  std::vector<JoinField> fields;
};

void join_record(void* context) {
  const Join* j = static_cast<const Join*>(context);
  area_at(j->target)->methods->AppendBlank(j->target);
  for (const JoinField& f : j->fields) record_copy_fields(f.second, j->target, {f.first});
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
  std::string file = transfer_file_name(fileItem, kErrCreateTable);
  uint32_t listed = n - kFixedOperands;
  const VmWord* list = words + 1 + kFixedOperands;
  Join j;
  for (const std::string& name : listed_fields(nullptr, 0, b)) j.fields.emplace_back(name, b);
  if (listed > 0) {
    j.fields.clear();
    for (uint32_t k = 0; k < listed; ++k) {
      const uint8_t* reference = assigned_reference(word_item(list[k]));
      uint8_t owner = vi_tag(reference) == kTagField && reference[kFieldAreaByte] < kWorkAreas
                          ? reference[kFieldAreaByte]
                          : b;
      j.fields.emplace_back(reference_field(reference), owner);
    }
  }
  withArea->methods->CopyStructure(listed, with, fileItem, list);
  j.target = work_table_open_hidden(file);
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
