// The module loader: registers the procedures of module files by name and reads each one at its first call.
//
// Loading a module (the library module, the page module, a library named by
// SET ORBLIB) checks its header and tables and registers its routines in the
// loaded-routine table; a routine defined again by a later module points to
// the later one. A routine's code object is read the first time it is
// called, checked, bound to its data area and linked (routine_linking.h),
// and stays in memory for the rest of the run.
//
// Every count and offset of a module is checked against the file before it
// is used, so a damaged module is a result code or a run-time error, never a
// read outside the file or the tables. A module's file stays open from its
// loading to the end of the run: its routines are read from the file that
// was checked, even when the page cache puts a new module under its name.
#pragma once
#include <cstdint>

#include "base/string.h"
#include "vm/call_convention.h"

struct DecodedRoutine;

// Result codes of loading.
enum LoaderCode : int {
  kLdrDone = 0,
  kLdrCannotOpen = 1,
  kLdrReadError = 2,     // "(READ Error)"
  kLdrInvalid = 3,       // "(Invalid File)"
  kLdrNoMemory = 5,
  kLdrFull = 6,          // table or name pool full
  kLdrDuplicate = 7,     // a routine defined twice without a duplicate callback
  kLdrVersion = 8,       // "(Incorrect Version: recompile)"
  kLdrTarget = 9,        // "(Not compiled for ZEP: recompile with -zep)"
  kLdrOtherTarget = 10,  // "(Compiled for ZEP: recompile without -zep)"
};

// Called with "NAME <this module, earlier module>" when a routine is defined again.
using DuplicateCallback = void (*)(const char* message);

// Mode 1 frees everything (ldr_free) and gives 0; any other mode sizes the
// table and the name pool from the arena: 0, or 1 when nothing fits.
int ldr_init(int mode);
bool ldr_ready();

// Opens the module read-only and shared and registers its routines. 0 when
// they were registered, or when the file cannot be opened (code 1: the caller
// decides whether that matters); else 1 with the code and, for codes 2, 3 and
// 8 to 10, the message text.
int ldr_load(const char* path, int* code, String* message, DuplicateCallback duplicate);
// The same for a module file that the caller has opened (a language file
// handle); the loader keeps the handle for the run, or closes it on failure.
// A file size below 0 is asked of the file.
int ldr_load_open(int handle, const char* path, int* code, String* message, DuplicateCallback duplicate,
                  int64_t fileSize = -1);

// After loading: the table is resized to its count + 50 entries and the pool
// to its used length + 10,240 bytes; error 97 when the hash index cannot be
// rebuilt.
void ldr_prepare();

// The index of the loaded routine of exactly this name, or -1.
int32_t ldr_find(const char* name);
// The routine's code object, read and linked on its first call; null for an
// index out of range. Error 97 when the arena cannot hold it, 86 when its
// bytes cannot be read, 87 when they are no valid code object.
uint8_t* ldr_code(int32_t index);
// The trampoline that runs routine `index`; null for an index out of range.
VmRoutine ldr_callidx(uint32_t index);
// The next call through the trampoline is one the runtime makes of its own
// (USERERROR, USEREXIT), which may take a procedure level beyond the
// programs' 30.
void ldr_mark_runtime_call();
// A call that decoded code makes of loaded routine `index` without its
// trampoline, when the routine's code is in memory and decoded, the levels
// are the frames and the trampoline would run it with nothing else to do:
// the call counted as the trampoline counts it, the routine's decoded form
// and, in `name`, the name its frame takes. Null otherwise, with nothing
// done (the call then goes through the trampoline).
const DecodedRoutine* ldr_direct(uint32_t index, const char** name);

// Frees the tables, the modules' tables and closes the modules' files.
void ldr_free();

// What the loader holds, for the loader's users and its tests.
struct LoadedRoutineInfo {
  const char* name;
  const char* module;  // the path of the defining module
  uint32_t size;
  uint32_t fileOffset;
  bool loaded;
  uint32_t useCount;
};
int32_t ldr_count();
int32_t ldr_capacity();
LoadedRoutineInfo ldr_info(int32_t index);
// Since the loader was sized: code objects read (each routine's once) and
// module files opened (each module once, however many routines it serves).
uint32_t ldr_code_reads();
uint32_t ldr_file_opens();

// The external names of the module that defines a routine: their count and
// the name of one (null out of range).
uint32_t ldr_extern_count(int32_t routine);
const char* ldr_extern_name(int32_t routine, uint32_t index);
