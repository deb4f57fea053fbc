// File attributes as the language shows and changes them: the letters of
// ATTRIB, ADIR and MDIR, and ATTRIB's change of the permission bits.
//
// The letters stand in the order R H S V D A for the attribute bits 1, 2, 4,
// 8, 16 and 32. Linux has no such byte; the letters come from the file's
// status: R when its owner may not write, H for a name starting with ".",
// D for a directory and A for a regular file; S and V never show.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "base/os_file.h"

// The letters of an entry, in the order R H S V D A.
std::string attribute_letters(const os::DirEntry& entry);

// A change applied to permission bits: a sequence of an operator ('+'
// adds, '-' removes, '=' clears every bit first and then adds) and
// permission letters R, W, X, each optionally followed by a class letter U,
// G or O (none: all three classes). Characters before the first operator,
// and letters that mean nothing in their place, are ignored. The change text is
// taken as given (upper case, no blanks).
uint32_t attribute_change(uint32_t permissions, std::string_view change);

// ATTRIB: the letters of the named file into `letters`, then, when `change`
// is not empty, its permission bits changed by it. False (letters empty)
// when the file cannot be examined or the change is refused.
bool file_attributes(std::string_view name, std::string_view change, std::string& letters);
