// The byte ranges this process holds locked, by file.
//
// Byte locks belong to the descriptor that took them: a second descriptor of
// the same file in this process is refused as another process would be. A
// refusal the system gives cannot say who holds the range, so the platform
// layer keeps its own table of what this process holds, and a lock refused
// because of this process itself is known at once: no wait can end it.
#pragma once
#include <cstdint>

#include "base/os_file.h"

namespace os {

// A lock of [offset, offset + length) taken through descriptor fd of the
// file `id` (a read lock when `shared`); over a range fd held before, the
// new kind replaces the old, as the system's locks do.
void held_ranges_add(int fd, const FileId& id, int64_t offset, int64_t length, bool shared);
// The range given up by fd: what fd held of it goes, the rest stays.
void held_ranges_remove(int fd, int64_t offset, int64_t length);
// Everything fd held, at its close.
void held_ranges_forget(int fd);
// Whether a lock of the range (a read lock when `shared`) through fd would
// meet one that another descriptor of this process holds on the same file.
bool held_ranges_conflict(int fd, const FileId& id, int64_t offset, int64_t length, bool shared);
// Whether fd holds anything, and the file it holds it in.
bool held_ranges_file(int fd, FileId* id);

}  // namespace os
