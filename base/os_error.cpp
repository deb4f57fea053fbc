// errno translated into the error codes that programs and messages show.
#include "base/os_error.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "base/os_look.h"
#include "base/os_path.h"

namespace os {

namespace {

// True when the directory that would hold `name` does not exist.
bool directory_missing(const char* name) {
  std::string native = native_name(name);
  size_t slash = native.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return false;
  std::string dir;
  if (!resolve_name(native.substr(0, slash), dir)) return false;
  struct stat st;
  return look(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode);
}

struct CodeErrno {
  uint32_t code;
  int err;
};

// The errno that each code stands for when its text is wanted.
constexpr CodeErrno kCodeErrnos[] = {
    {kOk, 0},
    {kFileNotFound, ENOENT},
    {kPathNotFound, ENOENT},
    {kTooManyOpenFiles, EMFILE},
    {kAccessDenied, EACCES},
    {kInvalidHandle, EBADF},
    {kNotEnoughMemory, ENOMEM},
    {kSharingViolation, EWOULDBLOCK},
    {kLockViolation, EWOULDBLOCK},
    {kFileExists, EEXIST},
    {kInvalidParameter, EINVAL},
    {kDiskFull, ENOSPC},
    {kInvalidName, EINVAL},
    {kDirNotEmpty, ENOTEMPTY},
};

}  // namespace

std::string error_text(uint32_t code) {
  int err = -1;
  for (const CodeErrno& row : kCodeErrnos)
    if (row.code == code) err = row.err;
  char buffer[256];
  // The GNU strerror_r, which may return a static text instead of filling the buffer.
  return std::string(strerror_r(err, buffer, sizeof buffer));
}

uint32_t error_from_errno(int err, const char* name) {
  switch (err) {
    case 0: return kOk;
    case ENOENT: return (name && directory_missing(name)) ? kPathNotFound : kFileNotFound;
    case ENOTDIR: return kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return kAccessDenied;
    case EMFILE:
    case ENFILE: return kTooManyOpenFiles;
    case EBADF: return kInvalidHandle;
    case ENOMEM: return kNotEnoughMemory;
    case EEXIST: return kFileExists;
    case ENOSPC:
    case EFBIG:
    case EDQUOT: return kDiskFull;
    case EWOULDBLOCK: return kSharingViolation;
    case ENAMETOOLONG: return kInvalidName;
    case ENOTEMPTY: return kDirNotEmpty;
    case EINVAL: return kInvalidParameter;
    default: return kAccessDenied;
  }
}

}  // namespace os
