// How the compiler turns a routine name into the extern index its call
// carries: the built-in prototypes first (a built-in calls its routine, in
// its "_" form while that option is on and the prototype asks for it), then
// the file's user prototypes; any other name calls itself. The routine name
// is entered, upper case, in the module's extern table.
#pragma once
#include <cstdint>

namespace compiler {

// For headers, DO, parameter reception, command routines and every other
// call the compiler writes by name: the extern index and the call kind
// (bit 0 of the prototype's flags; 1 for a name no table knows). A full
// extern table is the fatal message "No Memory", and the index 0.
uint32_t rtn_resolve(const char* name, uint8_t* call_kind);
// For a function called in an expression: the extern index, with the
// prototype's signature and flags. A name that no table knows is a user
// function ("*;", 0x139) and draws the warnings 2016 and 2017.
uint32_t rtn_callres(const char* name, const char** signature, uint32_t* flags);
// rtn_resolve of a DO statement's name, after the driver was told of it
// (event 6, kind 4).
uint32_t rtn_doname(const char* name, uint8_t* call_kind);

}  // namespace compiler
