// The display text of a value: how `?`, LPRINT lists and LIST show a value when no picture applies.
#pragma once
#include "base/string.h"
#include "vm/value.h"

// Numbers with the SET DECIMALS decimals and their integer part padded on
// the left to 10 characters, texts as they are, ".T."/".F.", dates and
// datetimes as DTOC and TTOC show them, ".NULL.", "<PTR>", "<NIL>", "<BIN>"
// and "<ARR>" for anything else.
void val_text(const StackItem* item, String& out);
