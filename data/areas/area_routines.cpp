// The area routines of compiled code.
#include "data/areas/area_routines.h"

#include "data/areas/area_table.h"
#include "data/areas/designators.h"
#include "vm/run_error.h"
#include "vm/value_stack.h"

namespace {

// The push and pop routines work as a pair around an expression: the push saves the current area
// in the shared area table and the pop restores the one saved last, so nested pairs unwind in
// order. Binding a field leaves the current area alone and writes the area into the reference
// instead. Argument lookup is passed straight to the designator resolver.
constexpr int kErrInvalidAlias = 10;
constexpr int kErrFieldNotFound = 27;
constexpr size_t kFieldAreaByte = 5;

const uint8_t* top_item() { return reinterpret_cast<const uint8_t*>(rpn_top()); }

}  // namespace

VmWord kvn_getareax(const VmWord* words) { return area_getareax(word_item(words[0])); }

VmWord kvn_pshtmpsel(const VmWord*) {
  areas_init();
  AreaTable& t = areas();
  if (t.tmpSelectCount >= kTmpSelectDepth) rt_error_text(kErrInternal, "OVRFLW TMPSEL");
  uint8_t target = area_target(top_item());
  if (target >= kWorkAreas) rt_error(kErrInvalidAlias, top_item());
  // Both checks come before this write, so a refused alias leaves the selection and the saved
  // areas as they were.
  t.tmpSelectStack[t.tmpSelectCount++] = t.currentArea;
  t.currentArea = target;
  rpn_pop();
  return 0;
}

VmWord kvn_poptmpsel(const VmWord*) {
  AreaTable& t = areas();
  if (t.tmpSelectCount == 0) rt_error_text(kErrInternal, "UNDFLW TMPSEL");
  t.currentArea = t.tmpSelectStack[--t.tmpSelectCount];
  return 0;
}

VmWord kvn_stfield(const VmWord*) {
  rpn_swap();
  uint8_t area = area_designate(top_item());
  // This test must precede the range check, which would refuse the memory-variable code as an
  // invalid alias.
  if (area == kAreaMemvars)
    area = kNoArea;
  else if (area >= kWorkAreas)
    rt_error(kErrInvalidAlias, top_item());
  rpn_pop();
  StackItem* field = rpn_top();
  if (field->kind != kItemReference || vi_tag(field->ref.descriptor) != kTagField)
    rt_error(kErrFieldNotFound, top_item());
  // The descriptor may be a constant of compiled code: the area goes into
  // the item's own copy.
  rpn_topown();
  const_cast<uint8_t*>(field->ref.descriptor)[kFieldAreaByte] = area;
  field->ref.state = kRefUnresolved;
  return 0;
}
