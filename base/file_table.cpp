// The FileTable: language file handles mapped to descriptors, and the
// operations on open files and on file names.
#include "base/file_table.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/fault.h"
#include "base/language_file_search.h"
#include "base/os_error.h"
#include "base/os_file.h"
#include "base/os_unnamed_file.h"

namespace {

constexpr int kLimitExceeded = 2;
constexpr int kTooManyFiles = 80;

constexpr std::array<int, kFileSlots> empty_slots() {
  std::array<int, kFileSlots> slots{};
  slots.fill(-1);
  return slots;
}

// The descriptor of each slot, -1 when free, and how many slots were ever taken.
std::array<int, kFileSlots> slots = empty_slots();
int highWater = 0;
uint32_t lastError = 0;
uint64_t readCount = 0;

// The slot of a handle, or -1 for the no-file handle (the caller does
// nothing); any other handle outside the table raises error 2.
int slot_of(int handle) {
  if (handle == kNoFile) return -1;
  if (handle < kFirstFileHandle || handle >= kFirstFileHandle + kFileSlots)
    raise_fault(kLimitExceeded, "Invalid Internal Handle");
  return handle - kFirstFileHandle;
}

// The descriptor of a handle for the operations that keep their code: -1
// (code 6) for the no-file handle and for a slot that holds no file.
int descriptor_of(int handle) {
  int slot = slot_of(handle);
  int fd = slot < 0 ? -1 : slots[slot];
  if (fd < 0) lastError = os::kInvalidHandle;
  return fd;
}

// The slot a new file would take, or -1 when every slot is in use: new
// ones while fewer than 500 were ever taken, then the lowest free one.
int next_slot() {
  if (highWater < kFileSlots) return highWater;
  for (int s = 0; s < kFileSlots; ++s)
    if (slots[s] == -1) return s;
  return -1;
}

int take_slot() {
  int slot = next_slot();
  if (slot >= 0 && slot == highWater) ++highWater;
  return slot;
}

// Enters an open descriptor into the table. A full table closes it (and
// removes the file `created`, when given) before raising error 80, so the
// error leaves nothing behind.
int install(int fd, const std::string* created = nullptr) {
  int slot = take_slot();
  if (slot < 0) {
    os::close_file(fd, nullptr);
    if (created) os::remove_file(*created, nullptr);
    raise_fault(kTooManyFiles);
  }
  slots[slot] = fd;
  return kFirstFileHandle + slot;
}

// The result of a failed open: 0 for a file that does not exist, else -1.
int open_failure(uint32_t err) { return err == os::kFileNotFound ? 0 : -1; }

// The end of an open: the code kept, the descriptor entered into the table.
int open_result(int fd, uint32_t err) {
  lastError = err;
  return fd < 0 ? open_failure(err) : install(fd);
}

char upper_ascii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }

os::OpenMode parse_mode(const char* letters) {
  bool create = false, read = false, write = false, shared = false;
  for (const char* p = letters ? letters : ""; *p; ++p) {
    switch (upper_ascii(*p)) {
      case 'C': create = create || p == letters; break;
      case 'R': read = true; break;
      case 'W': write = true; break;
      case 'S': shared = true; break;
      default: break;
    }
  }
  os::OpenMode mode;
  // A create reads and writes. Neither R nor W opens for reading: a
  // descriptor must have some access, and reading changes nothing.
  if (create || (read && write))
    mode.access = os::Access::kReadWrite;
  else
    mode.access = write ? os::Access::kWrite : os::Access::kRead;
  mode.share = shared ? os::Share::kReadWrite : os::Share::kNone;
  mode.create = create ? os::Create::kCreateTruncate : os::Create::kMustExist;
  return mode;
}

}  // namespace

uint32_t fh_error() { return lastError; }

int fh_open(const char* name, const char* mode) {
  uint32_t err = 0;
  int fd = open_searched(name ? name : "", parse_mode(mode), &err);
  return open_result(fd, err);
}

int fh_open_plain(const char* name, const char* mode, int64_t* size) {
  uint32_t err = 0;
  int fd = os::open_file(name ? name : "", parse_mode(mode), &err, size);
  return open_result(fd, err);
}

int fh_slot() {
  int slot = take_slot();
  if (slot < 0) raise_fault(kTooManyFiles);
  return slot;
}

bool fh_slot_free() { return next_slot() >= 0; }

uint64_t fh_read_count() { return readCount; }

uint32_t fh_read(int handle, uint32_t count, void* buffer) {
  int fd = descriptor_of(handle);
  if (fd < 0) return 0;
  ++readCount;
  int64_t n = os::read_file(fd, buffer, count, &lastError);
  return n < 0 ? 0 : uint32_t(n);
}

uint32_t fh_read_at(int handle, uint64_t offset, uint32_t count, void* buffer) {
  int fd = descriptor_of(handle);
  if (fd < 0 || offset > uint64_t(INT64_MAX)) return 0;
  ++readCount;
  int64_t n = os::read_file_at(fd, buffer, count, int64_t(offset), &lastError);
  return n < 0 ? 0 : uint32_t(n);
}

uint32_t fh_write(int handle, uint32_t count, const void* buffer) {
  int fd = descriptor_of(handle);
  if (fd < 0) return 0;
  int64_t n = os::write_file(fd, buffer, count, &lastError);
  return n < 0 ? 0 : uint32_t(n);
}

