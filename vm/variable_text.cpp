// Texts between variables and string handles.
#include "vm/variable_text.h"

#include <cstring>

#include "vm/run_error.h"
#include "vm/stored_value.h"
#include "vm/value_register.h"
#include "vm/variable_store.h"

namespace {

// An arena buffer is adopted only when it wastes less than this.
constexpr uint32_t kAdoptSlack = 64;

}  // namespace

void var_putstr(const char* text, const uint8_t* reference, uint32_t length) {
  StoredValue* v = var_cell(reference, kTagText, int32_t(length));
  if (length > 0) std::memmove(sv_data(v), text, length);
}

StrBuffer str_take() {
  StoredValue* v = value_reg().currentCell;
  // Only a text cell can be handed over, so having no current cell or one of another type ends in
  // a run-time error.
  if (v == nullptr || v->type != kTagText) rt_error(kErrParamType);
  uint32_t length = v->length > 0 ? uint32_t(v->length) : 0;
  if (v->storage == kStoreInline) {
    StrBuffer b = str_alloc(length);
    std::memcpy(b.buffer, v->chars, length);
    return b;
  }
  char* chars = sv_data(v);
  // The handle takes over the buffer under the cell's present storage kind, so this must run
  // before the fields below are reset. After that the cell no longer refers to the buffer.
  StrBuffer b = {chars, str_adopt(chars, v->buffer.capacity, v->storage), v->buffer.capacity};
  v->storage = kStoreInline;
  v->type = kTagNil;
  v->length = 0;
  return b;
}

void var_takestr(const uint8_t* reference, int32_t handle, uint32_t length) {
  StrBuffer b = str_get(handle);
  uint8_t kind = str_kind(handle);
  bool element = vi_tag(reference) == kTagElement;
  // For an arena block of length 100, capacity 163 is adopted and 164 is copied. Testing capacity
  // against length first keeps the unsigned subtraction from wrapping.
  bool adopt = b.handle >= 0 && length > kInlineText &&
               ((kind == kStoreBlock && !element) ||
                (kind == kStoreArena && b.capacity >= length && b.capacity - length < kAdoptSlack));
  if (!adopt) {
    // A negative buffer handle stores nothing and leaves the variable as it was.
    if (b.handle >= 0) var_putstr(b.buffer, reference, length);
    str_free(handle);
    return;
  }
  StoredValue* v = var_cell(reference, kTagNil, 0);
  // The old value is released before its storage fields are overwritten with the adopted buffer.
  sv_release(v);
  v->type = kTagText;
  v->storage = kind;
  v->length = int32_t(length);
  v->buffer = {b.buffer, b.capacity};
  str_release(handle);
}
