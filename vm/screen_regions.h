// SAVE SCREEN and RESTORE SCREEN: screen regions taken from and handed back to the console layer.
//
// A web page has no screen: the console layer fills no region and logs the
// call, so a saved screen is an empty text. The commands keep their forms:
// a region is stored into the variable given, or, when the variable is an
// empty text, into a reserved variable of the runtime's own.
#pragma once
#include <cstdint>
#include <string>

#include "vm/call_convention.h"

// The bytes of the region the console layer saved (at most 20000).
std::string scr_save_region();
// Hands a region back to the console layer.
void scr_rest_region(const char* bytes, uint32_t length);
// Forgets the reserved region: the start of a run.
void scr_reset_regions();

// Routine-table forms: (variable or an empty text, a logical).
VmWord cmd_saves(const VmWord* words);   // stores the region into the variable
VmWord cmd_saves_(const VmWord* words);  // pushes the region as a text
VmWord cmd_rests(const VmWord* words);
VmWord cmd_rests_(const VmWord* words);
