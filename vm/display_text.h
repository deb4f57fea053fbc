// Display text: a value written as `?` and the "|" operator show it.
//
// The virtual machine writes numbers, logicals, the type names, and dates
// and datetimes under SET DATE, SET CENTURY, SET MARK and SET HOURS itself.
// Default pictures (SET PICTURE) belong to the built-in library, which
// installs its writer when it attaches its routines.
#pragma once
#include <cstdint>

#include "base/string.h"
#include "vm/fixed_point.h"
#include "vm/value.h"

struct DisplayHooks {
  // Writes the value's display text into out and returns true, or returns
  // false to leave the value to the virtual machine's own writing.
  bool (*write)(const StackItem* item, String& out);
};

// `leaves`, when given, tells the kinds of items that `write` leaves to the
// virtual machine, every one of them, without writing into out; without it
// no kind is known to be left while `write` is installed.
void display_set_hooks(const DisplayHooks& hooks, bool (*leaves)(uint8_t kind) = nullptr);

// The display text of a resolved stack item: a text as it is, a number as
// its number text padded on the left to ten integer places, ".T."/".F.",
// a date as DTOC, ".NULL.", "<PTR>", "<NIL>", "<BIN>", and "<ARR>" for
// anything else (a reference left on an array). A number has SET DECIMALS
// decimals after the SET POINT character (an integer gets zeros there),
// written by the fixed-point rule; an infinity or not-a-number is asterisks
// across the whole width.
void val_text(const StackItem* item, String& out);

// The same text without a String, for the output that writes many values:
// whether val_text writes every item of the kind as display_own_text does
// (no hook takes it, and it is no datetime), and that writing. A text's own
// characters are pointed at; any other text is written into `room`
// (kDisplayTextRoom bytes) or is a constant. Returns the length and sets
// *text.
inline constexpr int kDisplayTextRoom = 10 + kFixedTextSize;
// `left`, when given, has already said that it leaves the kind: when it is
// the hook's own `leaves`, it is not asked again.
bool display_own_kind(uint8_t kind, bool (*left)(uint8_t kind) = nullptr);
int display_own_text(const StackItem* item, char* room, const char** text);
