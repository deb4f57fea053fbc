// The language file layer: every file a program opens, addressed by a small
// handle that the FileTable maps to an operating-system descriptor.
//
// The table has 500 slots; the handle of slot s is 1000 + s, so valid handles
// run from 1000 to 1499. The handle -1 means "no file": every operation
// accepts it and does nothing. Any other handle outside 1000-1499 raises
// run-time error 2 "Invalid Internal Handle". Files that a program leaves open
// stay open until the process ends.
//
// Mode letters of the opens (either case, any order): C as the first letter
// creates (a new empty file, an existing one truncated; read and write); R and
// W anywhere ask for read and write access; S anywhere shares the file with
// others for reading and writing, and without S it is this process's alone.
// Without C the file must exist.
#pragma once
#include <cstdint>

#include "base/os_file.h"
#include "base/string.h"

inline constexpr int kNoFile = -1;
inline constexpr int kFirstFileHandle = 1000;
inline constexpr int kFileSlots = 500;

// The system's code of the last open, read, write, seek, lock or close (see
// os_error.h): 0 after success. A failed open reports here why it failed
// (32 for a file that another holder keeps from this open); an operation on
// the no-file handle sets 6.
uint32_t fh_error();

// Opens the name under SET DEFAULT, then along SET PATH (see
// language_file_search.h). The handle; 0 when the file does not exist; -1
// for any other failure. All slots in use: run-time error 80.
int fh_open(const char* name, const char* mode);
// The same with the name exactly as given, without any search. With `size`
// given, it receives the file's size once the share lock is held (-1 when
// it cannot be learnt).
int fh_open_plain(const char* name, const char* mode, int64_t* size = nullptr);
// Takes a slot: new ones while fewer than 500 were ever taken, then the
// lowest free one; none free raises run-time error 80.
int fh_slot();

// True while a slot is free, so an open will not raise error 80.
bool fh_slot_free();

// Bytes transferred; 0 on failure.
uint32_t fh_read(int handle, uint32_t count, void* buffer);
// The same at an offset, the file position left where it was.
uint32_t fh_read_at(int handle, uint64_t offset, uint32_t count, void* buffer);
// How many reads were made so far, for tests and benchmarks that count
// what a caller reads.
uint64_t fh_read_count();
uint32_t fh_write(int handle, uint32_t count, const void* buffer);
// Origin 1 from the current position, 2 from the end, anything else from the
// start. The new position, or -1 on failure (0 for the no-file handle).
int64_t fh_seek(int handle, int origin, int64_t distance);
// Cuts or extends the file to `size` bytes, through the open handle (its
// share mode and locks stay): 0 or the system's error code.
uint32_t fh_truncate(int handle, int64_t size);
// Writes what the system holds of the file to the disk (fsync): true on
// success; true and nothing done for the no-file handle.
bool fh_commit(int handle);
// Frees the slot, then closes the descriptor: 0 or the system's error code.
uint32_t fh_close(int handle);
// Mode 0 locks, mode 1 unlocks `count` bytes at the current position: 0 on
// success, -1 on failure, with the reason in fh_error(): 33 when another
// handle or process holds the range (the lock is busy), any other code when
// the system could not lock at all. Any other mode raises run-time error 2
// "Lock_File".
int fh_lock(int handle, int mode, uint32_t count);
// Whether locking `count` bytes at the handle's position is refused because
// another handle of this process holds them: waiting would wait on itself.
bool fh_lock_held_here(int handle, uint32_t count);

// The identity of the open file (device and inode), which tells whether two
// handles or a handle and a name are the same file; false for the no-file
// handle.
bool fh_file_id(int handle, os::FileId* out);

// 0 or the system's error code.
uint32_t fh_delete(const char* name);
uint32_t fh_erase(const char* name);
// Non-zero when the file was renamed or moved; an existing target is never
// replaced.
int fh_rename(const char* oldName, const char* newName);
// Creates a new empty file under the name exactly as given, never one that
// exists (80 in fh_error()), read-write, for this process alone. The
// handle, or -1.
int fh_create_new(const char* name);
// Creates a new empty file named "Orb..." in the temporary directory, puts its
// full name into `name` and opens it with the mode "c". The handle, 0 or -1.
int fh_temp(String& name);

// A scratch file in the temporary directory, read-write, for this process
// alone, removed when its handle is closed (and when the process ends). The
// handle, or -1.
int fh_scratch();
// A new file beside `target`, read-write, that takes the target's name only
// when published (see os_unnamed_file.h); `tempName` names it on file
// systems that need a temporary name. The handle, or -1.
int fh_pending(const char* target, String& tempName);
// Publishes a pending file under `target` (replacing an existing file only
// with `replace`) and closes its handle, or with `keepOpen` leaves it open
// as the handle of the published file (still this process's alone): 0 or
// the system's error code (the file is then discarded).
uint32_t fh_publish(int handle, const String& tempName, const char* target, bool replace, bool keepOpen = false);
// Closes a pending file without publishing it.
void fh_discard(int handle, const String& tempName);

// Free bytes of the file system that holds `root`; a drive alone ("C:\")
// stands for the current directory. 0 when it cannot be queried.
double disk_free(const char* root);
