// File-name extensions as the compiler sees them.
//
// Either "/" or "\" separates directories in a name a program or command line
// gives, and a ":" ends a drive; an extension is what follows the last "."
// of the last component.
#pragma once
#include <string>
#include <string_view>

namespace compiler {

// True when a "." is met scanning back from the last character before any
// "\", "/" or ":".
bool path_hasext(std::string_view path);
// The path with the text after the last "." of its last component replaced by
// ext, or with "." and ext appended when that component has no "." after its
// first character.
std::string path_setext(std::string_view path, std::string_view ext);

}  // namespace compiler
