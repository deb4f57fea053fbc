// SET FILTER and SET RELATION over the area's code-block slots.
#include "data/commands/filter_relation_commands.h"

#include "data/areas/area_table.h"
#include "data/areas/designators.h"
#include "data/areas/relations.h"
#include "vm/argument_load.h"
#include "vm/code_blocks.h"
#include "vm/run_error.h"

namespace {

constexpr int kErrBlockRegistry = 90;
// CallFlags, the designator and ADDITIVE come before the pairs.
constexpr uint32_t kRelationFixedWords = 2;

}  // namespace

VmWord cmd_stfltr(const VmWord* words) {
  uint8_t area = area_resolve(word_item(words[0]));
  WorkArea* a = area_table(area);
  cob_free(a->filter);
  // Cleared before the new block is registered, so that when registration fails the area holds no
  // handle to the freed block.
  a->filter = kNoBlock;
  const uint8_t* condition = word_item(words[1]);
  if (condition == nullptr) return 0;
  int32_t block = cob_register(condition);
  if (block == kNoBlock) rt_error(kErrBlockRegistry);
  a->filter = block;
  return 0;
}

VmWord cmd_strel(const VmWord* words) {
  uint32_t count = callflags_count(words[0]);
  uint8_t room[kImmediateItemSize];
  uint8_t parent = area_resolve(count >= 1 ? arg_item(words, 1, room) : nullptr);
  WorkArea* a = area_table(parent);
  bool additive = count >= 2 && arg_int(words, 2, 0) != 0;
  // With a count of 6 there are (6 - 2) / 2 = 2 pairs: key blocks in words 3 and 5, child
  // designators in words 4 and 6. An odd word at the end is ignored.
  uint32_t pairs = count > kRelationFixedWords ? (count - kRelationFixedWords) / 2 : 0;
  if (!additive) rel_clear(parent);
  // Checked after the clearing, so replaced relations don't count towards the limit, and before
  // the first rel_add, so an overflow adds none of the pairs.
  if (a->relationCount + pairs > uint32_t(kRelationsMax)) rt_error_text(kErrParamType, "Overflow");
  for (uint32_t k = 0; k < pairs; ++k) {
    uint32_t key = kRelationFixedWords + 1 + 2 * k;
    uint8_t childRoom[kImmediateItemSize];
    rel_add(parent, word_item(words[key]), arg_item(words, key + 1, childRoom));
  }
  // Runs once after the loop, when the parent has its full set of relations.
  rel_sync(parent);
  return 0;
}
