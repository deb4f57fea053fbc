// The debugger hook: connects a debugger that a program links in as a library module.
//
// A program with a debugger defines the routine KVN_KDEBUG. Its start
// routine and the line and break callbacks are looked up among the
// routines of the routine table only; this runtime has none of them, so a
// program that defines KVN_KDEBUG runs as it would without it.
#pragma once

// Called by the run's start-up once the entry procedure is found.
void kdb_hook_init();
