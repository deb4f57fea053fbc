// The compiler's file-handle table over the platform layer.
#include "compiler/compiler_files.h"

#include "base/os_error.h"
#include "base/os_file.h"

namespace compiler {
namespace {

// Maps small integer handles to system descriptors through one process-wide table, so callers
// never hold a descriptor themselves. The functions that open or create a file get a descriptor
// from the os layer and pass it to keep, which stores it in a slot and returns the handle.
// Reading, writing, seeking and closing turn the handle back into a descriptor first and give up
// early when it is bad or its slot is free. Nothing here locks the table.
struct FileSlots {
  // -1 marks a free slot; descriptor() hands that value on, so a closed handle is refused like a
  // bad one.
  int fd[kFileSlots];
  // How many slots were ever handed out for the first time; it does not go down when a file is
  // closed.
  int high_water = 0;
  FileSlots() {
    for (int& f : fd) f = -1;
  }
};

// The table is built on first use, with its slots set free before anyone can read them.
FileSlots& slots() {
  static FileSlots table;
  return table;
}

// The descriptor behind a handle, -1 for a bad handle or a free slot.
int descriptor(int handle) {
  if (handle < kFileHandleBase || handle >= kFileHandleBase + kFileSlots) return -1;
  return slots().fd[handle - kFileHandleBase];
}

// `lower` must be a lower-case letter, since the capital is derived from it: 'r' also matches 'R'.
bool has_letter(std::string_view letters, char lower) {
  for (char c : letters) {
    if (c == lower || c == lower - 'a' + 'A') return true;
  }
  return false;
}

// Keeps an open descriptor in a slot; the handle, or -1 (the descriptor is
// closed) when every slot is taken.
int keep(int fd) {
  // Allocation does not write to the slot, so the descriptor must be stored before another slot is
  // asked for. From here on this function owns `fd`, also when it fails.
  int slot = fh_allocslot();
  if (slot < 0) {
    os::close_file(fd, nullptr);
    return -1;
  }
  slots().fd[slot] = fd;
  return slot + kFileHandleBase;
}

}  // namespace

int fh_allocslot() {
  FileSlots& t = slots();
  // Fresh slots go first, so a closed handle is not reused early: open, close, open gives 1000 and
  // then 1001. Once 500 have been taken, the scan below reuses the lowest free slot.
  if (t.high_water < kFileSlots) return t.high_water++;
  for (int i = 0; i < kFileSlots; ++i) {
    if (t.fd[i] == -1) return i;
  }
  return -1;
}

int fh_open_plain(std::string_view name, std::string_view letters) {
  os::OpenMode mode;
  // "c" counts in first place alone, and then "r" and "w" have no effect on the access.
  bool create = !letters.empty() && (letters[0] == 'c' || letters[0] == 'C');
  bool read = has_letter(letters, 'r');
  bool write = has_letter(letters, 'w');
  if (create) {
    mode.access = os::Access::kReadWrite;
    mode.create = os::Create::kCreateTruncate;
  } else {
    mode.access = write ? (read ? os::Access::kReadWrite : os::Access::kWrite) : os::Access::kRead;
    mode.create = os::Create::kMustExist;
  }
  mode.share = has_letter(letters, 's') ? os::Share::kReadWrite : os::Share::kNone;
  uint32_t err = 0;
  int fd = os::open_file(name, mode, &err);
  // The 0 for a missing file cannot be mistaken for a handle, as those start at 1000.
  if (fd < 0) return err == os::kFileNotFound ? 0 : -1;
  return keep(fd);
}

uint32_t fh_read(int handle, uint32_t n, void* buffer) {
  int fd = descriptor(handle);
  if (fd < 0) return 0;
  int64_t got = os::read_file(fd, buffer, n, nullptr);
  // A failed read gives 0, the same as a read at the end of the file; callers cannot tell them
  // apart.
  return got < 0 ? 0 : uint32_t(got);
}

uint32_t fh_write(int handle, uint32_t n, const void* buffer) {
  int fd = descriptor(handle);
  if (fd < 0) return 0;
  int64_t put = os::write_file(fd, buffer, n, nullptr);
  return put < 0 ? 0 : uint32_t(put);
}

uint32_t fh_write_at(int handle, uint32_t n, const void* buffer, int64_t offset) {
  int fd = descriptor(handle);
  if (fd < 0) return 0;
  int64_t put = os::write_file_at(fd, buffer, n, offset, nullptr);
  return put < 0 ? 0 : uint32_t(put);
}

int64_t fh_seek(int handle, int origin, int64_t offset) {
  int fd = descriptor(handle);
  if (fd < 0) return -1;
  os::Whence whence = origin == 1 ? os::Whence::kCurrent
                      : origin == 2 ? os::Whence::kEnd
                                    : os::Whence::kStart;
  return os::seek_file(fd, offset, whence, nullptr);
}

int64_t fh_modified_ns(int handle) {
  int fd = descriptor(handle);
  return fd < 0 ? 0 : os::descriptor_modification_time_ns(fd);
}

int fh_close(int handle) {
  int fd = descriptor(handle);
  if (fd < 0) return -1;
  // The slot is freed before the close is tried, so the handle is gone even when an error code
  // comes back.
  slots().fd[handle - kFileHandleBase] = -1;
  uint32_t err = 0;
  return os::close_file(fd, &err) ? 0 : int(err);
}

uint32_t fh_delete(std::string_view name) {
  uint32_t err = 0;
  return os::remove_file(name, &err) ? 0 : err;
}

int fh_tempname(std::string* name) {
  std::string made;
  uint32_t err = 0;
  int fd = os::make_temp_file("", "Orb", made, &err);
  if (fd < 0) return -1;
  // The name reported to the caller is therefore that of a file already removed; the data is
  // reached through the handle.
  os::remove_file(made, nullptr);
  if (name != nullptr) *name = made;
  return keep(fd);
}

int fh_create_in(std::string_view dir, std::string_view prefix, std::string* name) {
  std::string made;
  uint32_t err = 0;
  int fd = os::make_placed_temp_file(dir.empty() ? std::string_view(".") : dir, prefix, made, &err);
  if (fd < 0) return -1;
  int handle = keep(fd);
  if (handle < 0) {
    // keep has closed the descriptor, but the file is still in the directory under its name and
    // would be left behind.
    os::remove_file(made, nullptr);
    return -1;
  }
  if (name != nullptr) *name = made;
  return handle;
}

}  // namespace compiler
