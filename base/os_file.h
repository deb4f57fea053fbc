// Files through descriptors: open with share modes, read, write, seek, byte
// locks, and the operations on names (remove, rename, times, directories).
//
// Share modes are whole-file flock locks taken at open; byte-range locks are
// open-file-description locks, so they belong to the descriptor and conflict
// between two descriptors of one process, as the programs expect. Every
// descriptor is close-on-exec unless the caller asks for an inherited one.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace os {

enum class Access { kRead, kWrite, kReadWrite };
enum class Share { kNone, kRead, kWrite, kReadWrite };
enum class Create {
  kMustExist,       // the file must exist
  kCreateTruncate,  // a new empty file; an existing one is truncated
  kOpenAlways,      // opened, created when missing, contents kept
  kCreateNew,       // a new file; an existing one is an error (80)
};

struct OpenMode {
  Access access = Access::kRead;
  Share share = Share::kReadWrite;
  Create create = Create::kMustExist;
  bool inherit = false;
};

enum class Whence { kStart, kCurrent, kEnd };

// Each call returns -1 (or false) on failure and stores the error code in *err
// (0 on success) when err is given.
// With `size` given, it receives the file's size at the open.
int open_file(std::string_view name, const OpenMode& mode, uint32_t* err, int64_t* size = nullptr);
bool close_file(int fd, uint32_t* err);
int64_t read_file(int fd, void* buf, int64_t n, uint32_t* err);
// Reads at an offset without moving the file position (pread).
int64_t read_file_at(int fd, void* buf, int64_t n, int64_t offset, uint32_t* err);
// Writes all n bytes unless the device refuses; a short count stores 112.
int64_t write_file(int fd, const void* buf, int64_t n, uint32_t* err);
// The same at a given offset, the file position left as it is; a negative
// offset is refused (-1, error 87).
int64_t write_file_at(int fd, const void* buf, int64_t n, int64_t offset, uint32_t* err);
int64_t seek_file(int fd, int64_t offset, Whence whence, uint32_t* err);
int64_t file_size(int fd, uint32_t* err);
bool set_file_size(int fd, int64_t size, uint32_t* err);
bool flush_file(int fd, uint32_t* err);
// Byte-range lock without waiting; a conflict is error 33. Length 0 succeeds
// and locks nothing.
bool lock_range(int fd, int64_t offset, int64_t length, uint32_t* err);
bool unlock_range(int fd, int64_t offset, int64_t length, uint32_t* err);
// Whether a lock of the range through fd conflicts with a lock that another
// descriptor of this process holds on the same file: a refusal that no wait
// of this process can end. A descriptor opened for reading alone asks for a
// read lock, which another read lock does not refuse.
bool lock_held_here(int fd, int64_t offset, int64_t length);

