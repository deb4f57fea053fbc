// Display texts of values: the virtual machine's own writing and the built-in library's hook.
#include "vm/display_text.h"

#include <cstring>

#include "vm/date_time_text.h"
#include "vm/set_settings.h"

namespace {

DisplayHooks hooks = {};
bool (*hookLeaves)(uint8_t kind) = nullptr;

// Places before the decimals that a padded number text fills.
constexpr int kNumberPlaces = 10;

// Zeros and blanks copied in fixed runs: a copy of a known length is a few
// moves, where a fill of a computed length is a call.
constexpr char kZeros[] = "0000000000000000";
constexpr int kZeroRun = 16;
constexpr char kBlanks[] = "          ";
static_assert(sizeof kBlanks - 1 == kNumberPlaces);

// SET DECIMALS zeros at `at`.
void put_zeros(char* at, int decimals) {
  if (decimals <= kZeroRun)
    std::memcpy(at, kZeros, kZeroRun);
  else
    std::memset(at, '0', size_t(decimals));
}

// The number text padded on the left to ten places before the decimals,
// written into room; *text is set to its start.
int num_text(const StackItem* item, char* room, const char** text) {
  const SetSettings& s = set_settings();
  int decimals = s.Decimals();
  int tail = decimals > 0 ? decimals + 1 : 0;
  // The padding: the integer part (a sign or a digit at least, "0" before
  // the point) keeps it below ten places, and an integer of the integer
  // form has five digits at most.
  std::memcpy(room, kBlanks, kNumberPlaces);
  *text = room;
  if (item->number.form == kFormInteger) {
    // The digits as int_digits writes them, from the right, ending at the
    // tenth place.
    char* at = room + kNumberPlaces;
    unsigned value = item->number.integer;
    do {
      *--at = char('0' + value % 10);
      value /= 10;
    } while (value != 0);
    if (decimals == 0) return kNumberPlaces;
    room[kNumberPlaces] = s.point;
    put_zeros(room + kNumberPlaces + 1, decimals);
    return kNumberPlaces + tail;
  }
  char* digits = room + kNumberPlaces;
  int n = fixed_text(item->number.real, decimals, s.point, digits);
  if (n < 0) {
    std::memset(room, '*', size_t(kNumberPlaces + tail));
    return kNumberPlaces + tail;
  }
  // fixed_text writes "0" before the point at least: never more than the
  // ten blanks of the padding.
  int pad = kNumberPlaces - (n - tail);
  if (pad < 0) pad = 0;
  if (pad > kNumberPlaces) pad = kNumberPlaces;
  *text = digits - pad;
  return n + pad;
}

// Room for the longest writing: the padding, then the widest fixed_text;
// the asterisks of the widest number (the flag byte holds at most 255
// decimals) and a date fit in it too.
static_assert(kDisplayTextRoom >= kNumberPlaces + kFixedTextSize);
static_assert(kDisplayTextRoom >= kNumberPlaces + 256 && kDisplayTextRoom >= kDateTextSize);
static_assert(kDisplayTextRoom >= kNumberPlaces + 1 + kZeroRun);

}  // namespace

void display_set_hooks(const DisplayHooks& h, bool (*leaves)(uint8_t kind)) {
  hooks = h;
  hookLeaves = h.write != nullptr ? leaves : nullptr;
}

bool display_own_kind(uint8_t kind, bool (*left)(uint8_t kind)) {
  return kind != kItemDateTime &&
         (hooks.write == nullptr || (hookLeaves != nullptr && (hookLeaves == left || hookLeaves(kind))));
}

int display_own_text(const StackItem* item, char* room, const char** text) {
  switch (item->kind) {
    case kItemText: *text = item->text.chars; return int(item->text.length);
    case kItemNumber: return num_text(item, room, text);
    case kItemLogical: *text = item->logical ? ".T." : ".F."; return 3;
    case kItemDate: *text = room; return date_dtoc(item->date, room);
    case kItemNull: *text = ".NULL."; return 6;
    case kItemPointer: *text = "<PTR>"; return 5;
    case kItemNil: *text = "<NIL>"; return 5;
    case kItemBinary: *text = "<BIN>"; return 5;
    default: *text = "<ARR>"; return 5;
  }
}

void val_text(const StackItem* item, String& out) {
  out.Clear();
  if (hooks.write != nullptr && hooks.write(item, out)) return;
  if (item->kind == kItemDateTime) {
    datetime_ttoc(item->dtime[0], item->dtime[1], out);
    return;
  }
  char room[kDisplayTextRoom];
  const char* text = nullptr;
  int n = display_own_text(item, room, &text);
  out.Append(text, n);
}
