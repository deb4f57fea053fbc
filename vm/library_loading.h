// Libraries a program names (extensions and drivers): loaded by the platform's name rule, the loader's reasons logged.
#pragma once
#include <string>

// The library the name stands for, beside the running program or by the
// loader's search; null when it cannot be loaded, the loader's text then
// written to the log.
void* lib_load(const char* name);
// The name as the error texts show it: upper-cased.
std::string lib_shown_name(const char* name);
