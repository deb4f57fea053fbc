// Resolving a reference item on the value stack into the value of the variable, element or field it names.
#include <cstring>

#include "vm/reference_access.h"
#include "vm/run_error.h"
#include "vm/stored_value.h"
#include "vm/string_handles.h"
#include "vm/value_register.h"
#include "vm/value_stack.h"

namespace {

// Turns a reference item on the value stack, in place, into the value it names. The first
// resolution records in the item whether it found a variable's cell or a field; later ones reuse
// that cell or load the field again. Numbers are taken directly from the cell or the value
// register, while the remaining types go through one copying routine. A reference to an array is
// the exception and stays a reference.
char emptyText[1] = {0};

// The flag is cleared before the constant is freed, so a second call for the same item does
// nothing. A descriptor that is not temporary is left alone.
void release_descriptor(ItemReference& r) {
  if (!r.temporary) return;
  r.temporary = 0;
  tmpconst_free(int32_t(r.descriptor - tmpconst_base()));
}

// The item becomes a copy of a value of the type: texts borrowed with the
// borrow flag, else copied into a buffer of their own.
void take_value(StackItem* item, uint8_t type, const char* data, int32_t length, uint8_t flags) {
  switch (type) {
    case kTagByte:
    case kTagWord:
      item->kind = kItemNumber;
      if (type == kTagByte) {
        item->number = {kFormInteger, uint8_t(data[0]), 0};
      } else {
        uint16_t w;
        // The bytes are copied rather than read through a cast pointer because data promises no
        // alignment. The word is unsigned: FF FF gives 65535, not -1.
        std::memcpy(&w, data, sizeof w);
        item->number = {kFormInteger, w, 0};
      }
      return;
    case kTagDouble: {
      double d;
      std::memcpy(&d, data, sizeof d);
      item->kind = kItemNumber;
      item->number = {kFormDouble, 0, d};
      return;
    }
    case kTagText:
    case kTagCounted: {
      uint32_t n = uint32_t(length);
      item->kind = kItemText;
      // A borrowed text has handle -1 and owns no buffer. An empty text takes this path even
      // without the borrow flag, and points at emptyText so that its pointer is never null.
      if ((flags & kResolveBorrow) != 0 || n == 0) {
        item->text = {0, n, -1, 0, n == 0 ? emptyText : const_cast<char*>(data)};
        return;
      }
      StrBuffer b = str_alloc(n);
      std::memcpy(b.buffer, data, n);
      item->text = {1, n, b.handle, b.capacity, b.buffer};
      return;
    }
    case kTagBinary: {
      uint32_t n = uint32_t(length);
      // Binary data gets a buffer of its own even when the borrow flag is set; the flag governs
      // texts only.
      StrBuffer b = str_alloc(n);
      if (n > 0) std::memcpy(b.buffer, data, n);
      item->kind = kItemBinary;
      item->text = {1, n, b.handle, b.capacity, b.buffer};
      return;
    }
    case kTagLogical:
      item->kind = kItemLogical;
      item->logical = uint8_t(data[0]);
      return;
    case kTagDate:
      item->kind = kItemDate;
      std::memcpy(item->date, data, 8);
      return;
    case kTagPointer:
      item->kind = kItemPointer;
      std::memcpy(item->desc, data, kCallDescSize);
      return;
    case kTagNil:
      item->kind = kItemNil;
      return;
    case kTagBlock:
      item->kind = kItemBlock;
      std::memcpy(&item->slot, data, 4);
      return;
    case kTagDateTime:
      item->kind = kItemDateTime;
      std::memcpy(item->dtime, data, 8);
      return;
    default:
      rpn_error(kRpnType);
  }
}

}  // namespace

void rpn_resolve(StackItem* item, uint8_t flags) {
  if (item->kind != kItemReference) return;
  ItemReference& r = item->ref;
  ValueRegister& reg = value_reg();
  if (r.state == kRefUnresolved) {
    int found = (flags & kResolveStore) != 0 ? ref_resolve(r.descriptor) : ref_fetch(r.descriptor);
    if (found == kFetchNone) rt_error(kErrUndefined, r.descriptor);
    r.state = found == kFetchField ? kRefField : kRefVariable;
    // The cell is taken from the register at once, since a later load can make another cell
    // current.
    r.cell = found == kFetchField ? nullptr : reg.currentCell;
  } else if (r.state == kRefVariable) {
    reg.currentCell = r.cell;
  } else {
    if ((flags & kResolveStore) != 0) rpn_error(kRpnNotMemvar);
    // A field has no cell to remember, and the register may have been loaded with something else
    // since, so its value is fetched anew each time.
    if (ref_fetch(r.descriptor) == kFetchNone) rt_error(kErrUndefined, r.descriptor);
  }
  if (r.state == kRefVariable) {
    StoredValue* v = r.cell;
    // An array stays a reference: it is passed and assigned as the variable.
    if (v->type == kTypeArray && v->length != kNullLength) return;
    // The descriptor is given back while the item still is a reference, before the value is
    // written over it. An array returned earlier and keeps its descriptor, which it still needs.
    release_descriptor(r);
    // NULL is tested before the type, so a null length never reaches take_value, which would turn
    // it into an unsigned size.
    if (v->length == kNullLength) {
      item->kind = kItemNull;
      return;
    }
    // A number is read straight from the cell, the commonest case.
    switch (v->type) {
      case kTagByte:
        item->kind = kItemNumber;
        item->number = {kFormInteger, v->byte, 0};
        return;
      case kTagWord:
        item->kind = kItemNumber;
        item->number = {kFormInteger, v->word, 0};
        return;
      case kTagDouble:
        item->kind = kItemNumber;
        item->number = {kFormDouble, 0, v->number};
        return;
      default:
        break;
    }
    // With the borrow flag the text keeps pointing at the variable's own data, so it holds only
    // until that variable changes.
    take_value(item, v->type, sv_data(v), v->length, flags);
    return;
  }
  release_descriptor(r);
  if (reg.length == kNullLength) {
    item->kind = kItemNull;
    return;
  }
  // A field's number is read from the register's widths.
  if (reg.type == kTagByte || reg.type == kTagWord) {
    item->kind = kItemNumber;
    // Both types read the word member, so this relies on the register holding a byte widened to a
    // word.
    item->number = {kFormInteger, reg.word, 0};
    return;
  }
  if (reg.type == kTagDouble) {
    item->kind = kItemNumber;
    item->number = {kFormDouble, 0, reg.number};
    return;
  }
  take_value(item, reg.type, reg.data, reg.length, flags);
}
