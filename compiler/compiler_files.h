// The compiler's own file handles: thin wrappers over the platform layer.
//
// The compiler keeps its files (sources, listing, module, staging) in a table
// of 500 slots; a handle is the slot number + 1000, valid from 1000 to 1499.
// These live in the compiler's namespace, apart from the runtime's language
// file layer, whose operations carry the same names.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace compiler {

inline constexpr int kFileHandleBase = 1000;
inline constexpr int kFileSlots = 500;

// Opens by mode letters (either case): "c" as the first letter creates (an
// existing file is truncated; read and write); otherwise the file must exist.
// "w" write, "r" read (neither: read), "s" shared with other openers for
// reading and writing (without it, the file is this process's alone).
// Returns a handle, 0 when the file does not exist, -1 on any other failure
// (all 500 slots in use included).
int fh_open_plain(std::string_view name, std::string_view letters);
// Takes a slot: the next one while fewer than 500 were ever taken, else the
// first free one; -1 when none is free.
int fh_allocslot();
// Bytes transferred; 0 for a handle outside 1000-1499, a free slot or a failure.
uint32_t fh_read(int handle, uint32_t n, void* buffer);
uint32_t fh_write(int handle, uint32_t n, const void* buffer);
// The same at a given offset, the file position left as it is.
uint32_t fh_write_at(int handle, uint32_t n, const void* buffer, int64_t offset);
// Origin 1 from the current position, 2 from the end, any other from the
// start; the new position, or -1 for a bad handle or a failure.
int64_t fh_seek(int handle, int origin, int64_t offset);
// Frees the slot; 0 or the system error code; -1 for a bad handle.
int fh_close(int handle);
// The modification time (nanoseconds since 1970) of the file behind a
// handle; 0 for a bad handle.
int64_t fh_modified_ns(int handle);
// 0 or the system error code.
uint32_t fh_delete(std::string_view name);
// A new empty staging file in the temporary directory, opened for reading
// and writing by this process alone; its name goes to `name`. The name is
// removed at once, so no way the compiler ends can leave the file behind;
// closing the handle releases it. -1 on failure.
int fh_tempname(std::string* name);

// A new empty file in the directory `dir` ("" or "." the current one) whose
// name begins with `prefix`, opened for reading and writing by this process
// alone; its name goes to `name`. The file stays until the caller renames or
// deletes it, so a finished file can be put in place in one step. -1 on
// failure.
int fh_create_in(std::string_view dir, std::string_view prefix, std::string* name);

}  // namespace compiler
