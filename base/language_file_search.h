// Where the language looks for a file: the SET DEFAULT directory, then each
// directory of SET PATH.
//
// The settings belong to the layer above; the file layer asks for the texts at
// every open through the functions installed here, so a SET command takes
// effect at once and base code needs nothing of the virtual machine.
#pragma once
#include <cstdint>
#include <string_view>

#include "base/os_file.h"

struct FileSearchSettings {
  const char* (*defaultDir)() = nullptr;  // SET DEFAULT; null or "" for none
  const char* (*path)() = nullptr;        // SET PATH, entries separated by ";"
};

// Installs the settings; the defaults (no functions) search nowhere.
void fh_set_search(const FileSearchSettings& settings);

// True when the text starts with a drive: a letter and ":".
bool name_has_drive(std::string_view name);
// True when the name names its own place: it holds "\" or "/", or starts
// with a drive.
bool name_has_directory(std::string_view name);

// Opens the name under SET DEFAULT (the name alone when it has a directory or
// SET DEFAULT is empty); when that file does not exist and the name has no
// directory, tries each SET PATH entry in order. The descriptor, or -1 with
// the error of the last try in *err.
int open_searched(std::string_view name, const os::OpenMode& mode, uint32_t* err);
