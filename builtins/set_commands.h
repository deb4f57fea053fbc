// The SET commands and SET(): the routines compiled SET statements call, over the SET record.
//
// Each routine fetches its arguments as compiled code passes them and
// applies the setting's rule to the process-wide record (vm/set_settings).
// Routines marked "CallFlags" receive the CallFlags word in words[0]; the
// others receive their first argument there.
#pragma once

#include "vm/call_convention.h"

// SET <flag> ON | OFF | (expression): CallFlags; value; flag index.
VmWord cmd_set(const VmWord* words);
// SET PRECEDENCE: a logical (.T. fields first).
VmWord cmd_setpre(const VmWord* words);
// SET DATE: a text; an empty one selects BRITISH (CMD_STDAT) or AMERICAN
// (CMD_STDAT_, the binding of compiled code by default).
VmWord cmd_stdat(const VmWord* words);
VmWord cmd_stdat_(const VmWord* words);
// SET DECIMALS, EPOCH, HOURS and MARGIN TO: CallFlags; a number, perhaps
// immediate.
VmWord cmd_stdec(const VmWord* words);
VmWord cmd_stepoch(const VmWord* words);
VmWord cmd_sthor(const VmWord* words);
VmWord cmd_stmrg(const VmWord* words);
// SET MESSAGE TO: CallFlags; row; centre flag.
VmWord cmd_stmes(const VmWord* words);
// SET CURSOR TO a, b: CallFlags; two numbers.
VmWord cmd_stcrs(const VmWord* words);
// SET VOID TO: the immediate flag, 1 FALSE and 0 NIL.
VmWord cmd_stvoi(const VmWord* words);
// SET TOPCHARS TO: does nothing.
VmWord cmd_sttpc(const VmWord* words);

// The text settings (set_text_commands.cpp).
VmWord cmd_stdef(const VmWord* words);
VmWord cmd_stpat(const VmWord* words);
VmWord cmd_stdel(const VmWord* words);
VmWord cmd_stdlm(const VmWord* words);  // CallFlags; text
VmWord cmd_stmrk(const VmWord* words);
VmWord cmd_stpto(const VmWord* words);
VmWord cmd_stsep(const VmWord* words);
VmWord cmd_stcur(const VmWord* words);  // CallFlags; text

// SET(cName): the name (its prototype takes no CallFlags word). The
// setting as text.
VmWord set_query(const VmWord* words);