// A file held exclusively by another descriptor cannot be removed (32).
bool remove_file(std::string_view name, uint32_t* err);
// Removes a file that a descriptor of this process holds for itself alone:
// no other can hold it, so none is asked.
bool remove_held_file(std::string_view name, uint32_t* err);
// Never replaces an existing target, whatever its case (80). A file moved to
// another file system is copied to a target made new (never one that
// appeared meanwhile), with the source's permissions and modification time,
// and the source is removed only once the copy is complete; a failed copy
// removes what it wrote and keeps the source.
bool rename_file(std::string_view from, std::string_view to, uint32_t* err);
// Puts a finished file in place in one step: `from` takes the name `to`,
// replacing the file of that name (found in any case). Every moment, `to`
// names either the old file or the new one, and readers that hold the old
// file open keep reading it. The file gets the permissions of a newly
// created file (0666 less the umask), as temporary files are made private.
bool replace_file(std::string_view from, std::string_view to, uint32_t* err);
// The same for a file that can be made again when it is lost (the page
// cache's modules): the two files are exchanged in one step and the old one
// is removed after. A rename that replaces a file makes ext4 start writing
// the new one at once (its auto_da_alloc), and the next such rename of that
// name waits for the write; the exchange leaves the data to the usual
// writeback. Where the exchange is not supported, or `to` is no plain file,
// it is replace_file.
bool replace_remade_file(std::string_view from, std::string_view to, uint32_t* err);
// A new file under `dir`, named `prefix` and six unique characters, made for
// place_temp_file: it has from the start the permissions replace_file gives.
// Its descriptor (read-write), and its name as on disk in `name`.
int make_placed_temp_file(std::string_view dir, std::string_view prefix, std::string& name, uint32_t* err);
// replace_file for a file that make_placed_temp_file made (`temp` the name it
// gave): it takes the name `to` in one step; `placed` is that name on disk.
bool place_temp_file(const std::string& temp, std::string_view to, std::string& placed, uint32_t* err);
bool path_exists(std::string_view name);
bool is_directory(std::string_view name);
// A directory itself (no link to one) that belongs to this process's user.
// With `marked` given, it tells whether the directory still has the time that
// mark_directory_empty gave it: nothing was put in or taken out since.
bool is_own_directory(std::string_view name, bool* marked = nullptr);
// Gives an empty directory a modification time that no change of its
// entries leaves behind (every change sets the present time).
bool mark_directory_empty(std::string_view name);
// Last modification in whole seconds since 1970; 0 when the name cannot be examined.
int64_t modification_time(std::string_view name);
bool set_modification_time(std::string_view name, int64_t seconds);
// The same at the file system's full resolution, in nanoseconds since 1970:
// the page cache tells apart two versions of a page saved within one second.
int64_t modification_time_ns(std::string_view name);
// The same for the file an open descriptor reads; 0 when it cannot be examined.
int64_t descriptor_modification_time_ns(int fd);
bool set_modification_time_ns(std::string_view name, int64_t nanoseconds);
// The same for a name as it is on disk (resolved already).
bool set_exact_modification_time_ns(const std::string& path, int64_t nanoseconds);
bool make_directory(std::string_view name, uint32_t* err);
bool remove_directory(std::string_view name, uint32_t* err);
bool change_directory(std::string_view name, uint32_t* err);
std::string current_directory();
// Bytes free to an unprivileged user on the file system holding `name`; -1 on failure.
int64_t disk_free(std::string_view name);
// Makes a new file under `dir` (empty: $TMPDIR or /tmp) named after `prefix`;
// returns its descriptor, opened read-write, and its name in `name`.
int make_temp_file(std::string_view dir, std::string_view prefix, std::string& name, uint32_t* err);
// Makes a new directory under `dir` named after `prefix`, readable and
// writable by this user alone; returns its name in `name`.
bool make_temp_directory(std::string_view dir, std::string_view prefix, std::string& name, uint32_t* err);
// Gives the directory `from` a new name under `dir`: `prefix` and six
// unique characters, never a name that exists; the new name in `name`.
bool take_directory(std::string_view from, std::string_view dir, std::string_view prefix, std::string& name,
                    uint32_t* err);
// Removes everything in a directory and keeps the directory.
bool clear_directory(std::string_view name, uint32_t* err);
// Removes a directory and everything below it; symbolic links are removed,
// never followed.
bool remove_tree(std::string_view name, uint32_t* err);

// Opens `name` (created when missing) and takes an exclusive whole-file lock
// on it, waiting while another descriptor holds it, at most `timeout_ms`
// (-1: as long as it takes). Returns the descriptor; closing it lets the lock
// go. A wait that runs out fails with 33.
int open_locked(std::string_view name, int64_t timeout_ms, uint32_t* err);

// Same device and inode.
bool same_file(std::string_view a, std::string_view b);

// What makes a file the same file under every name: device and inode.
struct FileId {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool operator==(const FileId&) const = default;
};
// The identity of an open descriptor, and of the file a name names (false
// when it names none).
bool descriptor_id(int fd, FileId* out);
bool name_id(std::string_view name, FileId* out);

// What one look at a name tells: whether a file is there, its modification
// time to the nanosecond and its identity.
struct PathStatus {
  bool exists = false;
  int64_t size = 0;
  bool as_written = false;  // found under the name as given, no other case looked for
  bool directory = false;
  int64_t mtime_ns = 0;
  FileId id;
};
// The status of the file a name names (resolve_name, then the file it names,
// following a link), with the resolved name in *onDisk when asked: one look
// at the disk when the name exists as written. False only for a name that
// cannot be resolved (empty, or holding a NUL byte).
bool path_status(std::string_view name, PathStatus* out, std::string* onDisk = nullptr);

struct DirEntry {
  std::string name;  // the real name, without directory
  int64_t size = 0;
  int64_t mtime = 0;
  bool directory = false;
  bool regular = false;    // a plain file (not a directory, device or socket)
  bool read_only = false;  // the owner may not write
  bool hidden = false;     // the name starts with "."
  uint32_t permissions = 0;  // the mode's permission bits (07777)
};
// The entry of one name (its last component as the name); false, with the
// error in *err, when it cannot be examined.
bool file_status(std::string_view name, DirEntry& out, uint32_t* err);
// Sets the permission bits (07777) of a file or directory.
bool set_permissions(std::string_view name, uint32_t permissions, uint32_t* err);
// The entries of the pattern's directory whose names match its last component
// (see wildcard_match), sorted in byte order.
std::vector<DirEntry> list_directory(std::string_view pattern);

}  // namespace os
