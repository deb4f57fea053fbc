// Looks at a file. Every look is one fstatat, so that a process binds one
// library call for looks by name, by descriptor and at a link itself.
#pragma once
#include <fcntl.h>
#include <sys/stat.h>

namespace os {

inline int look(const char* path, struct stat* st) { return fstatat(AT_FDCWD, path, st, 0); }
inline int look_at_link(const char* path, struct stat* st) {
  return fstatat(AT_FDCWD, path, st, AT_SYMLINK_NOFOLLOW);
}
inline int look_fd(int fd, struct stat* st) { return fstatat(fd, "", st, AT_EMPTY_PATH); }

}  // namespace os
