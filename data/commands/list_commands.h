// LIST and DISPLAY: one line for each record a scope chooses, on the page and the other output channels, optionally into a text file.
#pragma once
#include "vm/call_convention.h"

// CMD_LIST / CMD_DISPLAY (CallFlags, WHILE block, FOR block, colour, scope,
// count, record-number flag, designator, printer flag, file name,
// expression blocks...): no table: error 42. Each record's line starts on a
// new line of every channel and holds the record number (right-aligned in
// 7 characters, then a blank) when the flag is .T., the SET DELMARK
// character or a blank, and each expression's value followed by a blank.
// The printer flag sends the lines to the printer as well; a file name
// (at most 64 characters, default extension "txt", placed under SET
// DEFAULT) is created and gets the lines after CR LF each; a name that is
// too long or cannot be created is error 58. DISPLAY without a scope clause
// and without conditions shows the current record alone.
VmWord cmd_list(const VmWord* words);
VmWord cmd_display(const VmWord* words);
