// The query functions of an area's state, read through its operations and its header copy.
#include "data/commands/area_queries.h"

#include <cstdio>
#include <string>

#include "base/text.h"
#include "data/areas/area_methods.h"
#include "data/areas/area_table.h"
#include "data/areas/designators.h"
#include "data/commands/query_args.h"
#include "vm/argument_load.h"
#include "vm/operand_access.h"
#include "vm/run_error.h"
#include "vm/set_settings.h"
#include "vm/stack_results.h"
#include "vm/value_register.h"

namespace {

// The header copy counts years from 1900.
constexpr int kHeaderYearBase = 1900;

// A logical or a number read from the area of the first argument, or the
// function's result for no table.
template <typename Read>
VmWord push_flag(const VmWord* words, bool none, Read read) {
  // read runs only when a table is open, so the readers passed in may use the area without a null
  // test; otherwise none is the answer.
  WorkArea* a = query_area(words, 1);
  stk_pushlog(a != nullptr ? read(a) : none);
  return 0;
}

// The same pattern for numbers: each reader converts its result to double, and none is chosen by
// the function that calls.
template <typename Read>
VmWord push_number(const VmWord* words, double none, Read read) {
  WorkArea* a = query_area(words, 1);
  stk_pushnum(a != nullptr ? read(a) : none);
  return 0;
}

}  // namespace

VmWord fn_alias(const VmWord* words) {
  WorkArea* a = query_area(words, 1);
  stk_pushsz(a != nullptr ? a->alias : "");
  return 0;
}

VmWord fn_dbf(const VmWord* words) {
  WorkArea* a = query_area(words, 1);
  if (a == nullptr) {
    stk_pushsz("");
    return 0;
  }
  // Works on a copy, so the upper-casing does not touch the name the area itself keeps.
  std::string name(a->fileName.Text(), a->fileName.Length());
  mem_upper(name.data(), name.size());
  stk_pushstrn(name.data(), uint32_t(name.size()));
  return 0;
}

VmWord fn_bof(const VmWord* words) {
  // Without a table both BOF and EOF are true, so a loop that runs until either one ends at once.
  return push_flag(words, true, [](WorkArea* a) { return a->methods->Bof(a) != 0; });
}

VmWord fn_eof(const VmWord* words) {
  return push_flag(words, true, [](WorkArea* a) { return a->methods->Eof(a) != 0; });
}

VmWord fn_found(const VmWord* words) {
  return push_flag(words, false, [](WorkArea* a) { return a->methods->Found(a) != 0; });
}

VmWord fn_deleted(const VmWord* words) {
  // At the beginning of the file the answer is false without asking for the deletion mark.
  return push_flag(words, false,
                   [](WorkArea* a) { return a->methods->Bof(a) == 0 && a->methods->Deleted(a->area) != 0; });
}

VmWord fn_recno(const VmWord* words) {
  return push_number(words, 0, [](WorkArea* a) { return double(a->methods->RecNo(a)); });
}

VmWord fn_uniqueviol(const VmWord* words) {
  return push_number(words, 0, [](WorkArea* a) { return double(a->methods->UniqueViolation(a->area)); });
}

VmWord fn_reccount(const VmWord* words) {
  // The -1 tells a missing table from an open table without records, which gives 0.
  return push_number(words, -1, [](WorkArea* a) { return double(a->methods->RecCount(a->area)); });
}

VmWord fn_recsize(const VmWord* words) {
  return push_number(words, 0, [](WorkArea* a) { return double(a->methods->RecSize(a)); });
}

VmWord fn_header(const VmWord* words) {
  // Taken from the area's copy of the header in memory, so the file is not read.
  return push_number(words, 0, [](WorkArea* a) { return double(a->header.headerLength); });
}

VmWord fn_lupdate(const VmWord* words) {
  WorkArea* a = query_area(words, 1);
  if (a == nullptr) {
    stk_pushdate("00000000");
    return 0;
  }
  char date[16];
  // The remainders keep month and day to two digits each. A year of 124, month 3 and day 7 give
  // 1900 + 124 = 2024 and the text "20240307".
  std::snprintf(date, sizeof date, "%04d%02u%02u", kHeaderYearBase + a->header.year, unsigned(a->header.month % 100),
                unsigned(a->header.day % 100));
  stk_pushdate(date);
  return 0;
}

VmWord fn_used(const VmWord* words) {
  // query_area gives null for an area without a table, so the pointer alone answers the question.
  stk_pushlog(query_area(words, 1) != nullptr);
  return 0;
}

// With no argument it only reports the current area; with one it also makes the area found
// current. Areas count from 0 inside and from 1 in the result, so area 0 is reported as 1.
VmWord fn_select(const VmWord* words) {
  areas_init();
  AreaTable& t = areas();
  if (callflags_count(words[0]) == 0) {
    stk_pushnum(t.currentArea + 1);
    return 0;
  }
  uint8_t room[kImmediateItemSize];
  const uint8_t* item = arg_item(words, 1, room);
  prm_load(item);
  const ValueRegister& r = value_reg();
  bool number = r.type == kTagByte || r.type == kTagWord || r.type == kTagDouble;
  // Types other than number and text are refused before the current area can change.
  if (!number && r.type != kTagText) rt_error(kErrParamType, item);
  if (number && r.byte == 0) {
    t.currentArea = area_first_free();
    stk_pushnum(t.currentArea + 1);
    return 0;
  }
  uint8_t area = area_getareax(item);
  if (area == kNoArea) {
    // An argument that names no area leaves the current one in place. The 0 cannot be mistaken for
    // an area, as the numbers reported start at 1.
    stk_pushnum(0);
    return 0;
  }
  t.currentArea = area;
  stk_pushnum(area + 1);
  return 0;
}

VmWord fn_network(const VmWord*) {
  stk_pushlog(set_settings().network != 0);
  return 0;
}

VmWord fn_neterr(const VmWord*) {
  // Only reports the flag; reading it does not clear it, so repeated calls agree until something
  // else sets it.
  stk_pushlog(set_settings().netError != 0);
  return 0;
}
