// UPDATE: target records changed from the records of another area with the same key.
#include "data/transfers/update_command.h"

#include <string>

#include "data/areas/area_methods.h"
#include "data/areas/area_moves.h"
#include "data/areas/area_table.h"
#include "data/areas/designators.h"
#include "data/commands/change_commands.h"
#include "data/commands/command_items.h"
#include "data/commands/scope_walk.h"
#include "data/transfers/transfer_tables.h"
#include "vm/code_blocks.h"
#include "vm/operand_access.h"
#include "vm/run_error.h"
#include "vm/set_settings.h"
#include "vm/value.h"
#include "vm/value_register.h"
#include "vm/value_stack.h"

namespace {

// The operands before the pairs.
constexpr uint32_t kFixedOperands = 4;

// A key as the comparison needs it: its kind, and its bytes in a buffer
// kept for the run or its number.
struct KeyValue {
  char kind;  // 'C' text, 'N' number, 'D' date, 'L' logical
  std::string* bytes;
  double number = 0;
};

std::string& key_buffer(int side) {
  static std::string buffers[2];
  return buffers[side];
}

KeyValue key_in(uint8_t area, int32_t block, int side) {
  CurrentAreaSwitch current(area);
  cob_run(block);
  rpn_load(rpn_top());
  const ValueRegister& r = value_reg();
  KeyValue k{0, &key_buffer(side)};
  switch (r.type) {
    case kTagText: k.kind = 'C'; break;
    case kTagDate: k.kind = 'D'; break;
    case kTagLogical: k.kind = 'L'; break;
    case kTagByte:
    case kTagWord:
    case kTagDouble: k.kind = 'N'; break;
    default: rt_error(kErrParamType);
  }
  if (k.kind == 'N')
    k.number = r.number;
  else
    k.bytes->assign(r.data, size_t(r.length < 0 ? 0 : r.length));
  rpn_pop();
  current.restore();
  return k;
}

// More pairs than the command takes.
constexpr int kPairsMax = 64;

struct Update {
  uint8_t target;
  uint8_t from;
  int32_t keyBlock;
  int pairs = 0;
  const uint8_t* references[kPairsMax];
  int32_t values[kPairsMax];
};

// The target's key against the FROM record's: -1, 0 or 1. A deleted FROM
// record is greater, without a comparison; when both keys are equal, the
// pairs are assigned.
int update_pair(const Update& u) {
  WorkArea* from = area_table(u.from);
  if (from->methods->Deleted(u.from) != 0) return 1;
  KeyValue mine = key_in(u.target, u.keyBlock, 0), theirs = key_in(u.from, u.keyBlock, 1);
  if (mine.kind != theirs.kind) rt_error(kErrTypeConflict);
  int order = 0;
  if (mine.kind == 'N') {
    order = mine.number < theirs.number ? -1 : mine.number > theirs.number ? 1 : 0;
  } else {
    // Texts compare over the FROM key's length, a shorter target key as
    // if padded with blanks.
    const std::string &a = *mine.bytes, &b = *theirs.bytes;
    for (size_t i = 0; i < b.size() && order == 0; ++i) {
      uint8_t x = i < a.size() ? uint8_t(a[i]) : uint8_t(' '), y = uint8_t(b[i]);
      order = x < y ? -1 : x > y ? 1 : 0;
    }
  }
  if (order != 0) return order;
  for (int k = 0; k < u.pairs; ++k) {
    cob_run(u.values[k]);
    field_replace(u.references[k], reinterpret_cast<const uint8_t*>(rpn_top()));
    rpn_pop();
  }
  if (area_at(u.target)->methods->UniqueViolation(u.target) == 0) area_sync(u.target);
  return 0;
}

}  // namespace

VmWord cmd_update(const VmWord* words) {
  areas_init();
  uint32_t n = callflags_count(words[0]);
  if (n < kFixedOperands) rt_error(kErrParamCount);
  CommandBlocks blocks;
  Update u;
  for (uint32_t k = kFixedOperands + 1; k + 1 <= n && u.pairs < kPairsMax; k += 2) {
    u.references[u.pairs] = assigned_reference(word_item(words[k]));
    u.values[u.pairs++] = blocks.take(word_item(words[k + 1]));
  }
  u.keyBlock = blocks.take(word_item(words[1]));
  if (u.keyBlock == kNoBlock) rt_error(kErrParamType);
  u.target = area_resolve(word_item(words[3]));
  WorkArea* target = area_table(u.target);
  u.from = area_resolve(word_item(words[2]));
  WorkArea* from = area_table(u.from);
  bool random = words[4] != 0;
  SetSettings& settings = set_settings();
  uint8_t deleted = settings.flags[kSetDeleted];
  settings.flags[kSetDeleted] = 0;
  CurrentAreaSwitch current(u.target);
  target->methods->GoTop(u.target);
  if (random) {
    while (target->methods->Eof(target) == 0) {
      from->methods->GoTop(u.from);
      while (from->methods->Eof(from) == 0) {
        update_pair(u);
        if (skip_next_visible(u.from) != 0) break;
      }
      if (skip_next_visible(u.target) != 0) break;
    }
  } else {
    from->methods->GoTop(u.from);
    while (target->methods->Eof(target) == 0 && from->methods->Eof(from) == 0) {
      if (update_pair(u) < 0) {
        if (skip_next_visible(u.target) != 0) break;
      } else if (skip_next_visible(u.from) != 0) {
        break;
      }
    }
  }
  current.restore();
  settings.flags[kSetDeleted] = deleted;
  blocks.release();
  return 0;
}
