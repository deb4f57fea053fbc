// The "** ERROR R" block that a run-time error writes into the page.
#pragma once

// Writes the block of `code` with its text and operand text through the
// page output: the code in four digits, the texts, the current source with
// the date and time, the line and the procedure. Texts that can come from
// the request or a file name are escaped. Nothing is written while no host
// table is installed.
void err_writeblock(int code, const char* errorText, const char* operandText);

// The short page of a routine the run cannot do without.
void err_writefatal(const char* errorText, const char* name);
