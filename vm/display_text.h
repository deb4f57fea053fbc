// Display text: a value written as `?` and the "|" operator show it.
//
// The virtual machine writes numbers, logicals and the type names itself.
// Default pictures (SET PICTURE) and the date forms under SET DATE, SET
// CENTURY, SET MARK and SET HOURS belong to the built-in library, which
// installs its writer at the start of a run; until then dates and
// datetimes show in the form a run starts with.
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

