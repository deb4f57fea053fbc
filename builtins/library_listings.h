// TYPE and DIR: commands whose lines the program's library module writes.
//
// The runtime gathers what the command names and hands it to a routine of
// the library module: TYPE its four arguments to KVN_TYPEF, DIR each file it
// finds to KVN_DIRFILE. A library module without the routine ends the
// session with the fatal page of error 49 naming it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/os_file.h"
#include "vm/call_convention.h"

// (file, colour, "P" or "", TO file): KVN_TYPEF with CallFlags 4 and the
// four arguments.
VmWord cmd_type(const VmWord* words);
// (mask, colour): without a mask the tables (*.dbf) under a heading; for
// each matching file KVN_DIRFILE(table listing, name, size, date, colour).
// Files only: directories are not listed. When a file matches, the colour
// becomes the current colour. A mask over 250 characters, or one holding a
// NUL byte, lists nothing and calls nothing.
VmWord cmd_dir(const VmWord* words);

// The values DIR hands KVN_DIRFILE for one file, as ValueItems: the
// listing's logical, the name, the size as a number and the modification
// date in local time.
class DirFileItems {
 public:
  DirFileItems(bool tables, const os::DirEntry& entry);
  const uint8_t* item(int i) const { return bytes_.data() + at_[i]; }

 private:
  size_t put(uint8_t tag, const char* payload, size_t n);

  std::vector<uint8_t> bytes_;
  size_t at_[4];
};
