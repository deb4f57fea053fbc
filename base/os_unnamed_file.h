// Files without a name while they are written: scratch files that vanish with
// their descriptor, and new files that take their name only once complete.
//
// Both are made with O_TMPFILE where the file system allows it, so a process
// killed midway leaves nothing behind. Where it refuses, a scratch file is a
// temporary file removed at once, and a file to be published is a named
// temporary file beside its target (".name.XXXXXX"), which the caller removes
// on every path that does not publish it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace os {

// A scratch file in `dir` (empty: $TMPDIR or /tmp), read-write, for this
// process alone; closing the descriptor removes it.
int make_unnamed_file(std::string_view dir, uint32_t* err);

// A new file in the directory of `target`, read-write, held for this
// process alone (an exclusive whole-file lock, as an exclusive open takes).
// `tempName` comes back empty for an unnamed file, else it names the
// temporary file.
int make_pending_file(std::string_view target, std::string& tempName, uint32_t* err);

// A name that is a symbolic link stands for the file it leads to: the
// pending file is made beside that file and published over it.
//
// Gives the complete file its name: a new name is linked (an existing one is
// never replaced by a new file: 80); an existing target, found in any case,
// is replaced in one step (linked under a unique temporary name, then renamed
// over it: only a kill between the two leaves that name behind), and the new
// file takes the old one's permissions. A new name gets those of a newly
// created file (0666 less the umask). The descriptor stays open.
bool publish_pending_file(int fd, const std::string& tempName, std::string_view target, bool replace,
                          uint32_t* err);

// Closes a file that is not to be published and removes its temporary name.
void discard_pending_file(int fd, const std::string& tempName);

}  // namespace os
