// The system and environment functions: the environment, the platform, memory, the running procedure and line, function names, STORE, READEXIT and the terminal routines a web page has no terminal for.
//
// Routines marked "CallFlags" receive the CallFlags word in words[0]; the
// others their first argument.
#pragma once

#include "vm/call_convention.h"

// GETENV(c) and GETE(c): the environment variable named by c upper-cased,
// else by c as given (Linux names keep their case); an empty text when
// neither is set.
VmWord fn_getenv(const VmWord* words);
// OS(): "WIN32", the platform programs were written for.
VmWord fn_os(const VmWord* words);
// NETNAME() and PROGNAME(): empty texts; the web runtime records neither.
VmWord fn_netname(const VmWord* words);
VmWord fn_progname(const VmWord* words);
// MEMORY([n]): the largest free block of the memory arena, in kilobytes
// (the default binding) or in bytes (the extended one); n is ignored.
VmWord fn_memory_(const VmWord* words);
VmWord fn_memory(const VmWord* words);
// PROCNAME() and PROCLINE(): the current procedure's name and the current
// source line.
VmWord fn_procname(const VmWord* words);
VmWord fn_procline(const VmWord* words);
// ISFUNC(c): .T. when the name, cut to 200 characters and upper-cased, is a
// built-in routine or the written name of a built-in function, a routine of
// the loaded modules, or a function of a loaded extension or driver library.
VmWord fn_isfunc(const VmWord* words);
// STORE(value, cName): assigns the value to the variable the text names
// ("M->name" too); .F. when the text is no name or names a field.
VmWord fn_store(const VmWord* words);
// READEXIT([l]): CallFlags. The READEXIT switch before the call; a logical
// sets it.
VmWord fn_readexit(const VmWord* words);
// TERMLOG() and TERMNAME(): empty texts; TERMWRITE(c): .F.
VmWord fn_termlog(const VmWord* words);
VmWord fn_termname(const VmWord* words);
VmWord fn_termwrite(const VmWord* words);
