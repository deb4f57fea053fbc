// Operand access: loading arguments into the value register, the type mask test and the typed getters.
#include "vm/operand_access.h"

#include <cstring>

#include "vm/reference_access.h"
#include "vm/run_error.h"
#include "vm/stored_value.h"
#include "vm/value_register.h"

namespace {

// Turns an argument in any of its forms into one loaded value in the shared value register, then
// checks its type and hands it out. prm_load branches on the argument's tag, passing stack items
// to rpn_load and references to load_reference. The typed getters go through load_as and read the
// register afterwards, so another load in between would replace what they return. The flag here
// decides whether a NULL met on the way is an error or a value.
bool nullCheck = true;
char nullText[] = ".NULL.";
char emptyText[] = "";

ValueRegister& reg() { return value_reg(); }

// The register borrows the data pointer and copies nothing, so the bytes must outlive its use.
// Clearing currentCell keeps a constant or stack value from being taken for the variable loaded
// before it.
void put(uint8_t type, const void* data, int32_t length, double number) {
  ValueRegister& r = reg();
  r.type = type;
  r.data = static_cast<char*>(const_cast<void*>(data));
  r.length = length;
  r.currentCell = nullptr;
  reg_numbers(number);
}

[[noreturn]] void null_value() { rt_error_text(kErrParamType, ".NULL."); }

// Returns only while the check is off; the register then has type NULL and length 0, although its
// data points at the ".NULL." characters.
void put_null() {
  if (nullCheck) null_value();
  put(kTagNull, nullText, 0, 0);
}

// A reference's value: a variable's cell or a field in the register.
void load_reference(const uint8_t* reference, const uint8_t* operand) {
  switch (ref_fetch(reference)) {
    case kFetchVariable:
      cell_load();
      return;
    case kFetchField:
      // A NULL field arrives marked only by its length, so it is turned into the NULL type here,
      // or into the error.
      if (reg().length == kNullLength) put_null();
      return;
    default:
      rt_error(kErrUndefined, operand);
  }
}

// The argument loaded and of one of the types; NIL answers false.
bool load_as(const uint8_t* item, uint32_t mask) {
  prm_load(item);
  uint8_t type = reg().type;
  // NIL leaves before the mask test, so an omitted argument passes every getter whatever its mask.
  if (type == kTagNil) return false;
  if (type == kTagNull && nullCheck) null_value();
  // NULL shares its mask bit with NIL and is therefore refused by type, even with the check off.
  if ((prm_typebit(type) & mask) == 0 || type == kTagNull) rt_error(kErrParamType, item);
  return true;
}

}  // namespace

bool prm_nullcheck() { return nullCheck; }
void prm_setnullcheck(bool on) { nullCheck = on; }

// An unlisted type gives 0, which no mask matches.
uint32_t prm_typebit(uint8_t type) {
  switch (type) {
    case kTagByte: return kMaskByte;
    case kTagWord: return kMaskWord;
    case kTagDouble: return kMaskDouble;
    case kTagText:
    case kTagCounted: return kMaskText;
    case kTagDate: return kMaskDate;
    case kTagDateTime: return kMaskDateTime;
    case kTagBinary: return kMaskBinary;
    case kTagLogical: return kMaskLogical;
    case kTagPointer: return kMaskPointer;
    case kTagNil:
    case kTagNull: return kMaskNil;
    case kTagBlock: return kMaskBlock;
    case kTypeArray: return kMaskArray;
    default: return 0;
  }
}

void prm_load(const uint8_t* item) {
  // The null test must come first, since item_word reads through the pointer.
  if (item == nullptr || item_word(item) == kAbsent) {
    put(kTagNil, emptyText, 0, 0);
    return;
  }
  switch (vi_tag(item)) {
    case kTagByte: put(kTagByte, item + 1, 1, item[1]); return;
    case kTagWord: put(kTagWord, item + 1, 2, vi_u16(item)); return;
    case kTagDouble: put(kTagDouble, item + 1, 8, vi_double(item)); return;
    case kTagText: put(kTagText, item + 1, int32_t(std::strlen(reinterpret_cast<const char*>(item + 1))), 0); return;
    // The length byte precedes the characters: 3 then "abc" loads from item + 2 with length 3. The
    // type becomes plain text, so the getters see one kind of text.
    case kTagCounted: put(kTagText, item + 2, item[1], 0); return;
    case kTagLogical: put(kTagLogical, item + 1, 1, 0); return;
    case kTagDate: put(kTagDate, item + 1, 8, 0); return;
    case kTagPointer: put(kTagPointer, item + 1, kCallDescSize, 0); return;
    case kTagNil: put(kTagNil, emptyText, 0, 0); return;
    case kTagNull: put_null(); return;
    case kTagBlock: put(kTagBlock, item + 1, 4, 0); return;
    case kTagDateTime: put(kTagDateTime, item + 1, 8, 0); return;
    case kTagStackItem: rpn_load(as_stack_item(item)); return;
    default:
      if (tag_is_reference(vi_tag(item))) {
        load_reference(item, item);
        return;
      }
      rt_error(kErrParamType, item);
  }
}

