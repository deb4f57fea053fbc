// Display text: a value written as `?` and the "|" operator show it.
//
// The virtual machine writes numbers, logicals, the type names, and dates
// and datetimes under SET DATE, SET CENTURY, SET MARK and SET HOURS itself.
// Default pictures (SET PICTURE) belong to the built-in library, which
// installs its writer when it attaches its routines.
#pragma once
#include "base/string.h"
#include "vm/value.h"

struct DisplayHooks {
  // Writes the value's display text into out and returns true, or returns
  // false to leave the value to the virtual machine's own writing.
  bool (*write)(const StackItem* item, String& out);
};

void display_set_hooks(const DisplayHooks& hooks);

// The display text of a resolved stack item: a text as it is, a number as
// its number text padded on the left to ten integer places, ".T."/".F.",
// a date as DTOC, ".NULL.", "<PTR>", "<NIL>", "<BIN>", and "<ARR>" for
// anything else (a reference left on an array). A number has SET DECIMALS
// decimals after the SET POINT character (an integer gets zeros there),
// written by the fixed-point rule; an infinity or not-a-number is asterisks
// across the whole width.
void val_text(const StackItem* item, String& out);

