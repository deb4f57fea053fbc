// Type letters of values, of what references and names resolve to, and of expression texts run once.
#include "builtins/type_functions.h"

#include "builtins/routine_args.h"
#include "vm/code_blocks.h"
#include "vm/macro_compiler.h"
#include "vm/reference_access.h"
#include "vm/reference_parse.h"
#include "vm/stack_results.h"
#include "vm/stored_value.h"
#include "vm/value.h"
#include "vm/value_register.h"
#include "vm/value_stack.h"

namespace {

// Reduces value tags, stack item kinds and field types to type letters and pushes the answer as a
// text on the value stack. fn_type judges its argument as it stands. fn_type_ also accepts a text,
// tried first as a plain name and otherwise compiled and run, while fn_vtype stops at the name.
// Names and unbound references are resolved by ref_fetch, which leaves its outcome in the shared
// value register, so that register has to be read before anything else is fetched.
char tag_letter(uint8_t tag) {
  switch (tag) {
    case kTagByte:
    case kTagWord:
    case kTagDouble: return 'N';
    case kTagText:
    case kTagCounted: return 'C';
    case kTagLogical: return 'L';
    case kTagDate: return 'D';
    case kTagPointer: return 'P';
    case kTagArrayName:
    case kTagElement: return 'A';
    case kTagDateTime: return 'T';
    case kTagBinary: return 'B';
    default: return 'U';
  }
}

// A length of kNullLength marks NULL whatever the type tag says, so it is tested before the tag.
char stored_letter(const StoredValue* v) { return v->length == kNullLength ? 'U' : tag_letter(v->type); }

char item_letter(const StackItem* s) {
  switch (s->kind) {
    case kItemText: return 'C';
    case kItemLogical: return 'L';
    case kItemNumber: return 'N';
    case kItemDate: return 'D';
    case kItemPointer: return 'P';
    case kItemDateTime: return 'T';
    case kItemBinary: return 'B';
    default: return 'U';
  }
}

// The letter of an argument as it is: a value's own, a reference's value's.
char argument_letter(const uint8_t* item) {
  if (item == nullptr) return 'U';
  if (const StackItem* s = as_stack_item(item)) {
    if (s->kind != kItemReference) return item_letter(s);
    // A reference already bound to a cell is answered from that cell; any other state is resolved
    // through its descriptor.
    if (s->ref.state == kRefVariable && s->ref.cell != nullptr) return stored_letter(s->ref.cell);
    return reference_type_letter(s->ref.descriptor);
  }
  if (tag_is_reference(vi_tag(item))) return reference_type_letter(item);
  return tag_letter(vi_tag(item));
}

bool is_reference(const uint8_t* item) {
  const StackItem* s = as_stack_item(item);
  return s != nullptr ? s->kind == kItemReference : tag_is_reference(vi_tag(item));
}

// A plain name: a variable, "M->name", "alias->name" or "alias.name"; a
// name starts with a letter or '_', so "123" is an expression.
bool parse_plain_name(const TextArg& text, uint8_t* descriptor) {
  uint32_t i = 0;
  while (i < text.length() && text.chars()[i] == ' ') ++i;
  // The blanks are skipped just to find the first character: " 12" is refused here, while
  // ref_parse still gets the whole text.
  if (i < text.length() && text.chars()[i] >= '0' && text.chars()[i] <= '9') return false;
  return ref_parse(text.chars(), text.length(), descriptor) != 0;
}

VmWord push_letter(char letter) {
  stk_pushstrn(&letter, 1);
  return 0;
}

}  // namespace

char reference_type_letter(const uint8_t* reference) {
  switch (ref_fetch(reference)) {
    case kFetchVariable: return stored_letter(value_reg().currentCell);
    case kFetchField: {
      if (value_reg().length == kNullLength) return 'U';
      // The field's declared letter wins over the fetched value's tag, which cannot tell a memo
      // from other text; 0 falls back to the tag.
      char field = ref_field_type(reference);
      return field != 0 ? field : tag_letter(value_reg().type);
    }
    default: return 'U';
  }
}

VmWord fn_type(const VmWord* words) { return push_letter(argument_letter(RoutineArgs::fixed(words, 1).item(1))); }

VmWord fn_type_(const VmWord* words) {
  RoutineArgs args = RoutineArgs::fixed(words, 1);
  const uint8_t* item = args.item(1);
  if (item == nullptr || is_reference(item) || vi_tag(item) == kTagNil || vi_tag(item) == kTagNull)
    return push_letter(argument_letter(item));
  if (const StackItem* s = as_stack_item(item); s != nullptr && (s->kind == kItemNil || s->kind == kItemNull))
    return push_letter('U');
  TextArg text = args.text(1);
  uint8_t descriptor[kParsedReferenceSize];
  if (parse_plain_name(text, descriptor)) return push_letter(reference_type_letter(descriptor));
  MacroObject m = mac_compile(text.chars(), text.length());
  if (m.object == nullptr) {
    stk_pushstrn("UE", 2);
    return 0;
  }
  cob_runonce(m.object);
  mac_release(m);
  // The item is read in place on the stack, so its letter is taken before the pop and pushed after
  // it.
  char letter = argument_letter(reinterpret_cast<const uint8_t*>(rpn_top()));
  rpn_pop();
  return push_letter(letter);
}

VmWord fn_vtype(const VmWord* words) {
  TextArg text = RoutineArgs::fixed(words, 1).text(1);
  uint8_t descriptor[kParsedReferenceSize];
  // Nothing is compiled here: "1+1" gives 'U', where fn_type_ would run it.
  return push_letter(parse_plain_name(text, descriptor) ? reference_type_letter(descriptor) : 'U');
}
