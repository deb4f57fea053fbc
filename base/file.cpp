// File: the mode word mapped onto the platform layer's open, and the plain operations.
#include "base/file.h"

#include "base/os_error.h"
#include "base/os_file.h"

namespace {

// Decodes the mode word; false for an access or sharing value that cannot be opened.
bool decode_mode(unsigned mode, os::OpenMode& out) {
  mode &= ~0x8000u;
  switch (mode & 0x3) {
    case 0: out.access = os::Access::kRead; break;
    case 1: out.access = os::Access::kWrite; break;
    case 2: out.access = os::Access::kReadWrite; break;
    default: return false;
  }
  // 0x00 and 0x10 both mean no sharing; 0x50, 0x60 and 0x70 are refused.
  switch (mode & 0x70) {
    case 0x00:
    case 0x10: out.share = os::Share::kNone; break;
    case 0x20: out.share = os::Share::kRead; break;
    case 0x30: out.share = os::Share::kWrite; break;
    case 0x40: out.share = os::Share::kReadWrite; break;
    default: return false;
  }
  // 0x3000 contains 0x1000, so both bits must be tested first. Mode 0x1042 creates or truncates,
  // 0x3042 takes the open-always branch, and 0x2000 alone still needs an existing file.
  if ((mode & 0x3000) == 0x3000)
    out.create = os::Create::kOpenAlways;
  else if (mode & 0x1000)
    out.create = os::Create::kCreateTruncate;
  else
    out.create = os::Create::kMustExist;
  // Descriptors are never inherited: a child program must not hold our files
  // or their locks (bit 0x0080 asks for that already; its absence is not honoured).
  out.inherit = false;
  return true;
}

}  // namespace

File::File() = default;

File::File(int handle) : handle_(handle) {}

File::~File() {
  // openedHere_ is set by Open alone, so a handle given to the constructor outlives this object
  // unless Close or Abort is called.
  if (handle_ != -1 && openedHere_) Close();
}

// A file already held is closed first, even when the new open then fails. The name is stored
// before the mode is decoded, so after a failed open Name() still tells what was asked for.
int File::Open(const char* name, unsigned mode, int64_t* size) {
  if (handle_ != -1) Close();
  lastError_ = 0;
  name_.Assign(name);
  os::OpenMode m;
  if (!decode_mode(mode, m)) {
    lastError_ = os::kInvalidParameter;
    return 0;
  }
  int fd = os::open_file(name ? name : "", m, &lastError_, size);
  if (fd < 0) return 0;
  handle_ = fd;
  openedHere_ = 1;
  return 1;
}

int64_t File::Read(void* buffer, int64_t n) {
  lastError_ = 0;
  if (n <= 0) return 0;
  int64_t r = os::read_file(handle_, buffer, n, &lastError_);
  // A failed read gives 0, the same as the end of the file; LastError tells the two apart.
  return r < 0 ? 0 : r;
}

int64_t File::Write(const void* buffer, int64_t n) {
  lastError_ = 0;
  if (n <= 0) return 0;
  return os::write_file(handle_, buffer, n, &lastError_);
}

int64_t File::Seek(int64_t distance, Origin origin) {
  lastError_ = 0;
  os::Whence w = origin == kStart ? os::Whence::kStart : origin == kCurrent ? os::Whence::kCurrent : os::Whence::kEnd;
  return os::seek_file(handle_, distance, w, &lastError_);
}

int64_t File::SeekEnd() { return Seek(0, kEnd); }

void File::Rewind() { Seek(0, kStart); }

int64_t File::Position() { return Seek(0, kCurrent); }

int64_t File::Size() {
  lastError_ = 0;
  return os::file_size(handle_, &lastError_);
}

bool File::AtEnd() {
  int64_t pos = Position();
  // A failed Position skips Size, which would reset lastError_ and lose the code of the failed
  // seek.
  return pos >= 0 && pos == Size();
}

void File::Flush() {
  lastError_ = 0;
  if (handle_ != -1) os::flush_file(handle_, &lastError_);
}

// Closes a wrapped handle too, unlike the destructor. The handle is forgotten even when the close
// reports an error, so it is never closed twice.
void File::Close() {
  lastError_ = 0;
  if (handle_ != -1) os::close_file(handle_, &lastError_);
  handle_ = -1;
  openedHere_ = 0;
  name_.Clear();
}

// Like Close, but leaves lastError_ alone, so the code of the failure that led here can still be
// read.
void File::Abort() {
  if (handle_ != -1) os::close_file(handle_, nullptr);
  handle_ = -1;
  openedHere_ = 0;
  name_.Clear();
}

int File::Lock(uint32_t offset, uint32_t count) {
  lastError_ = 0;
  return os::lock_range(handle_, offset, count, &lastError_) ? 1 : 0;
}

int File::Unlock(uint32_t offset, uint32_t count) {
  lastError_ = 0;
  return os::unlock_range(handle_, offset, count, &lastError_) ? 1 : 0;
}

void File::SetSize(int64_t n) {
  lastError_ = 0;
  // The seek also moves the file position to n. When it fails, the size is not touched and the
  // code of the seek remains.
  if (os::seek_file(handle_, n, os::Whence::kStart, &lastError_) >= 0) os::set_file_size(handle_, n, &lastError_);
}

void File::Rename(const char* oldName, const char* newName) {
  lastError_ = 0;
  os::rename_file(oldName ? oldName : "", newName ? newName : "", &lastError_);
}

void File::Remove(const char* name) {
  lastError_ = 0;
  os::remove_file(name ? name : "", &lastError_);
}

// The file is removed while the handle is still open, since Close clears the name that the removal
// needs. Close also resets lastError_, so the removal's code waits in err and is put back
// afterwards; when the removal succeeds, the code of Close stands.
void File::RemoveOpen() {
  if (handle_ == -1) return;
  uint32_t err = 0;
  os::remove_held_file(name_.Text(), &err);
  Close();
  if (err) lastError_ = err;
}

int64_t File::ModTime(const char* name) { return os::modification_time(name ? name : ""); }

int File::SetModTime(const char* name, int64_t time) {
  return os::set_modification_time(name ? name : "", time) ? 1 : 0;
}
