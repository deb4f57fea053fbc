// The low-level file functions: FOPEN to FWRITE over the language file
// layer, and FERROR, the code of the last of them.
//
// Handles are the file layer's (1000-1499, -1 for none); a handle outside
// that range raises error 2 there. A name over its length, or one holding a
// NUL byte, is refused: -1 with FERROR 123, never another file. All of them
// receive the CallFlags word in words[0] but FERROR.
#pragma once
#include "vm/call_convention.h"

// The longest names FOPEN and FCREATE take.
inline constexpr uint32_t kOpenNameMax = 250;
inline constexpr uint32_t kCreateNameMax = 64;
// The most bytes one FREAD or FREADSTR transfers.
inline constexpr int64_t kReadMax = 65000;

// FOPEN(cName [, nMode]): modes 0 read, 1 write, 2 read and write, for this
// process alone; 3, 4 and 5 the same shared with others; any other mode
// gives -1 (FERROR 87). The name is found under SET DEFAULT, then along SET
// PATH. The handle, or -1.
VmWord fn_fopen(const VmWord* words);
// FCREATE(cName [, nAttr]): creates the file, or truncates it, under SET
// DEFAULT; the attribute has no effect. The handle, or -1.
VmWord fn_fcreate(const VmWord* words);
// FCLOSE(nHandle): .T. when the file was closed (also for -1).
VmWord fn_fclose(const VmWord* words);
// FCOMMIT(nHandle): writes the file's data to the disk; .T. on success.
VmWord fn_fcommit(const VmWord* words);
// FREAD(nHandle, @cBuffer, nBytes): reads up to nBytes (no further than the
// end of the file, at most 65000) into the variable; the count read, or -1
// for a read error (the variable then empty). A negative count reads nothing.
VmWord fn_fread(const VmWord* words);
// FREADSTR(nHandle, nBytes [, cStop]): reads up to nBytes (at most 65000)
// and gives those before the first cStop character, or before the first NUL
// byte without one; the position moves past every byte read.
VmWord fn_freadstr(const VmWord* words);
// FWRITE(nHandle, c [, nBytes]): writes the text, or its first nBytes when
// fewer (a negative count writes nothing); the count written.
VmWord fn_fwrite(const VmWord* words);
// FSEEK(nHandle, nOffset [, nOrigin]): origin 0 the start, 1 the current
// position, 2 the end (others count as 0); the new position, or -1. Fewer
// than two arguments: error 5.
VmWord fn_fseek(const VmWord* words);
// FERROR(): the code of the last of these functions, 0 after success: 2 a
// missing file, 3 a missing directory, 5 no permission (also a directory
// opened as a file), 6 a handle that holds no file, 32 a file another holds,
// 87 an unknown mode or position, 123 a refused name. The files the runtime
// opens for itself (modules, printer files) leave it alone.
VmWord fn_ferror(const VmWord* words);
