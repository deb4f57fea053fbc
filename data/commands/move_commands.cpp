// GOTO, SKIP and KVN_SYNCKNX: moves through the area's operations, each with the steps that must follow it.
#include "data/commands/move_commands.h"

#include "data/areas/area_methods.h"
#include "data/areas/area_moves.h"
#include "data/areas/area_table.h"
#include "data/areas/designators.h"
#include "vm/argument_load.h"
#include "vm/operand_access.h"
#include "vm/run_error.h"
#include "vm/value_register.h"

namespace {

// Each command settles its area first, then reads its operand through the value register and moves
// by the area's own operations. GOTO by number goes through area_goto, while SKIP repeats single
// steps and stops early at an end.
bool is_number(uint8_t type) { return type == kTagByte || type == kTagWord || type == kTagDouble; }

// The count of SKIP.
int64_t skip_count(const VmWord* words) {
  // The cast to 32 bits keeps the sign: an immediate word of 0xFFFFFFFF is a count of -1, a step
  // back.
  if (callflags_immediate(words[0], 0)) return int64_t(int32_t(words[1]));
  const uint8_t* count = word_item(words[1]);
  if (count == nullptr) return 1;
  prm_load(count);
  const ValueRegister& r = value_reg();
  if (r.type == kTagNil || (r.type == kTagText && r.length <= 0)) return 1;
  if (!is_number(r.type)) rt_error(kErrParamType, count);
  return number_whole(r.number);
}

}  // namespace

VmWord cmd_goto(const VmWord* words) {
  const uint8_t* target = word_item(words[0]);
  uint8_t area = area_resolve(word_item(words[1]));
  WorkArea* a = area_table(area);
  prm_load(target);
  const ValueRegister& r = value_reg();
  if (r.type == kTagText) {
    // Only the first character counts, and only in upper case; an empty text gives 0 and so ends
    // in the error below.
    char first = r.length > 0 ? r.data[0] : 0;
    if (first == 'B')
      a->methods->GoBottom(area);
    else if (first == 'T')
      a->methods->GoTop(area);
    else
      rt_error(kErrParamType, target);
    return 0;
  }
  if (!is_number(r.type)) rt_error(kErrParamType, target);
  area_goto(area, number_whole(r.number));
  return 0;
}

VmWord cmd_skip(const VmWord* words) {
  uint8_t room[kImmediateItemSize];
  uint32_t count = callflags_count(words[0]);
  uint8_t area = area_resolve(count >= 2 ? arg_item(words, 2, room) : nullptr);
  WorkArea* a = area_table(area);
  int64_t n = count >= 1 ? skip_count(words) : 1;
  const AreaMethods* m = a->methods;
  if (n == 0) {
    m->Flush(area);
  } else if (n > 0) {
    if (m->Eof(a) != 0) return 0;
    // A nonzero answer from either call ends the loop. With n = 3 and the second SkipNext
    // answering nonzero, the third step is not tried.
    for (int64_t i = 0; i < n; ++i)
      if (m->SkipNext(area) != 0 || m->SkipFiltered(area, 1) != 0) break;
  } else {
    if (m->Bof(a) != 0) return 0;
    for (int64_t i = 0; i > n; --i)
      if (m->SkipPrev(area) != 0 || m->SkipFiltered(area, -1) != 0) break;
  }
  return 0;
}

VmWord kvn_syncknx(const VmWord* words) {
  // Unlike GOTO and SKIP, an area without a table is passed over here without an error.
  uint8_t area = area_lookup(word_item(words[0]));
  if (area_at(area) != nullptr) area_sync(area);
  return 0;
}
