// Files that lie beside the running program: its configuration and its library module.
#pragma once
#include <string>
#include <string_view>

// The program's path with `extension` (".cfg", ".orb") in place of a final
// ".exe" of its last component (any case), else with `extension` appended.
// Only the last component is looked at, and the path keeps its case.
std::string beside_program(std::string_view program, std::string_view extension);
