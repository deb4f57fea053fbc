// Scratch files and files published whole, through O_TMPFILE and linkat.
#include "base/os_unnamed_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "base/os_error.h"
#include "base/os_file.h"
#include "base/os_look.h"
#include "base/os_path.h"

namespace os {

namespace {

bool fail(uint32_t* err, uint32_t code) {
  if (err) *err = code;
  return false;
}

bool fail_errno(uint32_t* err) { return fail(err, error_from_errno(errno)); }

void ok(uint32_t* err) {
  if (err) *err = 0;
}

std::string temp_directory() {
  const char* tmp = std::getenv("TMPDIR");
  return (tmp && *tmp) ? tmp : "/tmp";
}

// The directory part of a resolved path, "." when it has none.
std::string directory_of(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string base_of(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a resolved name stands for: a symbolic link's final target, so a
// file published over a link replaces the file it leads to, not the link.
std::string final_path(const std::string& path) {
  struct stat st;
  if (look_at_link(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) return path;
  std::string out = real;
  std::free(real);
  return out;
}

// O_TMPFILE is refused by file systems that lack it in one of these ways.
bool tmpfile_unsupported(int e) { return e == EOPNOTSUPP || e == EISDIR || e == EINVAL; }

int open_tmpfile(const std::string& dir, mode_t mode) {
  int fd;
  do fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
  while (fd < 0 && errno == EINTR);
  return fd;
}

mode_t new_file_mode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// An unnamed file in `dir`; where the file system refuses that, a named one
// made from `pattern`, which then holds its name, and `named` is set.
int open_in(const std::string& dir, mode_t mode, std::string& pattern, bool& named, uint32_t* err) {
  named = false;
  int fd = open_tmpfile(dir, mode);
  if (fd < 0) {
    if (!tmpfile_unsupported(errno)) {
      fail_errno(err);
      return -1;
    }
    fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
      fail_errno(err);
      return -1;
    }
    named = true;
  }
  ok(err);
  return fd;
}

// Links the unnamed file behind `fd` under `name`; false with errno set.
bool link_fd(int fd, const std::string& name) {
  char proc[64];
  std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
  return ::linkat(AT_FDCWD, proc, AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

}  // namespace

int make_unnamed_file(std::string_view dir, uint32_t* err) {
  std::string base;
  if (dir.empty()) {
    base = temp_directory();
  } else if (!resolve_name(dir, base)) {
    fail(err, kInvalidName);
    return -1;
  }
  std::string pattern = base + "/OrbXXXXXX";
  bool named;
  int fd = open_in(base, 0600, pattern, named, err);
  if (fd >= 0 && named) ::unlink(pattern.c_str());
  return fd;
}

int make_pending_file(std::string_view target, std::string& tempName, uint32_t* err) {
  tempName.clear();
  std::string path;
  if (target.empty() || !resolve_name(target, path)) {
    fail(err, kInvalidName);
    return -1;
  }
  path = final_path(path);
  std::string dir = directory_of(path);
  std::string pattern = dir + "/." + base_of(path) + ".XXXXXX";
  bool named;
  int fd = open_in(dir, 0666, pattern, named, err);
  if (fd < 0) return -1;
  if (named) tempName = pattern;
  // Held for this process alone from the start, so the file is nobody
  // else's at the moment it takes its name either.
  if (flock(fd, LOCK_EX | LOCK_NB) < 0) {
    int e = errno;
    discard_pending_file(fd, tempName);
    tempName.clear();
    fail(err, error_from_errno(e));
    return -1;
  }
  return fd;
}

bool publish_pending_file(int fd, const std::string& tempName, std::string_view target, bool replace,
                          uint32_t* err) {
  std::string dst;
  if (target.empty() || !resolve_name(target, dst)) return fail(err, kInvalidName);
  dst = final_path(dst);
  struct stat st;
  bool exists = look_at_link(dst.c_str(), &st) == 0;
  if (exists && !replace) return fail(err, kFileExists);
  if (::fchmod(fd, exists ? (st.st_mode & 07777) : new_file_mode()) < 0) return fail_errno(err);
  if (!tempName.empty()) {
    if (exists) {
      if (::rename(tempName.c_str(), dst.c_str()) < 0) return fail_errno(err);
    } else {
      if (::link(tempName.c_str(), dst.c_str()) < 0) return fail_errno(err);
      ::unlink(tempName.c_str());
    }
    ok(err);
    return true;
  }
  if (!exists) {
    if (!link_fd(fd, dst)) return fail_errno(err);
    ok(err);
    return true;
  }
  // Linked under a name of its own first, then renamed over the old file.
  std::string dir = directory_of(dst), base = base_of(dst);
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%ld.%d", long(getpid()), attempt);
    std::string name = dir + "/." + base + suffix;
    if (!link_fd(fd, name)) {
      if (errno == EEXIST) continue;
      return fail_errno(err);
    }
    if (::rename(name.c_str(), dst.c_str()) < 0) {
      int e = errno;
      ::unlink(name.c_str());
      return fail(err, error_from_errno(e));
    }
    ok(err);
    return true;
  }
  return fail(err, kFileExists);
}

void discard_pending_file(int fd, const std::string& tempName) {
  if (fd >= 0) close_file(fd, nullptr);
  if (!tempName.empty()) ::unlink(tempName.c_str());
}

}  // namespace os
