// Loading driver libraries: finding a driver by its file name, announcing it to the runtime and checking it.
//
// A driver library is loaded once per file name (as the registry remembers
// it), given the runtime's WeldHost, sent Notify(100) and CheckHost("ZEP"),
// and never unloaded. Its interface version must be the current one, and
// its function library, when it has one, is registered once as an extension
// library. Drivers offer no routines of their own to compiled code.
#pragma once
#include <cstdint>
#include <string>

#include "vm/call_convention.h"

class WeldDriver;
class WeldHost;

// The driver of the file: loaded, announced and checked, its function
// library registered. A library that cannot be loaded or exports no "Weld"
// is run-time error 200 with the file name upper-cased and " : Not Found" or
// " : DLL Invalid"; another interface version is 202, also at every later
// use of the remembered driver. Never null.
WeldDriver* drv_load(const char* fileName);
// The remembered driver of the file, or the newly loaded and announced one;
// null with the message on failure. A driver that refuses the host word
// ends the run from CheckHost and is not remembered.
WeldDriver* drv_open_file(const char* fileName, WeldHost* host, std::string& message);

// Raises run-time error `code` with the alias of the area as the operand,
// for the checks of a driver's work area.
[[noreturn]] void drv_area_error(int code, uint8_t area);

// The linker's search of driver functions: none, -1.
int64_t drv_findfunc(const char* name);
// The call of a driver function reference: keeps the value and gives a
// routine that does nothing.
VmRoutine drv_callref(uint32_t value);

// Installs drv_findfunc and drv_callref as the linker's driver hooks.
void drv_install_hooks();
