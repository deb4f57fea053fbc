// TOTAL: one record for each run of records with the same key, its number fields summed.
#include "data/transfers/total_command.h"

#include <cstring>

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

// Writes a new table holding the first record of each run of equal keys, and builds the run's sums
// in that table's own number fields. cmd_total resolves the operands, creates and opens the table,
// then walks the source with total_record as the visitor. Totals carries the state between visits:
// its last key decides whether the next record opens a new group or adds to the newest one.
constexpr int kErrCreateTable = 72;
// The operands before the FIELDS list.
constexpr uint32_t kFixedOperands = 7;

// The longest part of a key that tells groups apart.
constexpr uint32_t kKeyMax = 264;

struct Totals {
  uint8_t source;
  uint8_t target;
  int32_t keyBlock;
  FieldList all;     // every field of the source
  FieldList summed;  // the number fields added up
  // A blank first key trims to length 0, just like the initial keyLength; this flag makes it open
  // a group all the same.
  bool started = false;
  char key[kKeyMax];  // the key of the group being summed
  uint32_t keyLength = 0;
};

bool is_number(uint8_t type) { return type == kTagByte || type == kTagWord || type == kTagDouble; }

// A field's value of the current record as a number; another type: error 4.
double number_of(uint8_t area, const char* name) {
  area_at(area)->methods->FieldGet(area, name);
  const ValueRegister& r = value_reg();
  if (!is_number(r.type)) rt_error_text(kErrParamType, name);
  return r.number;
}

// A key is compared only with the one before it, so the source's order matters: keys A, A, B, A
// with amounts 1, 2, 3, 4 give three records, 3, 3 and 4. The key must be compared and saved
// before any field is read, since number_of refills the same value register.
void total_record(void* context) {
  Totals* t = static_cast<Totals*>(context);
  cob_run(t->keyBlock);
  rpn_load(rpn_top());
  const ValueRegister& r = value_reg();
  if (r.type != kTagText) rt_error(kErrParamType);
  uint32_t n = uint32_t(r.length < 0 ? 0 : r.length);
  while (n > 0 && r.data[n - 1] == ' ') --n;
  if (n > kKeyMax) n = kKeyMax;
  bool group = !t->started || str_cmp_exact(r.data, n, t->key, t->keyLength, true) != 0;
  if (group) {
    t->started = true;
    std::memcpy(t->key, r.data, n);
    t->keyLength = n;
  }
  rpn_pop();
  if (group) {
    area_at(t->target)->methods->AppendBlank(t->target);
    record_copy_fields(t->source, t->target, t->source, t->all);
  }
  for (int k = 0; k < t->summed.count; ++k) {
    const char* name = listed_name(t->source, t->summed, k);
    // The copied record already holds the first amount, so a new group starts from 0: amounts 5
    // and 7 give 0 + 5, then 5 + 7 = 12.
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
  TransferName file = transfer_file_name(fileItem, kErrCreateTable);
  // Raises an error when the source has more fields than a FieldList holds, which keeps the
  // unchecked filling of t.summed below within bounds.
  listed_fields(nullptr, 0, t.source, t.all);
  if (n > kFixedOperands) {
    listed_fields(words + 1 + kFixedOperands, n - kFixedOperands, t.source, t.summed);
  } else {
    t.summed.count = 0;
    for (int32_t i = 0; i < a->fieldCount; ++i)
      if (a->fields[i].type == 'N') t.summed.index[t.summed.count++] = uint16_t(i);
  }
  a->methods->CopyStructure(0, designator, fileItem, nullptr);
  t.target = work_table_open_hidden(file.text);
  if (t.target != kNoArea) {
    // The walk is given no area, so the source has to be the current one while it runs.
    CurrentAreaSwitch current(t.source);
    db_scope_walk(total_record, &t, scope);
    current.restore();
    work_table_close(t.target);
  }
  blocks.release();
  return 0;
}
