// Display texts of values.
#include "vm/display_text.h"

#include "vm/clock_text.h"
#include "vm/number_text.h"
#include "vm/run_services.h"

namespace {

constexpr int kNumberWidth = 10;

void number_text(double value, String& out) {
  char digits[kNumberTextSize];
  char point = run_settings().point();
  size_t n = num_fixed(value, run_flag(RunFlag::kDecimals), point, digits);
  int integerPart = 0;
  while (size_t(integerPart) < n && digits[integerPart] != point) ++integerPart;
  out.Clear();
  for (int i = integerPart; i < kNumberWidth; ++i) out.Append(' ');
  out.Append(digits, int(n));
}

}  // namespace

void val_text(const StackItem* item, String& out) {
  switch (item->kind) {
    case kItemNumber:
      number_text(item->number.form == kFormInteger ? double(item->number.integer) : item->number.real, out);
      return;
    case kItemText: out = String(item->text.chars, int(item->text.length)); return;
    case kItemLogical: out = item->logical ? ".T." : ".F."; return;
    case kItemDate: {
      char text[16];
      date_text(item->date, text);
      out = text;
      return;
    }
    case kItemDateTime: {
      char text[32];
      size_t n = datetime_text(item->dtime[0], item->dtime[1], text);
      out = String(text, int(n));
      return;
    }
    case kItemNull: out = ".NULL."; return;
    case kItemPointer: out = "<PTR>"; return;
    case kItemNil: out = "<NIL>"; return;
    case kItemBinary: out = "<BIN>"; return;
    default: out = "<ARR>"; return;
  }
}
