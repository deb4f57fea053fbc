// The query functions of fields, filters and relations.
#include "data/commands/structure_queries.h"

#include <string>

#include "data/areas/area_table.h"
#include "data/areas/designators.h"
#include "data/commands/command_items.h"
#include "data/commands/query_args.h"
#include "vm/argument_load.h"
#include "vm/code_blocks.h"
#include "vm/operand_access.h"
#include "vm/reference_access.h"
#include "vm/reference_parse.h"
#include "vm/run_error.h"
#include "vm/stack_results.h"
#include "vm/value_register.h"

namespace {

// Relation n (1-based) of the area, or -1 beyond its relations.
int relation_slot(const WorkArea* a, int64_t n) {
  // The null test covers an area without a table, and the range is tested before the array is
  // indexed. n is still 64 bits wide here, so a huge argument is refused instead of wrapping in
  // the cast.
  if (a == nullptr || n < 1 || n > kRelationsPerArea) return -1;
  // A slot in range but without a child area counts as no relation. For n = 2, slot 1 is examined
  // and returned only when it holds a child.
  return a->relationChildren[n - 1] != kNoArea ? int(n - 1) : -1;
}

// FIELDCONT's area text turns a plain name into a memory variable ("M") or
// a field of the area the text designates.
void place_reference(uint8_t* reference, const uint8_t* areaArg) {
  std::string text = item_string(areaArg);
  if (text == "M" || text == "m") {
    reference[0] = kTagMemvar;
    return;
  }
  reference[0] = kTagField;
  reference[kFieldAreaByte] = area_resolve(areaArg);
}

// The value in the register pushed with its own type.
void push_loaded(const uint8_t* operand) {
  // The register is shared, so nothing may load it between the fetch and this call. The operand
  // serves only the error.
  const ValueRegister& r = value_reg();
  switch (r.type) {
    case kTagByte:
    case kTagWord:
    case kTagDouble: stk_pushnum(r.number); return;
    case kTagText:
    // A negative length gives empty text; cast unchecked, -1 would become 4294967295.
    case kTagCounted: stk_pushstrn(r.data, uint32_t(r.length < 0 ? 0 : r.length)); return;
    case kTagLogical: stk_pushlog(r.data[0]); return;
    case kTagDate: stk_pushdate(r.data); return;
    case kTagDateTime: stk_pushdtime(reinterpret_cast<const uint8_t*>(r.data)); return;
    case kTagPointer: stk_pushptr(reinterpret_cast<const uint8_t*>(r.data)); return;
    case kTagNil: stk_pushfalse(); return;
    default: rt_error(kErrArgType, operand);
  }
}

}  // namespace

VmWord fn_field(const VmWord* words) {
  int64_t n = query_number(words, 1, 0);
  WorkArea* a = query_area(words, 2);
  // Field numbers start at 1, so the default 0 for a missing n falls outside and gives the empty
  // name.
  bool inside = a != nullptr && n >= 1 && n <= a->fieldCount;
  stk_pushsz(inside ? a->fields[n - 1].name : "");
  return 0;
}

VmWord fn_fcount(const VmWord* words) {
  WorkArea* a = query_area(words, 1);
  stk_pushnum(a != nullptr ? a->fieldCount : 0);
  return 0;
}

VmWord fn_fieldcont(const VmWord* words) {
  uint32_t count = callflags_count(words[0]);
  const uint8_t* nameArg = count >= 1 ? word_item(words[1]) : nullptr;
  std::string name = item_string(nameArg);
  uint8_t reference[kParsedReferenceSize];
  if (ref_parse(name.data(), uint32_t(name.size()), reference) == 0) rt_error(kErrParamType, nameArg);
  // A name with its own alias or M prefix is already placed, and the area argument is then
  // ignored: "orders->total" with "items" still reads from orders.
  bool placed = (reference[0] == kTagField && reference[kFieldAreaByte] != kNoArea) || reference[0] == kTagMemvar;
  if (!placed && count >= 2) place_reference(reference, word_item(words[2]));
  int found = ref_fetch(reference);
  if (found == kFetchNone) rt_error(kErrParamType, nameArg);
  // A variable needs this extra load to bring its value into the register; a fetched field is
  // pushed from there directly.
  if (found == kFetchVariable) cell_load();
  push_loaded(nameArg);
  return 0;
}

VmWord fn_dbfilter(const VmWord* words) {
  WorkArea* a = query_area(words, 1);
  stk_pushsz(a != nullptr ? cob_source(a->filter) : "");
  return 0;
}

VmWord fn_dbrelation(const VmWord* words) {
  int64_t n = query_number(words, 1, 1);
  WorkArea* a = query_area(words, 2);
  int slot = relation_slot(a, n);
  stk_pushsz(slot >= 0 ? cob_source(a->relationKeys[slot]) : "");
  return 0;
}

VmWord fn_dbrselect(const VmWord* words) {
  int64_t n = query_number(words, 1, 1);
  WorkArea* a = query_area(words, 2);
  int slot = relation_slot(a, n);
  // Children are kept as 0-based area indexes: index 2 answers 3, which leaves 0 free to mean no
  // relation.
  stk_pushnum(slot >= 0 ? a->relationChildren[slot] + 1 : 0);
  return 0;
}
