// Display texts of values: the virtual machine's own writing and the built-in library's hook.
#include "vm/display_text.h"

#include "vm/date_time_text.h"
#include "vm/fixed_point.h"
#include "vm/set_settings.h"

namespace {

DisplayHooks hooks = {};

// Places before the decimals that a padded number text fills.
constexpr int kNumberPlaces = 10;

// The number text padded on the left to ten places before the decimals.
void num_text(const StackItem* item, String& out) {
  const SetSettings& s = set_settings();
  int decimals = s.Decimals();
  int tail = decimals > 0 ? decimals + 1 : 0;
  char text[kFixedTextSize];
  int n;
  if (item->number.form == kFormInteger) {
    n = int_digits(item->number.integer, text);
    if (decimals > 0) {
      text[n++] = s.point;
      for (int i = 0; i < decimals; ++i) text[n++] = '0';
    }
  } else {
    n = fixed_text(item->number.real, decimals, s.point, text);
  }
  if (n < 0) {
    for (int i = 0; i < kNumberPlaces + tail; ++i) out.Append('*');
    return;
  }
  for (int i = n - tail; i < kNumberPlaces; ++i) out.Append(' ');
  out.Append(text, n);
}

}  // namespace

void display_set_hooks(const DisplayHooks& h) { hooks = h; }

void val_text(const StackItem* item, String& out) {
  out.Clear();
  if (hooks.write != nullptr && hooks.write(item, out)) return;
  char text[kDateTextSize];
  switch (item->kind) {
    case kItemText: out.Append(item->text.chars, int(item->text.length)); return;
    case kItemNumber: num_text(item, out); return;
    case kItemLogical: out.Append(item->logical ? ".T." : ".F."); return;
    case kItemDate: out.Append(text, date_dtoc(item->date, text)); return;
    case kItemDateTime: datetime_ttoc(item->dtime[0], item->dtime[1], out); return;
    case kItemNull: out.Append(".NULL."); return;
    case kItemPointer: out.Append("<PTR>"); return;
    case kItemNil: out.Append("<NIL>"); return;
    case kItemBinary: out.Append("<BIN>"); return;
    default: out.Append("<ARR>"); return;
  }
}
