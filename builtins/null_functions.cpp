// EMPTY, ISNULL and UNNULL: the tests of empty and NULL values and the empty value of a type.
#include "builtins/null_functions.h"

#include <cstdint>
#include <cstring>

#include "builtins/routine_args.h"
#include "vm/array_values.h"
#include "vm/operand_access.h"
#include "vm/reference_access.h"
#include "vm/stack_ops.h"
#include "vm/stack_results.h"
#include "vm/stored_value.h"
#include "vm/value_register.h"
#include "vm/value_stack.h"

namespace {

// The NULL check off for as long as it lives.
class NullCheckOff {
 public:
  // The setting found is kept and put back, so a check that was already off stays off afterwards.
  NullCheckOff() : was_(prm_nullcheck()) { prm_setnullcheck(false); }
  ~NullCheckOff() { prm_setnullcheck(was_); }
  // A copy would restore the setting a second time, at the end of its own life.
  NullCheckOff(const NullCheckOff&) = delete;
  NullCheckOff& operator=(const NullCheckOff&) = delete;

 private:
  bool was_;
};

bool blank_byte(char c) { return c == ' ' || c == 0 || c == '\t' || c == '\n' || c == '\r'; }

// Judges whatever the last load left in the value register, so prm_load must come first with no
// other load in between.
bool loaded_empty() {
  const ValueRegister& r = value_reg();
  switch (r.type) {
    case kTagNil:
    case kTagNull: return true;
    case kTagByte:
    case kTagWord:
    case kTagDouble: return r.number == 0;
    case kTagLogical: return r.data[0] == 0;
    case kTagText:
      // A text of length 0 never enters the loop and so counts as empty.
      for (int32_t i = 0; i < r.length; ++i)
        if (!blank_byte(r.data[i])) return false;
      return true;
    case kTagDate: {
      // Only the two month digits, at offset 4 of YYYYMMDD, decide: "00000000" and eight blanks
      // are empty, while "20240315" has month "03" and is not.
      const char* month = r.data + 4;
      return (month[0] == '0' && month[1] == '0') || (month[0] == ' ' && month[1] == ' ');
    }
    case kTagDateTime: {
      int32_t parts[2];
      std::memcpy(parts, r.data, sizeof parts);
      // The sum is taken in 64 bits, so two large 32-bit parts cannot overflow.
      return int64_t(parts[0]) + parts[1] == 0;
    }
    case kTypeArray: {
      const StoredValue* v = r.currentCell;
      // An array reached through a cell gives its own element count; otherwise the register's
      // length stands for it.
      return (v != nullptr && v->array != nullptr ? v->array->count : uint32_t(r.length)) == 0;
    }
    default: return false;
  }
}

// The empty value of a type letter or ValueItem tag.
VmWord push_empty_of(char letter) {
  switch (letter) {
    case 'N': stk_pushnum(0); break;
    case 'C':
    case 'M': stk_pushstrn("", 0); break;
    case 'D': stk_pushdate("00000000"); break;
    default: stk_pushfalse(); break;
  }
  return 0;
}

// Turns a stored tag into the letter push_empty_of takes; tags without a case become 'L', which
// gives .F.
char tag_kind(uint8_t tag) {
  switch (tag) {
    case kTagByte:
    case kTagWord:
    case kTagDouble: return 'N';
    case kTagText: return 'C';
    case kTagDate: return 'D';
    default: return 'L';
  }
}

}  // namespace

VmWord fn_empty(const VmWord* words) {
  const uint8_t* argument = RoutineArgs::fixed(words, 1).item(1);
  {
    // The inner block ends the guard right after the load, so the old setting is back before the
    // result is pushed.
    NullCheckOff off;
    prm_load(argument);
  }
  stk_pushlog(loaded_empty());
  return 0;
}

VmWord fn_isnull(const VmWord* words) {
  stk_pushlog(prm_isnull(RoutineArgs::fixed(words, 1).item(1)));
  return 0;
}

VmWord fn_unnull(const VmWord* words) {
  const uint8_t* argument = RoutineArgs::fixed(words, 1).item(1);
  // The null pointer is tested first because vi_tag reads through it.
  if (argument == nullptr || vi_tag(argument) == kTagNull) return push_empty_of('L');
  const StackItem* s = as_stack_item(argument);
  const uint8_t* reference = argument;
  const StoredValue* cell = nullptr;
  if (s != nullptr) {
    if (s->kind == kItemNull) return push_empty_of('L');
    if (s->kind != kItemReference) {
      stk_pushval(argument);
      return 0;
    }
    reference = s->ref.descriptor;
    // A reference already bound to a variable brings its cell along, which spares the ref_fetch
    // below.
    if (s->ref.state == kRefVariable) cell = s->ref.cell;
  } else if (!tag_is_reference(vi_tag(argument))) {
    stk_pushval(argument);
    return 0;
  }
  // A reference: NULL only when what it names holds NULL.
  int fetched = cell != nullptr ? kFetchVariable : ref_fetch(reference);
  if (fetched == kFetchNone) return push_empty_of('L');
  if (fetched == kFetchVariable) {
    // After a fetch by name, the variable's cell is the one the fetch left in the value register.
    if (cell == nullptr) cell = value_reg().currentCell;
    // A NULL variable is marked by its length and still has its type: one tagged kTagDouble maps
    // to 'N' and gives 0.
    if (cell->length == kNullLength) return push_empty_of(tag_kind(cell->type));
  } else if (value_reg().length == kNullLength) {
    // For a field the type comes from the reference, not from the register.
    return push_empty_of(ref_field_type(reference));
  }
  if (s != nullptr) {
    stk_pushval(argument);
    return 0;
  }
  // A reference outside the stack is loaded first, then resolved in place, as rpn_resolve works on
  // the top item.
  ldv_op(argument);
  rpn_resolve(rpn_top(), kResolveHandle);
  return 0;
}
