// TOTAL: one record for each run of records with the same key, its number fields summed.
#include "data/transfers/total_command.h"

#include <string>
#include <vector>

#include "data/areas/area_methods.h"
#include "data/areas/area_table.h"
#include "data/areas/designators.h"
#include "data/commands/change_commands.h"
#include "data/commands/scope_walk.h"
#include "data/transfers/transfer_tables.h"
#include "vm/code_blocks.h"
#include "vm/operand_access.h"
#include "vm/run_error.h"
#include "vm/stack_results.h"
#include "vm/text_ops.h"
#include "vm/value.h"
#include "vm/value_register.h"
#include "vm/value_stack.h"

namespace {

constexpr int kErrCreateTable = 72;
// The operands before the FIELDS list.
constexpr uint32_t kFixedOperands = 7;

struct Totals {
  uint8_t source;
  uint8_t target;
  int32_t keyBlock;
  std::vector<std::string> all;     // every field of the source
  std::vector<std::string> summed;  // the number fields added up
  bool started = false;
  std::string key;  // the key of the group being summed
};

bool is_number(uint8_t type) { return type == kTagByte || type == kTagWord || type == kTagDouble; }

// A field's value of the current record as a number; another type: error 4.
double number_of(uint8_t area, const std::string& name) {
  area_at(area)->methods->FieldGet(area, name.c_str());
  const ValueRegister& r = value_reg();
  if (!is_number(r.type)) rt_error_text(kErrParamType, name.c_str());
  return r.number;
}

void total_record(void* context) {
  Totals* t = static_cast<Totals*>(context);
  cob_run(t->keyBlock);
  rpn_load(rpn_top());
  const ValueRegister& r = value_reg();
  if (r.type != kTagText) rt_error(kErrParamType);
  size_t n = size_t(r.length < 0 ? 0 : r.length);
  while (n > 0 && r.data[n - 1] == ' ') --n;
  std::string key(r.data, n);
  rpn_pop();
  bool group = !t->started || str_cmp_exact(key.data(), uint32_t(key.size()), t->key.data(),
                                            uint32_t(t->key.size()), true) != 0;
  if (group) {
    t->started = true;
    t->key = key;
    area_at(t->target)->methods->AppendBlank(t->target);
    record_copy_fields(t->source, t->target, t->all);
  }
  for (const std::string& name : t->summed) {
    double sum = (group ? 0 : number_of(t->target, name)) + number_of(t->source, name);
    stk_pushnum(sum);
    FieldReference to(name, t->target);
    field_replace(to.item(), reinterpret_cast<const uint8_t*>(rpn_top()));
    rpn_pop();
  }
}

}  // namespace

VmWord cmd_total(const VmWord* words) {
  areas_init();
  uint32_t n = callflags_count(words[0]);
  if (n < kFixedOperands) rt_error(kErrParamCount);
  CommandBlocks blocks;
  Totals t;
  t.keyBlock = blocks.take(word_item(words[1]));
  if (t.keyBlock == kNoBlock) rt_error(kErrParamType);
  RecordScope scope;
  scope.whileBlock = blocks.take(word_item(words[2]));
  scope.forBlock = blocks.take(word_item(words[3]));
  const uint8_t* designator = word_item(words[4]);
  const uint8_t* fileItem = word_item(words[5]);
  scope.kind = scope_kind(word_item(words[6]));
  scope.count = word_item(words[7]);
  t.source = area_resolve(designator);
  WorkArea* a = area_table(t.source);
  std::string file = transfer_file_name(fileItem, kErrCreateTable);
  t.all = listed_fields(nullptr, 0, t.source);
  if (n > kFixedOperands) {
    t.summed = listed_fields(words + 1 + kFixedOperands, n - kFixedOperands, t.source);
  } else {
    for (int32_t i = 0; i < a->fieldCount; ++i)
      if (a->fields[i].type == 'N') t.summed.emplace_back(a->fields[i].name);
  }
  a->methods->CopyStructure(0, designator, fileItem, nullptr);
  t.target = work_table_open_hidden(file);
  if (t.target != kNoArea) {
    CurrentAreaSwitch current(t.source);
    db_scope_walk(total_record, &t, scope);
    current.restore();
    work_table_close(t.target);
  }
  blocks.release();
  return 0;
}
