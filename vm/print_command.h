// The ? and ?? commands and LPRINT: values written into the page and to the printer.
//
// `?` and `??` write each value as its text under the PICTURE, escaped for
// the page unless the HTML clause is given, between the tags of the BOLD,
// CENTER, HEADING, FONT and LINK clauses; `?` ends with a line break.
// LPRINT writes to the printer channel only.
#pragma once
#include <cstdint>

#include "base/string.h"
#include "vm/call_convention.h"
#include "vm/value.h"

// The text of a loaded value under a picture: the picture writer's when one
// is installed, else the value's display text.
void print_text(const StackItem* item, const char* picture, uint32_t length, String& out);
// Writes the argument's text under the picture by the route, escaped for
// the page when `escape`; the text is print_text's for the loaded argument.
void print_value(const uint8_t* argument, const char* picture, uint32_t length, int route, bool escape);

// Routine-table forms.
VmWord cmd_prin(const VmWord* words);
VmWord cmdo_prin(const VmWord* words);
VmWord cmd_lpri(const VmWord* words);
VmWord cmdo_lpri(const VmWord* words);
