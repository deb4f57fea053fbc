// Temporary stand-in for the platform layer's file calls, so the compiler's
// tests link before the real layer joins this branch; dropped at the merge.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "base/os_error.h"
#include "base/os_file.h"

namespace os {
namespace {

// Carries out file opening, reading, writing, seeking and removal with POSIX calls and turns errno
// into the error codes of the base layer. open_file and make_temp_file hand out a descriptor that
// the caller passes to the other calls and ends with close_file. Each call reports through an
// optional err pointer, 0 meaning success. An errno value without a case of its own becomes
// kInvalidParameter.
uint32_t code_of(int e) {
  switch (e) {
    case ENOENT: return kFileNotFound;
    case EACCES: case EPERM: return kAccessDenied;
    case EEXIST: return kFileExists;
    case EBADF: return kInvalidHandle;
    default: return kInvalidParameter;
  }
}

void set(uint32_t* err, uint32_t v) {
  if (err != nullptr) *err = v;
}

}  // namespace

int open_file(std::string_view name, const OpenMode& mode, uint32_t* err) {
  int flags = O_CLOEXEC;
  flags |= mode.access == Access::kRead ? O_RDONLY : mode.access == Access::kWrite ? O_WRONLY : O_RDWR;
  // A create mode not named in these three tests adds no flag, so a missing file is then an error.
  if (mode.create == Create::kCreateTruncate) flags |= O_CREAT | O_TRUNC;
  if (mode.create == Create::kOpenAlways) flags |= O_CREAT;
  if (mode.create == Create::kCreateNew) flags |= O_CREAT | O_EXCL;
  int fd = ::open(std::string(name).c_str(), flags, 0644);
  if (fd < 0) {
    // errno is translated at once, because the access call below may overwrite it.
    uint32_t code = code_of(errno);
    if (code == kFileNotFound) {
      std::string dir(name);
      size_t slash = dir.rfind('/');
      // ENOENT covers a missing file and a missing directory alike; for "a/b/x" the check on "a/b"
      // tells them apart.
      if (slash != std::string::npos && access(dir.substr(0, slash).c_str(), F_OK) != 0) {
        code = kPathNotFound;
      }
    }
    set(err, code);
    return -1;
  }
  // Share::kNone takes an exclusive lock, any other mode a shared one. LOCK_NB makes a conflict
  // fail at once instead of waiting, and closing the descriptor releases the lock.
  int lock = mode.share == Share::kNone ? LOCK_EX : LOCK_SH;
  if (::flock(fd, lock | LOCK_NB) != 0) {
    ::close(fd);
    set(err, kSharingViolation);
    return -1;
  }
  set(err, 0);
  return fd;
}

bool close_file(int fd, uint32_t* err) {
  bool ok = ::close(fd) == 0;
  set(err, ok ? 0 : code_of(errno));
  return ok;
}

// Makes a single read: the count can be below n, 0 means end of file and -1 an error.
int64_t read_file(int fd, void* buf, int64_t n, uint32_t* err) {
  ssize_t got = ::read(fd, buf, size_t(n));
  set(err, got < 0 ? code_of(errno) : 0);
  return got;
}

int64_t write_file(int fd, const void* buf, int64_t n, uint32_t* err) {
  ssize_t put = ::write(fd, buf, size_t(n));
  set(err, put < 0 ? code_of(errno) : 0);
  return put;
}

int64_t seek_file(int fd, int64_t offset, Whence whence, uint32_t* err) {
  int w = whence == Whence::kStart ? SEEK_SET : whence == Whence::kCurrent ? SEEK_CUR : SEEK_END;
  off_t at = ::lseek(fd, offset, w);
  set(err, at < 0 ? code_of(errno) : 0);
  return at;
}

bool remove_file(std::string_view name, uint32_t* err) {
  bool ok = ::unlink(std::string(name).c_str()) == 0;
  set(err, ok ? 0 : code_of(errno));
  return ok;
}

int make_temp_file(std::string_view dir, std::string_view prefix, std::string& name,
                   uint32_t* err) {
  std::string base(dir);
  // With no directory given, a non-empty TMPDIR is used, otherwise /tmp.
  if (base.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    base = tmp != nullptr && *tmp != 0 ? tmp : "/tmp";
  }
  std::string pattern = base + "/" + std::string(prefix) + "XXXXXX";
  // mkostemp replaces the six X characters in place, so pattern must be writable and holds the
  // real name afterwards. The caller's name is set only on success.
  int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) {
    set(err, code_of(errno));
    return -1;
  }
  name = pattern;
  set(err, 0);
  return fd;
}

}  // namespace os
