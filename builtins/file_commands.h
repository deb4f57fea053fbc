// The file commands and functions over names: FILE(), FPATH(), COPY FILE,
// DELETE FILE, ERASE, RENAME and ATTRIB().
//
// A name over its length, or one holding a NUL byte, is refused and never
// reaches another file: FILE() gives .F., FPATH() and ATTRIB() an empty
// text, COPY FILE raises error 58, DELETE FILE, ERASE and RENAME do nothing.
// The commands receive their arguments from words[0]; FPATH and ATTRIB the
// CallFlags word.
#pragma once
#include "vm/call_convention.h"

// The longest name DELETE FILE takes.
inline constexpr uint32_t kDeleteNameMax = 132;
// COPY FILE copies in blocks of this many bytes.
inline constexpr uint32_t kCopyBlock = 30000;

// FILE(cName): .T. when the file exists under SET DEFAULT or along SET PATH
// (or at its own place, for a name with a directory or drive).
VmWord fn_file(const VmWord* words);
// FPATH(cName [, lSearchPath]): where the name is placed: under SET DEFAULT,
// or with the search along SET PATH the entry that holds it.
VmWord fn_fpath(const VmWord* words);
// COPY FILE a TO b: a found along SET PATH, b placed under SET DEFAULT.
// Error 58 when either cannot be opened or both are the same file (which
// is then left as it was); error 59 when the source cannot be read and 20
// when the target cannot take all its bytes.
VmWord cmd_copyfile(const VmWord* words);
// DELETE FILE name: deletes the file; no result, no error.
VmWord cmd_delefile(const VmWord* words);
// ERASE mask: deletes every file that the wildcard mask matches.
VmWord cmd_erase(const VmWord* words);
// RENAME a TO b: renames or moves the file; never replaces one, also across
// file systems. No error.
VmWord cmd_rename(const VmWord* words);
// ATTRIB(cFile [, cSpec]): the file's attribute letters (R H S V D A), then
// its permissions changed by cSpec (blanks removed, upper-cased); an
// empty text when the file cannot be examined or the change is refused.
VmWord fn_attrib(const VmWord* words);
