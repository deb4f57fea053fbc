// The run of one page from the set-up of the stores to the end of the process.
//
// orb_run (vm/run.h) sets up the virtual machine's stores, loads the
// library module beside the program and the page module, sets SET DEFAULT
// to the data directory and calls the page's entry procedure. However the
// run ends (the entry procedure returns, QUIT, a run-time error), the end
// closes the work areas, flushes the printer channels, calls the library's
// USEREXIT, frees the loader, flushes the response, closes the arena, traces
// "End of Session." and ends the process with exit status 0.
#pragma once
#include <string>

#include "vm/call_convention.h"

inline constexpr int kRunVariables = 2000;

// The stores for `variables` variables in an arena of the host's size and
// the start values of the SET record.
void vm_init(int variables);

// Installs the link callbacks and the error routine's hooks, loads the
// library module (vector[0] is the program's path) and the page module
// (vector[1]), finds `entryName` (error 49 when no module defines it), sets
// SET DEFAULT to vector[2] and calls the entry procedure. 0 after it has
// returned; 1 when the library module could not be loaded (the reason is
// written to the page).
int orb_load(int count, const char* const* vector, const char* entryName);

// The library module of the program: 0 when it loaded, 1 after writing the
// failure into the page.
int orb_loadlib(const char* programPath);

// The file to open for `name`: the name itself when it holds a directory,
// when `pathList` is null or when it exists; else the first entry of the
// ":"-separated list (an empty entry is ".") under which it exists; else the
// name.
std::string path_search(const char* name, const char* pathList);

// The name with ".orb" appended when its last component has no extension.
std::string orb_defext(const char* name);

// The work areas closed and the printer channels flushed (the shutdown of
// every ending).
void rt_shutdown();
// The end of a run: USEREXIT while a page is running, then the end of the
// session. The exit status is the low byte of `status` when the low byte
// of `flags` is not 0, else 0.
[[noreturn]] void rt_quit(VmWord flags, VmWord status);
[[noreturn]] void session_end(VmWord flags, VmWord status);

// Called first by QUIT; does nothing.
void quit_hook();
// QUIT: the shutdown without the release of extension libraries, then the
// end of the run.
VmWord cmd_quit(const VmWord* words);

// The debugger's hook initialisation, run once the entry procedure is found
// and before it is called; the built-in library installs it (nothing runs
// until then).
void run_set_debugger_init(void (*init)());

// The release of the extension libraries at the end of the run (not after
// QUIT); the extension store installs it (nothing to release until then).
void run_set_extension_release(void (*release)());
void release_extensions();
