// COUNT, SUM and AVERAGE through the scope walk; the results are assigned once the walk has ended.
#include "data/commands/aggregate_commands.h"

#include <vector>

#include "data/areas/area_table.h"
#include "data/areas/designators.h"
#include "data/commands/command_items.h"
#include "data/commands/scope_walk.h"
#include "vm/code_blocks.h"
#include "vm/operand_access.h"
#include "vm/run_error.h"
#include "vm/value_stack.h"

namespace {

// CallFlags, designator, scope, count, WHILE and FOR come before the
// targets of SUM and AVERAGE.
constexpr uint32_t kSumFixedArguments = 5;

// The walk of one command in the area: blocks registered, the area made
// current, then given back.
class AreaWalk {
 public:
  AreaWalk(uint8_t area, const uint8_t* scope, const uint8_t* count, const uint8_t* whileBlock,
           const uint8_t* forBlock)
      : area_(area) {
    // Called for its check alone: an area without a table ends the command here, before a block is
    // registered.
    area_table(area);
    scope_.kind = scope_kind(scope);
    scope_.count = count;
    scope_.whileBlock = blocks_.take(whileBlock);
    scope_.forBlock = blocks_.take(forBlock);
  }
  // SUM and AVERAGE register their expression blocks here too, so one release frees them together
  // with WHILE and FOR.
  CommandBlocks& blocks() { return blocks_; }
  void run(void (*visit)(void*), void* context) {
    CurrentAreaSwitch current(area_);
    db_scope_walk(visit, context, scope_);
    // The caller's area is current again before the command assigns its results, so the targets
    // are not resolved in the walked area.
    current.restore();
  }

 private:
  uint8_t area_;
  RecordScope scope_;
  CommandBlocks blocks_;
};

void count_record(void* context) { ++*static_cast<double*>(context); }

// expressions[i] is the block slot whose values add up in sums[i], so both vectors must have the
// same length before the walk starts.
struct Sums {
  std::vector<int32_t> expressions;
  std::vector<double> sums;
  double records = 0;
};

void sum_record(void* context) {
  Sums* s = static_cast<Sums*>(context);
  // Counted once per record, before the expressions run, so a NIL value still weighs in an
  // average: 10, NIL and 20 give 30 / 3 = 10.
  ++s->records;
  for (size_t i = 0; i < s->expressions.size(); ++i) {
    cob_run(s->expressions[i]);
    // Starts at 0 for each expression, so a NIL adds nothing instead of repeating the value before
    // it.
    double value = 0;
    prm_getnum(reinterpret_cast<const uint8_t*>(rpn_top()), &value);
    // Each block leaves its value on the stack; without the pop the stack would grow with every
    // record visited.
    rpn_pop();
    s->sums[i] += value;
  }
}

VmWord sum_avg_run(const VmWord* words, bool average) {
  uint32_t count = callflags_count(words[0]);
  if (count < kSumFixedArguments) rt_error(kErrParamType);
  // Argument k is words[k], as words[0] holds the CallFlags. With a count of 9, references in
  // words[6] and words[7] make 2 targets, which leaves words[8] and words[9] as 2 expressions.
  uint32_t targets = 0;
  while (kSumFixedArguments + targets < count &&
         item_is_reference(word_item(words[kSumFixedArguments + targets + 1])))
    ++targets;
  uint32_t expressions = count - kSumFixedArguments - targets;
  if (targets != expressions) rt_error(kErrParamType);
  const VmWord* target = words + 1 + kSumFixedArguments;
  const VmWord* expression = target + targets;
  AreaWalk walk(area_resolve(word_item(words[1])), word_item(words[2]), word_item(words[3]),
                word_item(words[4]), word_item(words[5]));
  Sums s;
  for (uint32_t i = 0; i < expressions; ++i) {
    const uint8_t* block = word_item(expression[i]);
    if (block == nullptr || item_is_reference(block)) {
      // The blocks taken so far are given back before the error ends the command.
      walk.blocks().release();
      rt_error(kErrParamType, block);
    }
    s.expressions.push_back(walk.blocks().take(block));
  }
  s.sums.assign(expressions, 0);
  walk.run(sum_record, &s);
  for (uint32_t i = 0; i < targets; ++i) {
    double value = s.sums[i];
    // With no record visited the average is 0, which avoids a division by zero.
    if (average) value = s.records > 0 ? value / s.records : 0;
    assign_number(word_item(target[i]), value);
  }
  walk.blocks().release();
  return 0;
}

}  // namespace

VmWord cmd_count(const VmWord* words) {
  // There is no CallFlags word here, and the scope and count come before the designator, unlike in
  // SUM and AVERAGE.
  AreaWalk walk(area_resolve(word_item(words[2])), word_item(words[0]), word_item(words[1]),
                word_item(words[4]), word_item(words[5]));
  double records = 0;
  walk.run(count_record, &records);
  walk.blocks().release();
  assign_number(word_item(words[3]), records);
  return 0;
}

VmWord cmd_sum(const VmWord* words) { return sum_avg_run(words, false); }

VmWord cmd_average(const VmWord* words) { return sum_avg_run(words, true); }
