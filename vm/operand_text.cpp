// Error operands as text, by the type of the value.
#include "vm/operand_text.h"

#include <cstring>

#include "vm/array_values.h"
#include "vm/call_convention.h"
#include "vm/date_time_text.h"
#include "vm/fixed_point.h"
#include "vm/reference_access.h"
#include "vm/set_settings.h"
#include "vm/value.h"

namespace {

// Turns the operand of a run-time error into text in the caller's buffer and returns the length.
// rt_optext picks a writer by the operand's tag; a value-stack item takes a second switch on its
// kind, and both lead to the same small writers, so a value reads alike in either form. No buffer
// size is passed along, so the caller must supply kOperandTextSize bytes.
size_t put(char* out, const char* text) {
  size_t n = std::strlen(text);
  std::memcpy(out, text, n + 1);
  return n;
}

// A number as operands show it: SET DECIMALS decimals after the SET POINT
// character; an infinity or not-a-number as asterisks.
size_t put_number(char* out, double number) {
  const SetSettings& s = set_settings();
  char text[kFixedTextSize];
  int n = fixed_text(number, s.Decimals(), s.point, text);
  if (n < 0) return put(out, kNumberAsterisks);
  // At most 399 characters are kept, which leaves the last of the 400 bytes for the NUL.
  size_t length = size_t(n) < kOperandTextSize ? size_t(n) : kOperandTextSize - 1;
  std::memcpy(out, text, length);
  out[length] = 0;
  return length;
}

size_t put_date(char* out, const char* ymd) { return size_t(date_dtoc(ymd, out)); }

size_t put_datetime(char* out, int32_t day, int32_t seconds) {
  String text;
  datetime_ttoc(day, seconds, text);
  std::memcpy(out, text.Text(), size_t(text.Length()) + 1);
  return size_t(text.Length());
}

// The source needs no NUL of its own: the length alone decides, and the end is added here. A text
// of 450 characters gives 200 and returns 200.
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
      // The integer form bypasses SET DECIMALS, so 42 held as an integer shows no decimals, while
      // a real 42 shows as many as are set.
      if (item->number.form == kFormInteger) return size_t(int_digits(item->number.integer, out));
      return put_number(out, item->number.real);
    case kItemDate: return put_date(out, item->date);
    case kItemPointer: return put(out, "<PTR>");
    case kItemNil: return put(out, "<NIL>");
    case kItemNull: return put(out, "<NULL>");
    case kItemDateTime: return put_datetime(out, item->dtime[0], item->dtime[1]);
    case kItemBinary: return put(out, "<BIN>");
    case kItemReference: return reference_text(item->ref.descriptor, out);
    default:
      out[0] = 0;
      return 0;
  }
}

}  // namespace

size_t rt_optext(const uint8_t* operand, char* out) {
  // Set first so that an absent operand or an unknown tag leaves an empty text, not old buffer
  // contents.
  out[0] = 0;
  if (operand == nullptr || item_word(operand) == kAbsent) return 0;
  switch (vi_tag(operand)) {
    case kTagByte: return size_t(int_digits(operand[1], out));
    case kTagWord: return size_t(int_digits(vi_u16(operand), out));
    case kTagDouble: return put_number(out, vi_double(operand));
    case kTagText: return put_text(out, reinterpret_cast<const char*>(operand + 1),
                                   uint32_t(std::strlen(reinterpret_cast<const char*>(operand + 1))));
    // The length sits in byte 1 and the characters start at byte 2, unlike kTagText, whose
    // characters start at byte 1 and run to a NUL.
    case kTagCounted: return put_text(out, reinterpret_cast<const char*>(operand + 2), operand[1]);
    case kTagLogical: return put_logical(out, operand[1] != 0);
    case kTagDate: return put_date(out, reinterpret_cast<const char*>(operand + 1));
    case kTagPointer: return put(out, "<PTR>");
    case kTagNil: return put(out, "<NIL>");
    case kTagNull: return put(out, "<NULL>");
    case kTagStackItem: return stack_item_text(as_stack_item(operand), out);
    case kTagDateTime: {
      DateTimeValue v = datetime_read(operand + 1);
      return put_datetime(out, v.day, v.seconds);
    }
    case kTagBinary: return put(out, "<BIN>");
    case kTagField:
    case kTagVariable:
    case kTagMemvar:
    case kTagElement: return reference_text(operand, out);
    default: return 0;
  }
}
