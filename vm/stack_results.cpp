// The pushes of built-in results.
#include "vm/stack_results.h"

#include <cstring>

#include "vm/run_error.h"
#include "vm/string_handles.h"
#include "vm/value_stack.h"

namespace {

// Characters of empty texts that own nothing.
char emptyText[1] = {0};

// How far a reused argument buffer may exceed the result's length.
constexpr uint32_t kReuseSlack = 200;

// The characters of a non-empty text are left for the caller to fill. An empty one points at the
// shared emptyText, which must not be written to.
StackItem* new_text(uint32_t length) {
  StackItem* item = rpn_newitem();
  item->kind = kItemText;
  if (length == 0) {
    item->text = {0, 0, -1, 0, emptyText};
    return item;
  }
  StrBuffer b = str_alloc(length);
  item->text = {1, length, b.handle, b.capacity, b.buffer};
  return item;
}

// Gives a borrowed text its own buffer; items of other kinds, texts already owned and empty texts
// stay as they are.
void own_text(StackItem* item) {
  if (item->kind != kItemText || item->text.owned || item->text.length == 0) return;
  StrBuffer b = str_alloc(item->text.length);
  // Copy first: the next statement overwrites the only pointer to the borrowed characters.
  std::memcpy(b.buffer, item->text.chars, item->text.length);
  item->text = {1, item->text.length, b.handle, b.capacity, b.buffer};
}

}  // namespace

void stk_pushbyte(uint8_t value) { stk_pushint(value); }

void stk_pushint(uint16_t value) {
  StackItem* item = rpn_newitem();
  item->kind = kItemNumber;
  item->number = {kFormInteger, value, 0};
}

void stk_pushnum(double value) {
  StackItem* item = rpn_newitem();
  item->kind = kItemNumber;
  item->number = {kFormDouble, 0, value};
}

void stk_pushsz(const char* text) { stk_pushstrn(text, uint32_t(std::strlen(text))); }

void stk_pushstr(const char* text) { stk_pushsz(text); }

// The length is explicit, so the characters may include zero bytes and need no terminator.
void stk_pushstrn(const char* chars, uint32_t length) {
  StackItem* item = new_text(length);
  if (length > 0) std::memcpy(item->text.chars, chars, length);
}

void stk_pushdate(const char* ymd) {
  StackItem* item = rpn_newitem();
  item->kind = kItemDate;
  std::memcpy(item->date, ymd, 8);
}

void stk_pushdtime(const uint8_t* bytes) {
  StackItem* item = rpn_newitem();
  item->kind = kItemDateTime;
  item->dtime[0] = int32_t(le_get32(bytes));
  item->dtime[1] = int32_t(le_get32(bytes + 4));
}

void stk_pushbin(const uint8_t* bytes, uint32_t length) {
  char* to = stk_result(kTagBinary, length);
  if (length > 0) std::memcpy(to, bytes, length);
}

void stk_pushlog(int value) {
  StackItem* item = rpn_newitem();
  item->kind = kItemLogical;
  // Any non-zero value is stored as 1.
  item->logical = value ? 1 : 0;
}

void stk_pushptr(const uint8_t* desc) {
  StackItem* item = rpn_newitem();
  item->kind = kItemPointer;
  std::memcpy(item->desc, desc, kCallDescSize);
}

void stk_pushfalse() { stk_pushlog(0); }

char* stk_result(uint8_t tag, uint32_t n) {
  switch (tag) {
    case kTagText:
    case kTagCounted:
      return new_text(n)->text.chars;
    case kTagDate: {
      StackItem* item = rpn_newitem();
      item->kind = kItemDate;
      // Filled with the character '0', not zero bytes, so the date holds eight digits even before
      // the caller writes it.
      std::memset(item->date, '0', 8);
      return item->date;
    }
    case kTagDateTime: {
      StackItem* item = rpn_newitem();
      item->kind = kItemDateTime;
      item->dtime[0] = item->dtime[1] = 0;
      return reinterpret_cast<char*>(item->dtime);
    }
    case kTagBinary: {
      StackItem* item = rpn_newitem();
      item->kind = kItemBinary;
      // Unlike an empty text, a binary of length 0 still goes through str_alloc and is marked as
      // owned.
      StrBuffer b = str_alloc(n);
      item->text = {1, n, b.handle, b.capacity, b.buffer};
      return b.buffer;
    }
    default:
      rpn_error(kRpnType);
  }
}

// Turns the argument item itself into the result when its buffer suits. The old characters are
// then still in place, whereas a fresh buffer receives no copy of them, so the caller must not
// count on either. A capacity of 300 is reused for n = 100, but for n = 99 it exceeds the slack
// and a new item is made.
char* stk_resultarg(const uint8_t* argument, uint32_t n) {
  StackItem* item = as_stack_item(argument);
  if (item != nullptr && item->kind == kItemText && item->text.owned &&
      item->text.capacity >= n && item->text.capacity <= n + kReuseSlack) {
    // The item moves from the call's temporary items to the value stack; left on both, it would be
    // freed by the call's clean-up while still in use as the result.
    tmpitem_forget(item);
    item->text.length = n;
    rpn_pushitem(item);
    return item->text.chars;
  }
  return stk_result(kTagText, n);
}

void stk_pushval(const uint8_t* value) {
  switch (vi_tag(value)) {
    case kTagByte: stk_pushint(value[1]); return;
    case kTagWord: stk_pushint(vi_u16(value)); return;
    case kTagDouble: stk_pushnum(vi_double(value)); return;
    case kTagText: stk_pushsz(reinterpret_cast<const char*>(value + 1)); return;
    // The length is the byte after the tag, so such a text has at most 255 characters, which start
    // at offset 2.
    case kTagCounted: stk_pushstrn(reinterpret_cast<const char*>(value + 2), value[1]); return;
    case kTagLogical: stk_pushlog(value[1]); return;
    case kTagDate: stk_pushdate(reinterpret_cast<const char*>(value + 1)); return;
    case kTagPointer: stk_pushptr(value + 1); return;
    case kTagDateTime: stk_pushdtime(value + 1); return;
    case kTagStackItem: {
      StackItem* item = as_stack_item(value);
      // The same item goes back on the stack without being copied, so it has to leave the
      // temporary items as well.
      rpn_pushitem(item);
      tmpitem_forget(item);
      // Resolving comes before own_text, which passes over a reference and would miss a borrowed
      // text that resolving brings in.
      if (item->kind == kItemReference) rpn_resolve(item, 0);
      own_text(item);
      return;
    }
    default:
      rt_error(kErrArgType, value);
  }
}