int64_t fh_seek(int handle, int origin, int64_t distance) {
  int fd = descriptor_of(handle);
  if (fd < 0) return handle == kNoFile ? 0 : -1;
  os::Whence whence = origin == 1 ? os::Whence::kCurrent : origin == 2 ? os::Whence::kEnd : os::Whence::kStart;
  return os::seek_file(fd, distance, whence, &lastError);
}

uint32_t fh_truncate(int handle, int64_t size) {
  int fd = descriptor_of(handle);
  if (fd < 0) return lastError;
  os::set_file_size(fd, size, &lastError);
  return lastError;
}

bool fh_commit(int handle) {
  int fd = descriptor_of(handle);
  if (fd < 0) return handle == kNoFile;
  return os::flush_file(fd, &lastError);
}

uint32_t fh_close(int handle) {
  int fd = descriptor_of(handle);
  if (fd < 0) return handle == kNoFile ? 0 : lastError;
  slots[handle - kFirstFileHandle] = -1;
  os::close_file(fd, &lastError);
  return lastError;
}

int fh_lock(int handle, int mode, uint32_t count) {
  int slot = slot_of(handle);
  if (slot < 0) return 0;
  if (mode != 0 && mode != 1) raise_fault(kLimitExceeded, "Lock_File");
  int fd = descriptor_of(handle);
  if (fd < 0) return -1;
  int64_t at = os::seek_file(fd, 0, os::Whence::kCurrent, &lastError);
  if (at < 0) return -1;
  bool done = mode == 0 ? os::lock_range(fd, at, count, &lastError) : os::unlock_range(fd, at, count, &lastError);
  return done ? 0 : -1;
}

bool fh_lock_held_here(int handle, uint32_t count) {
  int slot = slot_of(handle);
  int fd = slot < 0 ? -1 : slots[slot];
  if (fd < 0) return false;
  int64_t at = os::seek_file(fd, 0, os::Whence::kCurrent, nullptr);
  return at >= 0 && os::lock_held_here(fd, at, count);
}

bool fh_file_id(int handle, os::FileId* out) {
  int slot = slot_of(handle);
  return slot >= 0 && slots[slot] >= 0 && os::descriptor_id(slots[slot], out);
}

uint32_t fh_delete(const char* name) {
  uint32_t err = 0;
  os::remove_file(name ? name : "", &err);
  return err;
}

uint32_t fh_erase(const char* name) { return fh_delete(name); }

int fh_rename(const char* oldName, const char* newName) {
  return os::rename_file(oldName ? oldName : "", newName ? newName : "", nullptr) ? 1 : 0;
}

int fh_temp(String& name) {
  name.Clear();
  std::string path;
  uint32_t err = 0;
  int made = os::make_temp_file("", "Orb", path, &err);
  if (made < 0) return open_failure(err);
  // Opened again as a "c" open is: read and write, for this process alone.
  os::OpenMode mode = parse_mode("c");
  mode.create = os::Create::kMustExist;
  int fd = os::open_file(path, mode, &err);
  os::close_file(made, nullptr);
  if (fd < 0) {
    os::remove_file(path, nullptr);
    return open_failure(err);
  }
  int handle = install(fd, &path);
  name.Assign(path.c_str());
  return handle;
}

int fh_create_new(const char* name) {
  os::OpenMode mode = parse_mode("rw");
  mode.create = os::Create::kCreateNew;
  uint32_t err = 0;
  std::string path = name ? name : "";
  int fd = os::open_file(path, mode, &err);
  lastError = err;
  return fd < 0 ? -1 : install(fd, &path);
}

int fh_scratch() {
  int fd = os::make_unnamed_file("", nullptr);
  return fd < 0 ? -1 : install(fd);
}

int fh_pending(const char* target, String& tempName) {
  tempName.Clear();
  std::string temp;
  int fd = os::make_pending_file(target ? target : "", temp, nullptr);
  if (fd < 0) return -1;
  int handle = install(fd, temp.empty() ? nullptr : &temp);
  tempName.Assign(temp.c_str());
  return handle;
}

// The descriptor of a handle, taken out of the table.
static int take_descriptor(int handle) {
  int slot = slot_of(handle);
  if (slot < 0) return -1;
  int fd = slots[slot];
  slots[slot] = -1;
  return fd;
}

uint32_t fh_publish(int handle, const String& tempName, const char* target, bool replace, bool keepOpen) {
  std::string temp = tempName.Text();
  int slot = slot_of(handle);
  int fd = slot < 0 ? -1 : slots[slot];
  if (fd < 0) return os::kInvalidHandle;
  uint32_t err = 0;
  bool done = os::publish_pending_file(fd, temp, target ? target : "", replace, &err);
  if (done && keepOpen) return 0;
  slots[slot] = -1;
  if (!done) {
    os::discard_pending_file(fd, temp);
    return err ? err : os::kInvalidHandle;
  }
  os::close_file(fd, nullptr);
  return 0;
}

void fh_discard(int handle, const String& tempName) {
  std::string temp = tempName.Text();
  os::discard_pending_file(take_descriptor(handle), temp);
}

double disk_free(const char* root) {
  std::string_view where = root ? root : "";
  // Drives mean nothing here: a drive's root is the file system we work on.
  if (name_has_drive(where)) {
    where.remove_prefix(2);
    if (where == "\\" || where == "/") where = {};
  }
  int64_t bytes = os::disk_free(where.empty() ? std::string_view(".") : where);
  return bytes < 0 ? 0.0 : double(bytes);
}
