// Where the language looks for a file: the SET DEFAULT directory, then each
// directory of SET PATH.
//
// The settings belong to the layer above; the file layer asks for the texts at
// every open through the functions installed here, so a SET command takes
// effect at once and base code needs nothing of the virtual machine.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/file_name_rules.h"
#include "base/os_file.h"

struct FileSearchSettings {
  const char* (*defaultDir)() = nullptr;  // SET DEFAULT; null or "" for none
  const char* (*path)() = nullptr;        // SET PATH, entries separated by ";"
};

// Installs the settings; the defaults (no functions) search nowhere.
void fh_set_search(const FileSearchSettings& settings);

// Opens the name under SET DEFAULT (the name alone when it has a directory or
// SET DEFAULT is empty); when that file does not exist and the name has no
// directory, tries each SET PATH entry in order. The descriptor, or -1 with
// the error of the last try in *err.
int open_searched(std::string_view name, const os::OpenMode& mode, uint32_t* err);

// The longest name the placement takes; a longer one is refused, never cut.
inline constexpr size_t kPlacedNameMax = 250;

enum class Placement { kFound, kMissing, kRefused };

// Places a name as the language's file functions do. Trailing blanks are
// cut. A name with its own place is used as it is; otherwise it goes under
// SET DEFAULT, and when no file exists there and `search` is asked, under
// the first SET PATH entry that holds it. `out` is the placed name, also
// for a file that exists nowhere (then the SET DEFAULT candidate); empty
// for a refused name (longer than kPlacedNameMax, or holding a NUL byte).
Placement fpath_resolve(std::string_view name, bool search, std::string& out);
// The placed name with and without the SET PATH search; empty when refused.
std::string fpath_search(std::string_view name);
std::string fpath_default(std::string_view name);
