// Temporary stand-in for the file layer, only so that the base tests link
// until the real File and os file functions arrive; remove it then.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "base/file.h"
#include "base/os_file.h"

namespace {

// Carries out a small part of File and of the os name functions directly on POSIX calls. Names
// pass through native first, so "\" works as a directory separator. Open leaves a descriptor in
// handle_ that Read, Write, Size and Close then use. The sharing bits of the mode word are not
// looked at.
std::string native(std::string_view name) {
  std::string s(name);
  for (char& c : s)
    if (c == '\\') c = '/';
  return s;
}

}  // namespace

File::File() = default;

File::~File() {
  if (handle_ != -1 && openedHere_) Close();
}

int File::Open(const char* name, unsigned mode) {
  lastError_ = 0;
  mode &= ~0x8000u;
  int flags = O_CLOEXEC;
  switch (mode & 3) {
    case 0:
      flags |= O_RDONLY;
      break;
    case 1:
      flags |= O_WRONLY;
      break;
    case 2:
      flags |= O_RDWR;
      break;
    default:
      return 0;
  }
  if ((mode & 0x3000) == 0x3000)
    flags |= O_CREAT;
  else if (mode & 0x1000)
    flags |= O_CREAT | O_TRUNC;
  int fd = ::open(native(name).c_str(), flags, 0666);
  if (fd < 0) {
    // A missing file gives code 2 and every other failure 5, so callers can tell only these two
    // cases apart.
    lastError_ = errno == ENOENT ? 2 : 5;
    return 0;
  }
  handle_ = fd;
  openedHere_ = 1;
  name_.Assign(name);
  return 1;
}

int64_t File::Read(void* buffer, int64_t n) {
  lastError_ = 0;
  if (n <= 0) return 0;
  int64_t got = 0;
  // One read may return fewer bytes than asked, so the loop goes on until n bytes, the end of the
  // file or an error. Bytes read before an error are still counted in the result.
  while (got < n) {
    ssize_t r = ::read(handle_, static_cast<char*>(buffer) + got, static_cast<size_t>(n - got));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      lastError_ = 5;
      break;
    }
    if (r == 0) break;
    got += r;
  }
  return got;
}

int64_t File::Write(const void* buffer, int64_t n) {
  lastError_ = 0;
  if (n <= 0) return 0;
  ssize_t r = ::write(handle_, buffer, static_cast<size_t>(n));
  // A short write sets the code as a failed one does, but the bytes that were written are still
  // returned.
  if (r != n) lastError_ = 112;
  return r < 0 ? 0 : r;
}

int64_t File::Size() {
  // The size is found by seeking to the end, so the position is saved here and restored before
  // returning.
  off_t at = ::lseek(handle_, 0, SEEK_CUR);
  off_t end = ::lseek(handle_, 0, SEEK_END);
  ::lseek(handle_, at, SEEK_SET);
  return end;
}

void File::Close() {
  if (handle_ != -1) ::close(handle_);
  handle_ = -1;
  openedHere_ = 0;
  name_.Clear();
}

namespace os {

bool path_exists(std::string_view name) {
  struct stat st;
  return ::stat(native(name).c_str(), &st) == 0;
}

bool is_directory(std::string_view name) {
  struct stat st;
  return ::stat(native(name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A directory that already exists counts as a failure: the result is false and the code 5.
bool make_directory(std::string_view name, uint32_t* err) {
  bool ok = ::mkdir(native(name).c_str(), 0777) == 0;
  if (err) *err = ok ? 0 : 5;
  return ok;
}

}  // namespace os
