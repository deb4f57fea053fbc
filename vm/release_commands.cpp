// RELEASE, CLEAR MEMORY and the built-ins PRIVATE(), PUBLIC() and RELEASE().
#include "vm/release_commands.h"

#include <cstring>

#include "base/text.h"
#include "compiler/core/le_bytes.h"
#include "vm/array_values.h"
#include "vm/declarations.h"
#include "vm/operand_access.h"
#include "vm/proc_frames.h"
#include "vm/reference_access.h"
#include "vm/run_error.h"
#include "vm/stack_results.h"
#include "vm/string_handles.h"
#include "vm/value_register.h"
#include "vm/value_stack.h"
#include "vm/variable_scopes.h"
#include "vm/variable_store.h"
#include "vm/wildcard_match.h"

namespace {

// Releases variables for the RELEASE and CLEAR MEMORY commands and runs the three built-ins that
// act on names given as text. The command picks either a masked walk over the current level's
// variables or a list of references; the built-ins turn each name into a variable descriptor and
// share one path that differs only in the final action. Both the array loop and the walk must bear
// variables being freed under them.
constexpr uint32_t kNameArgument = 200;

enum NameAction { kMakePrivate, kMakePublic, kRelease };

bool procedure_own(const char* name) { return name[0] == kLocalMark || name[0] == kStaticMark; }

// The scope letter of RELEASE: 'A', 'L', 'E', or 0 for a list of names.
char scope_letter(const uint8_t* item) {
  const char* chars = nullptr;
  uint32_t length = 0;
  if (!value_text(item, &chars, &length) || length == 0) return 0;
  return char_upper(chars[0]);
}

// release_level expects an upper-case, zero-terminated mask, so the text is copied into a buffer
// one byte longer and converted there, leaving the argument itself unchanged.
void release_masked(const uint8_t* maskItem, bool like) {
  uint32_t length = 0;
  const char* text = prm_getstr(maskItem, &length);
  StrBuffer mask = str_alloc(length + 1);
  std::memcpy(mask.buffer, text, length);
  mask.buffer[length] = 0;
  mem_upper(mask.buffer, length);
  release_level(mask.buffer, like);
  str_free(mask.handle);
}

// Runs one of the three built-ins for a name given as text.
void name_action(const char* text, uint32_t length, const uint8_t* argument, NameAction action) {
  // The length is checked before the lookup: 200 characters pass, 201 raise the error.
  if (length > kNameArgument) rt_error(kErrParamType, argument);
  // The same 5-byte layout ref_parse writes for a variable: the tag, then the symbol id in
  // little-endian order.
  uint8_t reference[5] = {kTagVariable};
  le_put32(reference + 1, var_lookupn(text, length));
  switch (action) {
    case kMakePrivate: declare_private(reference, nullptr); break;
    case kMakePublic: declare_public(reference, nullptr); break;
    case kRelease: var_free(reference); break;
  }
}

// The argument is a text naming one variable or an array of texts naming
// one each; anything else is error 4.
void names_action(const uint8_t* argument, NameAction action) {
  const char* chars = nullptr;
  uint32_t length = 0;
  if (value_text(argument, &chars, &length)) {
    name_action(chars, length, argument, action);
    return;
  }
  if (argument == nullptr || prm_get(argument, kMaskArray) != 0) rt_error(kErrParamType, argument);
  // prm_get returning 0 has just made the argument's cell current; read the array from it before
  // any other load.
  ArrayDesc* a = value_reg().currentCell->array;
  char name[kNameArgument + 1];
  for (uint32_t k = 0; k < a->count; ++k) {
    // Each step starts from the array again: the action may release it.
    if (prm_get(argument, kMaskArray) != 0 || value_reg().currentCell->array != a) return;
    StoredValue* e = arr_at(a, k);
    // Names are handled one by one, so with "A" followed by a number, A has already been acted on
    // when the second element raises the error. A NULL text has a negative length and is refused
    // too.
    if (e->type != kTagText || e->length < 0) rt_error(kErrParamType, argument);
    uint32_t n = uint32_t(e->length);
    if (n > kNameArgument) rt_error(kErrParamType, argument);
    // The name is copied out of the element first, because the action may release the array that
    // holds it. No terminator is needed, as the length goes along.
    std::memcpy(name, sv_data(e), n);
    name_action(name, n, argument, action);
  }
}

VmWord builtin(const VmWord* words, NameAction action) {
  names_action(word_item(words[0]), action);
  stk_pushfalse();
  return 0;
}

}  // namespace

void release_level(const char* mask, bool like) {
  uint8_t level = uint8_t(frame_depth());
  VarInfo v;
  for (bool more = var_first(&v); more; more = var_next(&v)) {
    if (v.level != level || procedure_own(v.name)) continue;
    // With like false, a name the mask matches compares true against false and is skipped, while
    // one it does not match compares equal and is released. With like true it is the reverse.
    if (mask != nullptr && wildcard_match(mask, int(std::strlen(mask)), v.name, int(std::strlen(v.name))) != like) continue;
    // Only the cell is freed; the name stays in the table, so the walk can go on to the next
    // variable.
    cell_free(var_entry(v.id)->cell);
  }
}

VmWord cmd_release(const VmWord* words) {
  uint32_t count = callflags_count(words[0]);
  char letter = count >= 1 ? scope_letter(word_item(words[1])) : 0;
  const uint8_t* mask = count >= 2 ? word_item(words[2]) : nullptr;
  switch (letter) {
    case 'A': release_level(nullptr, true); return 0;
    case 'L': release_masked(mask, true); return 0;
    case 'E': release_masked(mask, false); return 0;
    default: break;
  }
  // Arguments 1 and 2 are the letter and the mask, so the references start at word 3: a count of 4
  // means words 3 and 4. A reference left out is skipped.
  for (uint32_t i = 3; i <= count; ++i) {
    const uint8_t* reference = word_item(words[i]);
    if (reference != nullptr) var_free(reference);
  }
  return 0;
}

VmWord cmd_clemem(const VmWord* words) {
  // The work areas are closed before the variables are cleared, and only if the data layer has
  // installed its hook.
  if (int32_t(words[0]) == 0 && field_hooks().close_all != nullptr) field_hooks().close_all();
  var_clear_all();
  return 0;
}

VmWord fn_private(const VmWord* words) { return builtin(words, kMakePrivate); }
VmWord fn_public(const VmWord* words) { return builtin(words, kMakePublic); }
VmWord fn_release(const VmWord* words) { return builtin(words, kRelease); }
