// The language's directory search: one running search of the names that
// match a pattern's last component.
//
// Matching ignores case ("*" and "?"; "*.*" matches every name) and the names
// come in byte order of their real spelling, so a listing does not depend on
// the order of the directory. Only one search runs at a time; starting one
// forgets the previous one.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Copies the pattern into the buffer, starts the search and writes the first
// name over the pattern's last component; returns a pointer to that name in
// the buffer. Null when the pattern does not fit in size - 1 characters, when
// nothing matches, or when the name does not fit in the rest of the buffer.
// The buffer must stay valid while the search runs.
char* dir_first(const char* pattern, char* buffer, size_t size);
// The next name, written to the same place; null at the end, which ends the search.
char* dir_next();

// The same search giving names alone: the first name that matches the mask
// (its last component; the names carry no directory), or an empty text when
// none matches or the mask holds a NUL byte. No buffer bounds the mask.
std::string dir_first_name(std::string_view mask);
// The next name of that search; an empty text at the end, which ends it.
std::string dir_next_name();
