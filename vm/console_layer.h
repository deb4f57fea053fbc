// The console layer of the web host: page output through the host table, and screen, keyboard and sound routines that do nothing.
//
// The language's screen, keyboard, mouse and sound commands all end in this
// layer. A web page has no screen: output routines write to the response,
// cursor and mouse hooks do nothing, and every other routine writes
// "unhandled call to " and its name to the log, whatever the Log key says,
// and reports that nothing happened.
#pragma once
#include <cstdint>

#include "vm/call_convention.h"

// Page output, through the host table's write slot.
void out_char(char c);
void out_bytes(const char* bytes, int64_t n);
void out_text(const char* text);
// "<br>" and one LF.
void out_br();
// The host table's flush slot: before EXEC starts a program and at the end of the run.
void out_flush();

// Hooks that do nothing.
void exec_after();
void out_setpos(int row, int column);
void cur_setpos(int row, int column);
void cur_shape(int first, int last);
void mouse_poll();
void mouse_setpos(int row, int column);
void mouse_show();
void mouse_hide();
void scr_init();
// No mouse.
bool mouse_detect();
// Moves the cursor to the printer channel's row and column; the column.
int cur_sync();

// Routines that log "unhandled call to <name>" and do nothing.
// SAVE SCREEN: no screen image (0).
int savescr();
void restscr();
void scroll();
void fill();
void clearscr();
void sound();

// Routine-table form: the keyboard buffer is cleared (logged as "clrkeyb").
VmWord kvn_clrkeyb(const VmWord* words);
