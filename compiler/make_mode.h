// Make mode: the procedures a program calls by name and that no compiled
// source defines are looked for as sources of the same name in the current
// directory and compiled into the same module, until none is left.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace compiler {

// Empties the name table; once, before the options are read.
void make_init();
// A name that a compiled source defines.
void make_defined(std::string_view name);
// A called name as a text constant (kind 4 or 5); mark 'P' for DO, 'C' for
// a command template's call.
void make_called(const uint8_t* item, char mark);
// A name is left to look at.
bool make_pending();
// At the end of a source: true when nothing is left; false when the next
// source was opened and converted, *line being 1 and *name the name of its
// main procedure.
bool make_continue(uint32_t* line, std::string* name);
// An earlier source of the file had an error: the file failed. Clears it.
bool make_take_failed();
// The names left unresolved, at the end of the run.
void make_report();

}  // namespace compiler