void rpn_load(const StackItem* s) {
  switch (s->kind) {
    case kItemText: put(kTagText, s->text.chars, int32_t(s->text.length), 0); return;
    case kItemBinary: put(kTagBinary, s->text.chars, int32_t(s->text.length), 0); return;
    case kItemLogical: put(kTagLogical, &s->logical, 1, 0); return;
    case kItemNumber:
      // An integer from the stack loads as a 16-bit word even when it would fit a byte: 5 matches
      // kMaskWord, not kMaskByte.
      if (s->number.form == kFormInteger)
        put(kTagWord, &s->number.integer, 2, s->number.integer);
      else
        put(kTagDouble, &s->number.real, 8, s->number.real);
      return;
    case kItemDate: put(kTagDate, s->date, 8, 0); return;
    case kItemPointer: put(kTagPointer, s->desc, kCallDescSize, 0); return;
    case kItemReference:
      // A reference already resolved to a cell is read directly, without another ref_fetch.
      if (s->ref.state == kRefVariable && s->ref.cell != nullptr) {
        value_load(s->ref.cell);
        return;
      }
      load_reference(s->ref.descriptor, s->ref.descriptor);
      return;
    case kItemNil: put(kTagNil, emptyText, 0, 0); return;
    case kItemNull: put_null(); return;
    case kItemBlock: put(kTagBlock, &s->slot, 4, 0); return;
    case kItemDateTime: put(kTagDateTime, s->dtime, 8, 0); return;
    default: rt_error(kErrParamType, reinterpret_cast<const uint8_t*>(s));
  }
}

// The reference bit is only a precondition, since no loaded type maps to it. With kMaskReference |
// kMaskText (33), a text constant gives 1 unloaded and a variable holding text gives 0.
int prm_get(const uint8_t* item, uint32_t mask) {
  if ((mask & kMaskReference) != 0 && (item == nullptr || item_word(item) == kAbsent || !tag_is_reference(vi_tag(item))))
    return 1;
  prm_load(item);
  return (prm_typebit(reg().type) & mask) != 0 ? 0 : 1;
}

// Avoids prm_load, which would raise the NULL error while the check is on. A reference that needs
// ref_fetch still changes the register.
bool prm_isnull(const uint8_t* item) {
  if (item == nullptr || item_word(item) == kAbsent) return false;
  uint8_t tag = vi_tag(item);
  if (tag == kTagNull) return true;
  const uint8_t* reference = item;
  if (tag == kTagStackItem) {
    const StackItem* s = as_stack_item(item);
    if (s->kind == kItemNull) return true;
    if (s->kind != kItemReference) return false;
    if (s->ref.state == kRefVariable && s->ref.cell != nullptr) return s->ref.cell->length == kNullLength;
    reference = s->ref.descriptor;
  } else if (!tag_is_reference(tag)) {
    return false;
  }
  switch (ref_fetch(reference)) {
    case kFetchVariable: return reg().currentCell->length == kNullLength;
    case kFetchField: return reg().length == kNullLength;
    default: rt_error(kErrUndefined, item);
  }
}

const char* prm_getstr(const uint8_t* item, uint32_t* length) {
  if (!load_as(item, kMaskText)) {
    *length = 0;
    return emptyText;
  }
  *length = uint32_t(reg().length);
  return reg().data;
}

const char* prm_getdate(const uint8_t* item, uint32_t* length) {
  if (!load_as(item, kMaskDate)) {
    *length = 0;
    return emptyText;
  }
  *length = 8;
  return reg().data;
}

const uint8_t* prm_getdtime(const uint8_t* item, uint32_t* length) {
  if (!load_as(item, kMaskDateTime)) {
    *length = 0;
    return reinterpret_cast<const uint8_t*>(emptyText);
  }
  *length = 8;
  return reinterpret_cast<const uint8_t*>(reg().data);
}

// NIL leaves the output alone, so a caller can set its default beforehand.
void prm_getlog(const uint8_t* item, uint8_t* out) {
  if (load_as(item, kMaskLogical)) *out = uint8_t(reg().data[0]);
}

void prm_getbyte(const uint8_t* item, uint8_t* out) {
  if (load_as(item, kMaskNumber)) *out = reg().byte;
}

void prm_getword(const uint8_t* item, uint16_t* out) {
  if (load_as(item, kMaskNumber)) *out = reg().word;
}

void prm_getlong(const uint8_t* item, int32_t* out) {
  // Keeps the low 32 bits of the whole number: 4294967295 becomes -1.
  if (load_as(item, kMaskNumber)) *out = int32_t(uint32_t(uint64_t(number_whole(reg().number))));
}

void prm_getnum(const uint8_t* item, double* out) {
  if (load_as(item, kMaskNumber)) *out = reg().number;
}
