// Files on Linux with the sharing, locking and naming rules that programs expect.
#include "base/os_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/held_locks.h"
#include "base/os_error.h"
#include "base/os_look.h"
#include "base/os_path.h"
#include "base/os_time.h"

namespace os {

namespace {

constexpr int64_t kNanosPerSecond = 1000000000;

// A file's modification time at full resolution.
int64_t mtime_ns_of(const struct stat& st) { return int64_t(st.st_mtim.tv_sec) * kNanosPerSecond + st.st_mtim.tv_nsec; }

bool fail(uint32_t* err, uint32_t code) {
  if (err) *err = code;
  return false;
}

// Nothing is looked at for a caller that takes no code: telling a missing
// directory from a missing file needs a look at the disk.
bool fail_errno(uint32_t* err, const std::string& name = std::string()) {
  if (!err) return false;
  int e = errno;
  return fail(err, error_from_errno(e, name.empty() ? nullptr : name.c_str()));
}

void ok(uint32_t* err) {
  if (err) *err = 0;
}

// Six random letters and digits after `name`: the unique part of a
// temporary name. False (errno set) when no random bytes are to be had.
bool append_unique_characters(std::string& name) {
  static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[6];
  if (getrandom(bytes, sizeof bytes, 0) != ssize_t(sizeof bytes)) return false;
  for (unsigned char b : bytes) name += kChars[b % (sizeof kChars - 1)];
  return true;
}

// The permissions of a newly created file: 0666 less the umask.
mode_t new_file_mode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// The on-disk name, or false (error 123) for a name the system cannot hold.
bool resolve(std::string_view name, std::string& out, uint32_t* err) {
  if (name.empty() || !resolve_name(name, out)) return fail(err, kInvalidName);
  return true;
}

// A call on a name that must exist (`attempt`: true when it succeeded, else
// errno says why) made on the name as written, and on its case-insensitive
// match only when the name is not there as written: the usual case looks at
// the disk once, not first to find the name and then to use it. False with
// the error code set when the call failed.
template <typename Attempt>
bool on_existing(std::string_view name, uint32_t* err, Attempt attempt) {
  if (name.empty() || std::memchr(name.data(), 0, name.size())) return fail(err, kInvalidName);
  std::string path = name_as_written(name);
  if (attempt(path)) return true;
  if (errno == ENOENT || errno == ENOTDIR) {
    int e = errno;
    std::string found;
    if (!resolve(name, found, err)) return false;
    if (found != path) {
      path = std::move(found);
      if (attempt(path)) return true;
    } else {
      errno = e;
    }
  }
  return fail_errno(err, path);
}

// Looks at an opened file: a directory is closed and refused (true). A look
// that fails refuses nothing and leaves the size -1.
bool refused_directory(int fd, struct stat& st, uint32_t* err) {
  if (look_fd(fd, &st) != 0) {
    st.st_size = -1;
    return false;
  }
  if (!S_ISDIR(st.st_mode)) return false;
  ::close(fd);
  fail(err, kAccessDenied);
  return true;
}

}  // namespace

int open_file(std::string_view name, const OpenMode& mode, uint32_t* err, int64_t* size) {
  int flags = mode.inherit ? 0 : O_CLOEXEC;
  switch (mode.access) {
    case Access::kRead: flags |= O_RDONLY; break;
    case Access::kWrite: flags |= O_WRONLY; break;
    case Access::kReadWrite: flags |= O_RDWR; break;
  }
  switch (mode.create) {
    case Create::kMustExist: break;
    case Create::kCreateTruncate:
    case Create::kOpenAlways: flags |= O_CREAT; break;
    case Create::kCreateNew: flags |= O_CREAT | O_EXCL; break;
  }
  int fd = -1;
  auto attempt = [&](const std::string& path) {
    do fd = ::open(path.c_str(), flags, 0666);
    while (fd < 0 && errno == EINTR);
    return fd >= 0;
  };
  if (mode.create == Create::kMustExist) {
    if (!on_existing(name, err, attempt)) return -1;
  } else {
    std::string path;
    if (!resolve(name, path, err)) return -1;
    if (!attempt(path)) {
      fail_errno(err, path);
      return -1;
    }
  }
  // A directory is refused before its lock is asked for. A caller that
  // wants the size learns it from the same look, taken once the lock is
  // held: no writer that held the file can change it after.
  struct stat st;
  if (!size && refused_directory(fd, st, err)) return -1;
  // The share mode is a whole-file lock held for the life of the descriptor.
  int how = (mode.share == Share::kNone ? LOCK_EX : LOCK_SH) | LOCK_NB;
  int rc;
  do rc = flock(fd, how);
  while (rc < 0 && errno == EINTR);
  if (rc < 0) {
    int e = errno;
    ::close(fd);
    fail(err, e == EWOULDBLOCK ? kSharingViolation : error_from_errno(e));
    return -1;
  }
  if (size) {
    if (refused_directory(fd, st, err)) return -1;
    *size = st.st_size;
  }
  // Truncation waits for the lock, so a refused open never empties a file in use.
  if (mode.create == Create::kCreateTruncate) {
    if (ftruncate(fd, 0) < 0) {
      fail_errno(err);
      ::close(fd);
      return -1;
    }
    if (size) *size = 0;
  }
  ok(err);
  return fd;
}

bool close_file(int fd, uint32_t* err) {
  // The descriptor's locks end with it.
  held_ranges_forget(fd);
  if (::close(fd) < 0 && errno != EINTR) return fail_errno(err);
  ok(err);
  return true;
}

namespace {

// Reads until n bytes, the end of the file or an error: at the file position,
// or at `offset` without moving it when offset is not negative.
int64_t read_fully(int fd, void* buf, int64_t n, int64_t offset, uint32_t* err) {
  int64_t done = 0;
  while (done < n) {
    char* to = static_cast<char*>(buf) + done;
    size_t count = size_t(n - done);
    ssize_t r = offset < 0 ? ::read(fd, to, count) : ::pread(fd, to, count, off_t(offset + done));
    if (r < 0) {
      if (errno == EINTR) continue;
      fail_errno(err);
      return done ? done : -1;
    }
    if (r == 0) break;
    done += r;
  }
  ok(err);
  return done;
}

}  // namespace

int64_t read_file(int fd, void* buf, int64_t n, uint32_t* err) { return read_fully(fd, buf, n, -1, err); }

int64_t read_file_at(int fd, void* buf, int64_t n, int64_t offset, uint32_t* err) {
  if (offset < 0) {
    fail(err, kInvalidParameter);
    return -1;
  }
  return read_fully(fd, buf, n, offset, err);
}

namespace {

// Writes all n bytes at the file position (offset < 0) or at `offset`.
int64_t write_fully(int fd, const void* buf, int64_t n, int64_t offset, uint32_t* err) {
  int64_t done = 0;
  while (done < n) {
    const char* from = static_cast<const char*>(buf) + done;
    size_t count = size_t(n - done);
    ssize_t w = offset < 0 ? ::write(fd, from, count) : ::pwrite(fd, from, count, off_t(offset + done));
    if (w < 0) {
      if (errno == EINTR) continue;
      fail_errno(err);
      return done;
    }
    if (w == 0) {
      fail(err, kDiskFull);
      return done;
    }
    done += w;
  }
  ok(err);
  return done;
}

}  // namespace

int64_t write_file(int fd, const void* buf, int64_t n, uint32_t* err) { return write_fully(fd, buf, n, -1, err); }

int64_t write_file_at(int fd, const void* buf, int64_t n, int64_t offset, uint32_t* err) {
  if (offset < 0) {
    fail(err, kInvalidParameter);
    return -1;
  }
  return write_fully(fd, buf, n, offset, err);
}

int64_t seek_file(int fd, int64_t offset, Whence whence, uint32_t* err) {
  int w = whence == Whence::kStart ? SEEK_SET : whence == Whence::kCurrent ? SEEK_CUR : SEEK_END;
  off_t pos = lseek(fd, off_t(offset), w);
  if (pos < 0) {
    fail_errno(err);
    return -1;
  }
  ok(err);
  return pos;
}

int64_t file_size(int fd, uint32_t* err) {
  struct stat st;
  if (look_fd(fd, &st) < 0) {
    fail_errno(err);
    return -1;
  }
  ok(err);
  return st.st_size;
}

bool set_file_size(int fd, int64_t size, uint32_t* err) {
  if (ftruncate(fd, off_t(size)) < 0) return fail_errno(err);
  ok(err);
  return true;
}

bool flush_file(int fd, uint32_t* err) {
  if (fsync(fd) < 0 && errno != EINVAL) return fail_errno(err);
  ok(err);
  return true;
}

namespace {

// Tries the lock (F_UNLCK unlocks) once; *shared says whether a lock taken
// or refused is a read lock.
bool ofd_lock(int fd, short type, int64_t offset, int64_t length, uint32_t* err, bool* shared) {
  *shared = false;
  if (length == 0) {
    ok(err);
    return true;
  }
  struct flock fl = {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = off_t(offset);
  fl.l_len = off_t(length);
  int rc;
  do rc = fcntl(fd, F_OFD_SETLK, &fl);
  while (rc < 0 && errno == EINTR);
  // A descriptor opened for reading alone cannot hold a write lock; its lock
  // still keeps writers of the range out, and two readers may both hold it.
  if (rc < 0 && errno == EBADF && type == F_WRLCK) {
    fl.l_type = F_RDLCK;
    *shared = true;
    do rc = fcntl(fd, F_OFD_SETLK, &fl);
    while (rc < 0 && errno == EINTR);
  }
  if (rc < 0) {
    if (errno == EAGAIN || errno == EACCES) return fail(err, kLockViolation);
    return fail_errno(err);
  }
  ok(err);
  return true;
}

// The file a locking descriptor works on: from the table when it holds a
// lock already, so a busy loop of locks asks the system once.
bool locked_file(int fd, FileId* id) { return held_ranges_file(fd, id) || descriptor_id(fd, id); }

}  // namespace

bool lock_range(int fd, int64_t offset, int64_t length, uint32_t* err) {
  bool shared = false;
  if (!ofd_lock(fd, F_WRLCK, offset, length, err, &shared)) return false;
  FileId id;
  if (length > 0 && locked_file(fd, &id)) held_ranges_add(fd, id, offset, length, shared);
  return true;
}

bool unlock_range(int fd, int64_t offset, int64_t length, uint32_t* err) {
  bool shared = false;
  if (!ofd_lock(fd, F_UNLCK, offset, length, err, &shared)) return false;
  held_ranges_remove(fd, offset, length);
  return true;
}

bool lock_held_here(int fd, int64_t offset, int64_t length) {
  FileId id;
  if (!locked_file(fd, &id)) return false;
  int flags = fcntl(fd, F_GETFL);
  bool shared = flags >= 0 && (flags & O_ACCMODE) == O_RDONLY;
  return held_ranges_conflict(fd, id, offset, length, shared);
}

bool remove_held_file(std::string_view name, uint32_t* err) {
  std::string path;
  if (!resolve(name, path, err)) return false;
  if (::unlink(path.c_str()) < 0) return fail_errno(err, path);
  ok(err);
  return true;
}

bool remove_file(std::string_view name, uint32_t* err) {
  std::string path;
  if (!resolve(name, path, err)) return false;
  // A file that another descriptor holds for itself alone stays.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0 && (errno == ENOENT || errno == ENOTDIR)) return fail_errno(err, path);
  if (fd >= 0) {
    int rc = flock(fd, LOCK_SH | LOCK_NB);
    int e = errno;
    ::close(fd);
    if (rc < 0 && e == EWOULDBLOCK) return fail(err, kSharingViolation);
  }
  if (::unlink(path.c_str()) < 0) return fail_errno(err, path);
  ok(err);
  return true;
}

namespace {

// Copies the regular file `src` to `dst`, which must not exist yet, keeping
// the permissions and the modification time; on failure nothing of `dst`
// stays.
bool copy_to_new(const std::string& src, const std::string& dst, uint32_t* err) {
  int in = ::open(src.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return fail_errno(err, src);
  struct stat st;
  if (look_fd(in, &st) < 0 || !S_ISREG(st.st_mode)) {
    ::close(in);
    return fail(err, kAccessDenied);
  }
  int out = ::open(dst.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777);
  if (out < 0) {
    ::close(in);
    return fail_errno(err, dst);
  }
  char block[65536];
  bool copied = true;
  for (;;) {
    int64_t n = read_file(in, block, sizeof block, err);
    if (n < 0) {
      copied = false;
      break;
    }
    if (n == 0) break;
    if (write_file(out, block, n, err) != n) {
      copied = false;
      break;
    }
  }
  struct timespec times[2] = {st.st_atim, st.st_mtim};
  copied = copied && fchmod(out, st.st_mode & 07777) == 0 && futimens(out, times) == 0;
  if (copied && fsync(out) < 0) copied = fail_errno(err);
  if (::close(out) < 0 && copied) copied = fail_errno(err);
  ::close(in);
  if (!copied) ::unlink(dst.c_str());
  return copied;
}

}  // namespace

bool rename_file(std::string_view from, std::string_view to, uint32_t* err) {
  std::string src, dst;
  if (!resolve(from, src, err) || !resolve(to, dst, err)) return false;
  // A target that exists, in any case, is the resolved name: the rename
  // refuses it (80), as the copy and the link below do.
  if (renameat2(AT_FDCWD, src.c_str(), AT_FDCWD, dst.c_str(), RENAME_NOREPLACE) < 0) {
    if (errno == EXDEV) {
      // Another file system: a copy, then the source goes.
      if (!copy_to_new(src, dst, err)) return false;
      if (::unlink(src.c_str()) < 0) return fail_errno(err, src);
      ok(err);
      return true;
    }
    if (errno != EINVAL && errno != ENOSYS) return fail_errno(err, src);
    // File systems without the no-replace rename: a hard link cannot replace either.
    if (::link(src.c_str(), dst.c_str()) < 0) return fail_errno(err, src);
    ::unlink(src.c_str());
  }
  ok(err);
  return true;
}

bool replace_file(std::string_view from, std::string_view to, uint32_t* err) {
  std::string src, dst;
  if (!resolve(from, src, err) || !resolve(to, dst, err)) return false;
  if (::chmod(src.c_str(), new_file_mode()) < 0) return fail_errno(err, src);
  if (::rename(src.c_str(), dst.c_str()) < 0) return fail_errno(err, src);
  ok(err);
  return true;
}

int make_placed_temp_file(std::string_view dir, std::string_view prefix, std::string& name, uint32_t* err) {
  std::string folder;
  if (!resolve(dir, folder, err)) return -1;
  if (folder.back() != '/') folder += '/';
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = folder;
    candidate += prefix;
    if (!append_unique_characters(candidate)) {
      fail_errno(err, candidate);
      return -1;
    }
    int fd;
    do fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      fail_errno(err, candidate);
      return -1;
    }
    // The umask made the mode of the file, unless the directory has a
    // default access list: that takes the umask's place, and the mode is set.
    bool listed = getxattr(folder.c_str(), "system.posix_acl_default", nullptr, 0) >= 0 ||
                  (errno != ENODATA && errno != ENOTSUP);
    if (listed && fchmod(fd, new_file_mode()) != 0) {
      fail_errno(err, candidate);
      ::close(fd);
      ::unlink(candidate.c_str());
      return -1;
    }
    name = std::move(candidate);
    ok(err);
    return fd;
  }
  fail(err, kFileExists);
  return -1;
}

bool place_temp_file(const std::string& temp, std::string_view to, std::string& placed, uint32_t* err) {
  if (!resolve(to, placed, err)) return false;
  if (::rename(temp.c_str(), placed.c_str()) < 0) return fail_errno(err, temp);
  ok(err);
  return true;
}

bool replace_remade_file(std::string_view from, std::string_view to, uint32_t* err) {
  std::string src, dst;
  if (!resolve(from, src, err) || !resolve(to, dst, err)) return false;
  if (::chmod(src.c_str(), new_file_mode()) < 0) return fail_errno(err, src);
  struct stat old;
  bool file_there = look_at_link(dst.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  if (file_there && renameat2(AT_FDCWD, src.c_str(), AT_FDCWD, dst.c_str(), RENAME_EXCHANGE) == 0) {
    // The old file now has the new one's name; it goes, whoever holds it open.
    ::unlink(src.c_str());
    ok(err);
    return true;
  }
  if (::rename(src.c_str(), dst.c_str()) < 0) return fail_errno(err, src);
  ok(err);
  return true;
}

bool path_exists(std::string_view name) {
  std::string path;
  struct stat st;
  return !name.empty() && resolve_name(name, path) && look(path.c_str(), &st) == 0;
}

bool is_directory(std::string_view name) {
  std::string path;
  struct stat st;
  return !name.empty() && resolve_name(name, path) && look(path.c_str(), &st) == 0 &&
         S_ISDIR(st.st_mode);
}

bool is_own_directory(std::string_view name, bool* marked) {
  std::string path;
  struct stat st;
  bool own = !name.empty() && resolve_name(name, path) && look_at_link(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
             st.st_uid == geteuid();
  if (marked) *marked = own && st.st_mtim.tv_sec == 0 && st.st_mtim.tv_nsec == 0;
  return own;
}

bool mark_directory_empty(std::string_view name) {
  std::string path;
  if (name.empty() || !resolve_name(name, path)) return false;
  // The first moment of 1970, the time of no change of a file system in use.
  struct timespec times[2] = {{0, UTIME_OMIT}, {0, 0}};
  return utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

int64_t modification_time(std::string_view name) {
  std::string path;
  struct stat st;
  if (name.empty() || !resolve_name(name, path) || look(path.c_str(), &st) < 0) return 0;
  return st.st_mtime;
}

bool set_modification_time(std::string_view name, int64_t seconds) {
  std::string path;
  if (name.empty() || !resolve_name(name, path)) return false;
  struct timespec times[2];
  times[0].tv_sec = times[1].tv_sec = time_t(seconds);
  times[0].tv_nsec = times[1].tv_nsec = 0;
  return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

int64_t modification_time_ns(std::string_view name) {
  std::string path;
  struct stat st;
  if (name.empty() || !resolve_name(name, path) || look(path.c_str(), &st) < 0) return 0;
  return mtime_ns_of(st);
}

int64_t descriptor_modification_time_ns(int fd) {
  struct stat st;
  if (look_fd(fd, &st) < 0) return 0;
  return mtime_ns_of(st);
}

bool set_modification_time_ns(std::string_view name, int64_t nanoseconds) {
  std::string path;
  return !name.empty() && resolve_name(name, path) && set_exact_modification_time_ns(path, nanoseconds);
}

bool set_exact_modification_time_ns(const std::string& path, int64_t nanoseconds) {
  struct timespec times[2];
  int64_t seconds = nanoseconds / kNanosPerSecond, rest = nanoseconds % kNanosPerSecond;
  if (rest < 0) rest += kNanosPerSecond, --seconds;
  times[0].tv_sec = times[1].tv_sec = time_t(seconds);
  times[0].tv_nsec = times[1].tv_nsec = long(rest);
  return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

bool make_directory(std::string_view name, uint32_t* err) {
  std::string path;
  if (!resolve(name, path, err)) return false;
  if (::mkdir(path.c_str(), 0777) < 0) return fail_errno(err, path);
  ok(err);
  return true;
}

bool remove_directory(std::string_view name, uint32_t* err) {
  std::string path;
  if (!resolve(name, path, err)) return false;
  if (::rmdir(path.c_str()) < 0) return fail_errno(err, path);
  ok(err);
  return true;
}

bool change_directory(std::string_view name, uint32_t* err) {
  if (!on_existing(name, err, [](const std::string& path) { return ::chdir(path.c_str()) == 0; })) return false;
  ok(err);
  return true;
}

std::string current_directory() {
  char* cwd = getcwd(nullptr, 0);
  if (!cwd) return std::string();
  std::string out(cwd);
  std::free(cwd);
  return out;
}

int64_t disk_free(std::string_view name) {
  std::string path;
  if (!resolve_name(name.empty() ? std::string_view(".") : name, path)) return -1;
  struct statvfs vfs;
  if (statvfs(path.c_str(), &vfs) < 0) return -1;
  return int64_t(vfs.f_bavail) * int64_t(vfs.f_frsize);
}

int make_temp_file(std::string_view dir, std::string_view prefix, std::string& name, uint32_t* err) {
  std::string base;
  if (dir.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    base = (tmp && *tmp) ? tmp : "/tmp";
  } else if (!resolve(dir, base, err)) {
    return -1;
  }
  if (base.back() != '/') base += '/';
  std::string pattern = base + std::string(prefix) + "XXXXXX";
  int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) {
    fail_errno(err, pattern);
    return -1;
  }
  name = pattern;
  ok(err);
  return fd;
}

bool make_temp_directory(std::string_view dir, std::string_view prefix, std::string& name, uint32_t* err) {
  std::string base;
  if (!resolve(dir, base, err)) return false;
  if (base.back() != '/') base += '/';
  std::string pattern = base + std::string(prefix) + "XXXXXX";
  if (!mkdtemp(pattern.data())) return fail_errno(err, pattern);
  name = pattern;
  ok(err);
  return true;
}

bool take_directory(std::string_view from, std::string_view dir, std::string_view prefix, std::string& name,
                    uint32_t* err) {
  std::string src, base;
  if (!resolve(from, src, err) || !resolve(dir, base, err)) return false;
  if (base.back() != '/') base += '/';
  base += prefix;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = base;
    if (!append_unique_characters(candidate)) return fail_errno(err, src);
    if (renameat2(AT_FDCWD, src.c_str(), AT_FDCWD, candidate.c_str(), RENAME_NOREPLACE) == 0) {
      name = candidate;
      ok(err);
      return true;
    }
    if (errno != EEXIST) return fail_errno(err, src);
  }
  return fail(err, kFileExists);
}

namespace {

bool remove_native_tree(const std::string& path, uint32_t* err);

// Removes what the directory `path` (a name as the system has it) holds; a
// symbolic link in its place is no directory.
bool remove_native_entries(const std::string& path, uint32_t* err) {
  int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return fail_errno(err, path);
  DIR* d = fdopendir(fd);
  if (!d) {
    ::close(fd);
    return fail_errno(err, path);
  }
  bool all = true;
  while (struct dirent* e = readdir(d)) {
    std::string_view n(e->d_name);
    if (n == "." || n == "..") continue;
    all = remove_native_tree(path + "/" + std::string(n), err) && all;
  }
  closedir(d);
  return all;
}

// Removes `path` (a name as the system has it) and, for a directory, what it holds.
bool remove_native_tree(const std::string& path, uint32_t* err) {
  struct stat st;
  if (look_at_link(path.c_str(), &st) < 0) return fail_errno(err, path);
  if (!S_ISDIR(st.st_mode)) {
    if (::unlink(path.c_str()) < 0) return fail_errno(err, path);
    return true;
  }
  bool all = remove_native_entries(path, err);
  if (::rmdir(path.c_str()) < 0) return fail_errno(err, path);
  return all;
}

}  // namespace

bool clear_directory(std::string_view name, uint32_t* err) {
  std::string path;
  if (!resolve(name, path, err)) return false;
  if (!remove_native_entries(path, err)) return false;
  ok(err);
  return true;
}

bool remove_tree(std::string_view name, uint32_t* err) {
  std::string path;
  if (!resolve(name, path, err)) return false;
  if (!remove_native_tree(path, err)) return false;
  ok(err);
  return true;
}

int open_locked(std::string_view name, int64_t timeout_ms, uint32_t* err) {
  std::string path;
  if (!resolve(name, path, err)) return -1;
  int fd;
  do fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    fail_errno(err, path);
    return -1;
  }
  // flock has no bounded wait: try again after short, growing pauses.
  int64_t deadline = timeout_ms < 0 ? -1 : monotonic_ms() + timeout_ms;
  int64_t pause = 2;
  for (;;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) break;
    int e = errno;
    if (e == EINTR) continue;
    if (e != EWOULDBLOCK || (deadline >= 0 && monotonic_ms() >= deadline)) {
      ::close(fd);
      fail(err, e == EWOULDBLOCK ? kLockViolation : error_from_errno(e));
      return -1;
    }
    int64_t wait = pause;
    if (deadline >= 0 && deadline - monotonic_ms() < wait) wait = deadline - monotonic_ms();
    if (wait > 0) sleep_ms(wait);
    if (pause < 50) pause *= 2;
  }
  ok(err);
  return fd;
}

bool same_file(std::string_view a, std::string_view b) {
  std::string pa, pb;
  struct stat sa, sb;
  return resolve_name(a, pa) && resolve_name(b, pb) && look(pa.c_str(), &sa) == 0 &&
         look(pb.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

namespace {

void fill_entry(const struct stat& st, DirEntry& entry) {
  entry.size = st.st_size;
  entry.mtime = st.st_mtime;
  entry.directory = S_ISDIR(st.st_mode);
  entry.regular = S_ISREG(st.st_mode);
  entry.read_only = !(st.st_mode & S_IWUSR);
  entry.permissions = uint32_t(st.st_mode & 07777);
}

}  // namespace

bool file_status(std::string_view name, DirEntry& out, uint32_t* err) {
  out = DirEntry();
  std::string path;
  if (!resolve(name, path, err)) return false;
  struct stat st;
  if (look(path.c_str(), &st) < 0) return fail_errno(err, path);
  fill_entry(st, out);
  size_t slash = path.find_last_of('/');
  out.name = slash == std::string::npos ? path : path.substr(slash + 1);
  out.hidden = !out.name.empty() && out.name.front() == '.';
  ok(err);
  return true;
}

bool set_permissions(std::string_view name, uint32_t permissions, uint32_t* err) {
  std::string path;
  if (!resolve(name, path, err)) return false;
  if (::chmod(path.c_str(), mode_t(permissions & 07777)) < 0) return fail_errno(err, path);
  ok(err);
  return true;
}

bool descriptor_id(int fd, FileId* out) {
  struct stat st;
  if (look_fd(fd, &st) != 0) return false;
  *out = {uint64_t(st.st_dev), uint64_t(st.st_ino)};
  return true;
}

bool name_id(std::string_view name, FileId* out) {
  std::string path;
  struct stat st;
  if (name.empty() || !resolve_name(name, path) || look(path.c_str(), &st) != 0) return false;
  *out = {uint64_t(st.st_dev), uint64_t(st.st_ino)};
  return true;
}

bool path_status(std::string_view name, PathStatus* out, std::string* onDisk) {
  *out = PathStatus();
  if (name.empty() || std::memchr(name.data(), 0, name.size()) != nullptr) return false;
  // A name that exists as written is what resolve_name would give; only
  // another one needs its components looked up.
  std::string path = name_as_written(name);
  struct stat st;
  bool found = look(path.c_str(), &st) == 0;
  out->as_written = found;
  if (!found) {
    if (!resolve_name(name, path)) return false;
    found = look(path.c_str(), &st) == 0;
  }
  if (found) {
    out->exists = true;
    out->size = st.st_size;
    out->directory = S_ISDIR(st.st_mode);
    out->mtime_ns = mtime_ns_of(st);
    out->id = {uint64_t(st.st_dev), uint64_t(st.st_ino)};
  }
  if (onDisk != nullptr) *onDisk = std::move(path);
  return true;
}

std::vector<DirEntry> list_directory(std::string_view pattern) {
  std::vector<DirEntry> out;
  std::string native = native_name(pattern);
  size_t slash = native.find_last_of('/');
  std::string dir = slash == std::string::npos ? std::string(".") : native.substr(0, slash + 1);
  std::string mask = slash == std::string::npos ? native : native.substr(slash + 1);
  std::string real;
  if (!resolve_name(dir, real)) return out;
  DIR* d = opendir(real.c_str());
  if (!d) return out;
  if (real.back() != '/') real += '/';
  while (struct dirent* e = readdir(d)) {
    std::string_view n(e->d_name);
    if (n == "." || n == ".." || !wildcard_match(mask, n)) continue;
    DirEntry entry;
    entry.name.assign(n);
    struct stat st;
    if (look((real + entry.name).c_str(), &st) == 0) fill_entry(st, entry);
    entry.hidden = n.front() == '.';
    out.push_back(std::move(entry));
  }
  closedir(d);
  std::sort(out.begin(), out.end(), [](const DirEntry& x, const DirEntry& y) { return x.name < y.name; });
  return out;
}

}  // namespace os
