// The directory functions: MD, CD, RD, CURDIR and DISKSPACE.
//
// Drive arguments and drive letters mean nothing on this system and are
// ignored. A name over 250 characters, or one holding a NUL byte, is refused
// (.F.). MD, CD and RD receive their argument in words[0]; CURDIR and
// DISKSPACE the CallFlags word.
#pragma once
#include "vm/call_convention.h"

// The longest directory name MD, CD and RD take.
inline constexpr uint32_t kDirectoryNameMax = 250;

// MD(cDir): creates the directory (blanks at both ends removed); .T. when it
// was created.
VmWord fn_md(const VmWord* words);
// CD(cDir): makes it the working directory; .T. on success.
VmWord fn_cd(const VmWord* words);
// RD(cDir): removes the directory (blanks at both ends removed) when it is
// empty; never a file. .T. when it was removed.
VmWord fn_rd(const VmWord* words);
// CURDIR([cDrive]): the working directory, whole and absolute; empty when it
// cannot be read.
VmWord fn_curdir(const VmWord* words);
// DISKSPACE([nDrive]): the bytes free to the program on the file system of
// the working directory; 0 when it cannot be queried.
VmWord fn_diskspace(const VmWord* words);
