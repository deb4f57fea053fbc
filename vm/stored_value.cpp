// Stored values: initialising, retyping, releasing and copying a variable's or an element's value.
#include "vm/stored_value.h"

#include <cstddef>
#include <cstring>

#include "base/arena.h"
#include "vm/array_values.h"
#include "vm/run_error.h"

namespace {

bool holds_buffer(const StoredValue* v) {
  return (v->type == kTagText || v->type == kTagBinary) && v->storage != kStoreInline;
}

void free_buffer(StoredValue* v) {
  if (v->storage == kStoreBlock)
    text_block_free(v->buffer.chars);
  else if (v->storage == kStoreArena)
    arena_free(v->buffer.chars);
  v->storage = kStoreInline;
}

// A buffer for n bytes: a text block when the value lies in the cell table,
// the text fits one and one is free; otherwise an arena block.
void take_buffer(StoredValue* v, uint32_t n, bool mayUseBlock) {
  char* block = mayUseBlock && n <= kTextBlockSize ? text_block_alloc() : nullptr;
  if (block != nullptr) {
    v->storage = kStoreBlock;
    v->buffer = {block, kTextBlockSize};
    return;
  }
  uint32_t capacity = text_capacity(n);
  char* chars = static_cast<char*>(vm_alloc(1, capacity));
  if (chars == nullptr) rt_error(kErrNoMemory);
  v->storage = kStoreArena;
  v->buffer = {chars, capacity};
}

// Whether a held text buffer can take the new length: it is large enough and
// the text changes by no more than the slack.
bool buffer_fits(const StoredValue* v, int32_t length) {
  if (v->type != kTagText || v->storage == kStoreInline) return false;
  int64_t old = v->length < 0 ? 0 : v->length;
  int64_t change = length > old ? length - old : old - length;
  return uint32_t(length) <= v->buffer.capacity && change <= int64_t(kTextSlack);
}

}  // namespace

void sv_init(StoredValue* v, uint8_t type, int32_t length, bool inTable) {
  if (type == kTagNull) {
    sv_clear(v, kTagLogical, kNullLength);
    return;
  }
  sv_clear(v, type, length);
  if (type == kTagBinary)
    take_buffer(v, length > 0 ? uint32_t(length) : 0, false);
  else if (type == kTagText && length > int32_t(kInlineText))
    take_buffer(v, uint32_t(length), inTable);
}

void sv_retype_owned(StoredValue* v, uint8_t type, int32_t length, bool inTable) {
  if (type == kTagNull) {
    // NULL keeps the type and storage of a plain value; an array is let go.
    if (v->type == kTypeArray) {
      sv_release(v);
      v->type = kTagLogical;
    }
    v->length = kNullLength;
    return;
  }
  // A text keeps its place when it can, so a text borrowed from the value
  // itself survives being written back.
  bool stays = type == kTagText && v->type == kTagText &&
               (length > int32_t(kInlineText) ? buffer_fits(v, length) : v->storage == kStoreInline);
  if (stays) {
    v->length = length;
    return;
  }
  // A value that owns nothing (a text over a number, say) needs no release:
  // sv_init clears it whole.
  if (holds_buffer(v) || (v->type == kTypeArray && v->array != nullptr)) sv_release(v);
  sv_init(v, type, length, inTable);
}

void sv_release(StoredValue* v) {
  if (v->type == kTypeArray && v->array != nullptr) arr_release(v->array);
  if (holds_buffer(v)) free_buffer(v);
  sv_clear(v, kTagNil, 0);
}

char* sv_data(StoredValue* v) {
  if (v->type == kTagText || v->type == kTagBinary) {
    switch (v->storage) {
      case kStoreInline: return v->chars;
      case kStoreBlock:
      case kStoreArena: return v->buffer.chars;
      default: rt_error_text(kErrInternal, "getcont_dync()");
    }
  }
  return v->chars;
}

void sv_setdefault(StoredValue* v, const NewValueDefault& d, bool inTable) {
  sv_retype(v, d.type, d.length, inTable);
  if (v->length <= 0) return;
  switch (v->type) {
    case kTagByte: v->byte = d.byte; break;
    case kTagWord: v->word = d.byte; break;
    case kTagDouble: v->number = d.byte; break;
    case kTagText:
    case kTagDate: std::memset(sv_data(v), d.byte, size_t(v->length)); break;
    default: sv_data(v)[0] = char(d.byte); break;
  }
}

void sv_copy(StoredValue* to, const StoredValue* from, bool inTable) {
  switch (from->type) {
    case kTagText:
    case kTagBinary: {
      int32_t n = from->length < 0 ? 0 : from->length;
      sv_init(to, from->type, n, inTable);
      if (n > 0) std::memcpy(sv_data(to), sv_data(const_cast<StoredValue*>(from)), size_t(n));
      to->length = from->length;
      return;
    }
    case kTypeArray:
      sv_clear(to, kTypeArray, from->length);
      to->array = from->array != nullptr ? arr_copy(from->array) : nullptr;
      return;
    default:
      *to = *from;
  }
}
