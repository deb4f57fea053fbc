// LOCATE and CONTINUE: the conditions and the records still to examine live in the work area between the two.
#include "data/commands/locate_commands.h"

#include <cstdint>

#include "data/areas/area_methods.h"
#include "data/areas/area_moves.h"
#include "data/areas/area_table.h"
#include "data/areas/designators.h"
#include "data/commands/scope_walk.h"
#include "vm/code_blocks.h"
#include "vm/operand_access.h"
#include "vm/run_error.h"
#include "vm/value_register.h"

namespace {

constexpr int kErrNoLocate = 70;
// The locate count of a search without a limit.
constexpr int32_t kNoLimit = -1;


// The n of NEXT and RECORD, through single precision and truncated; not a
// number: error 4 with the count.
int64_t locate_number(const uint8_t* count) {
  if (count == nullptr) rt_error(kErrParamType);
  double n = -1;
  prm_getnum(count, &n);
  if (value_reg().type == kTagNil) rt_error(kErrParamType, count);
  return number_whole(double(float(n)));
}

// The records after the current one, in the area's order and past the
// hidden ones, until FOR accepts one (1), WHILE refuses one, the records
// the scope left are examined or the end is reached (0).
int locate_scan(uint8_t area) {
  WorkArea* a = area_at(area);
  while (a->methods->Eof(a) == 0) {
    if (a->locateCount == 0) return 0;
    if (skip_next_visible(area) != 0) return 0;
    if (a->locateCount > 0) --a->locateCount;
    if (!block_holds(a->locateWhile)) return 0;
    if (block_holds(a->locateFor)) return 1;
  }
  return 0;
}

void forget_locate(WorkArea* a) {
  cob_free(a->locateWhile);
  cob_free(a->locateFor);
  a->locateWhile = kNoBlock;
  a->locateFor = kNoBlock;
  a->locateActive = 0;
}

}  // namespace

VmWord cmd_locate(const VmWord* words) {
  uint8_t area = area_getareax(word_item(words[2]));
  if (area == kNoArea) return 0;
  WorkArea* a = area_at(area);
  forget_locate(a);
  CommandBlocks blocks;
  int32_t whileBlock = blocks.take(word_item(words[3]));
  int32_t forBlock = blocks.take(word_item(words[4]));
  a->locateWhile = whileBlock;
  a->locateFor = forBlock;
  a->locateActive = 1;
  a->locateCount = kNoLimit;
  const uint8_t* count = word_item(words[1]);
  switch (scope_kind(word_item(words[0]))) {
    case kScopeAll: a->methods->GoTop(area); break;
    case kScopeNext: {
      int64_t n = locate_number(count);
      if (n < 1) rt_error(kErrParamType, count);
      a->locateCount = int32_t(n > INT32_MAX ? INT32_MAX : n - 1);
      break;
    }
    case kScopeRecord:
      area_goto(area, locate_number(count));
      a->locateCount = 0;
      break;
    default: break;
  }
  const AreaMethods* m = a->methods;
  if (m->Eof(a) != 0 || !block_holds(whileBlock)) {
    m->SetFound(area, 0);
    return 0;
  }
  if (block_holds(forBlock)) {
    m->SetFound(area, 1);
    return 0;
  }
  m->SetFound(area, locate_scan(area));
  return 0;
}

VmWord cmd_continue(const VmWord* words) {
  uint8_t area = area_getareax(word_item(words[0]));
  WorkArea* a = area_at(area);
  if (a == nullptr || a->locateActive == 0) rt_error(kErrNoLocate);
  a->methods->SetFound(area, 0);
  if (a->methods->Eof(a) != 0) return 0;
  a->methods->SetFound(area, locate_scan(area));
  return 0;
}
