// File names as programs give them, mapped onto the Linux file system.
//
// Programs and configuration files may write "\" as well as "/" and may start a
// path with a drive letter; Linux names are case-sensitive while the programs
// expect the case-insensitive lookup of Windows. Every name that reaches the
// operating system passes through `resolve_name` first.
#pragma once
#include <string>
#include <string_view>

namespace os {

// "\" becomes "/", and a drive ("C:") at the very start is dropped.
std::string native_name(std::string_view name);

// The name as it exists on disk: each component is taken as given when it
// exists, else the case-insensitive (ASCII) match, the smallest in byte order
// when several match. Components that do not exist are kept as given, so a
// file created through the result keeps the case the program wrote.
// Returns false (and leaves `out` empty) for a name holding a NUL byte.
bool resolve_name(std::string_view name, std::string& out);
// The name that resolve_name gives when it exists as written (below the
// exact directory, its form on disk), without looking at the disk.
std::string name_as_written(std::string_view name);

// Names below `dir` are this system's own files (the page cache): the part
// below `dir` is taken exactly as written, never matched in another case, so
// two names that differ only in case never reach one file there. `dir`
// itself is looked up as any name, once, now. An empty `dir` ends the rule.
void set_exact_names_below(std::string_view dir);

// Case-insensitive (ASCII) match of a name against a pattern with "*" and "?";
// "*.*" matches every name.
bool wildcard_match(std::string_view pattern, std::string_view name);

}  // namespace os
