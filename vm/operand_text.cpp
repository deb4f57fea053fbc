// Error operands as text, by the type of the value.
#include "vm/operand_text.h"

#include <cstring>

#include "vm/array_values.h"
#include "vm/call_convention.h"
#include "vm/clock_text.h"
#include "vm/fixed_point.h"
#include "vm/reference_access.h"
#include "vm/value.h"

namespace {

// SET DECIMALS and SET POINT as a run starts.
constexpr int kDecimals = 2;
constexpr char kPoint = '.';

size_t put(char* out, const char* text) {
  size_t n = std::strlen(text);
  std::memcpy(out, text, n + 1);
  return n;
}

// A number as operands show it; an infinity or not-a-number as asterisks.
size_t put_number(char* out, double number) {
  char text[kFixedTextSize];
  int n = fixed_text(number, kDecimals, kPoint, text);
  if (n < 0) return put(out, kNumberAsterisks);
  std::memcpy(out, text, size_t(n) + 1);
  return size_t(n);
}

size_t put_text(char* out, const char* chars, uint32_t length) {
  if (length > kOperandTextCut) length = kOperandTextCut;
  std::memcpy(out, chars, length);
  out[length] = 0;
  return length;
}

size_t put_logical(char* out, bool on) { return put(out, on ? ".T." : ".F."); }

// A variable or field shows its name, an element its name and subscripts.
size_t reference_text(const uint8_t* reference, char* out) {
  if (vi_tag(reference) == kTagElement) return arr_text(reference, out);
  return put(out, ref_name(reference));
}

size_t stack_item_text(const StackItem* item, char* out) {
  switch (item->kind) {
    case kItemText: return put_text(out, item->text.chars, item->text.length);
    case kItemLogical: return put_logical(out, item->logical != 0);
    case kItemNumber:
      if (item->number.form == kFormInteger) return size_t(int_digits(item->number.integer, out));
      return put_number(out, item->number.real);
    case kItemDate: return date_text(item->date, out);
    case kItemPointer: return put(out, "<PTR>");
    case kItemNil: return put(out, "<NIL>");
    case kItemNull: return put(out, "<NULL>");
    case kItemDateTime: return datetime_text(item->dtime[0], item->dtime[1], out);
    case kItemBinary: return put(out, "<BIN>");
    case kItemReference: return reference_text(item->ref.descriptor, out);
    default:
      out[0] = 0;
      return 0;
  }
}

}  // namespace

size_t rt_optext(const uint8_t* operand, char* out) {
  out[0] = 0;
  if (operand == nullptr || item_word(operand) == kAbsent) return 0;
  switch (vi_tag(operand)) {
    case kTagByte: return size_t(int_digits(operand[1], out));
    case kTagWord: return size_t(int_digits(vi_u16(operand), out));
    case kTagDouble: return put_number(out, vi_double(operand));
    case kTagText: return put_text(out, reinterpret_cast<const char*>(operand + 1),
                                   uint32_t(std::strlen(reinterpret_cast<const char*>(operand + 1))));
    case kTagCounted: return put_text(out, reinterpret_cast<const char*>(operand + 2), operand[1]);
    case kTagLogical: return put_logical(out, operand[1] != 0);
    case kTagDate: return date_text(reinterpret_cast<const char*>(operand + 1), out);
    case kTagPointer: return put(out, "<PTR>");
    case kTagNil: return put(out, "<NIL>");
    case kTagNull: return put(out, "<NULL>");
    case kTagStackItem: return stack_item_text(as_stack_item(operand), out);
    case kTagDateTime: {
      int32_t day = int32_t(le_get32(operand + 1));
      int32_t seconds = int32_t(le_get32(operand + 5));
      return datetime_text(day, seconds, out);
    }
    case kTagBinary: return put(out, "<BIN>");
    case kTagField:
    case kTagVariable:
    case kTagMemvar:
    case kTagElement: return reference_text(operand, out);
    default: return 0;
  }
}
