// Program file names mapped onto Linux: separators, drives, case-insensitive lookup.
#include "base/os_path.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

#include "base/lasting.h"
#include "base/os_look.h"

namespace os {

namespace {

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }

bool equal_nocase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  return true;
}

bool exists(const std::string& name) {
  struct stat st;
  return look_at_link(name.c_str(), &st) == 0;
}

// An open directory, closed with its owner.
struct DirHandle {
  int fd = -1;
  DirHandle() = default;
  DirHandle(const DirHandle&) = delete;
  DirHandle& operator=(const DirHandle&) = delete;
  ~DirHandle() {
    if (fd >= 0) ::close(fd);
  }
};

int open_directory(const std::string& dir) {
  int fd;
  do fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  return fd;
}

// The smallest name in the open directory `fd` equal to `component` without
// regard to case. The entries are read straight into a small buffer: the
// directories looked in are mostly small, and a reader's buffer of its own
// would be a fresh block for each look.
bool find_nocase(int fd, std::string_view component, std::string& found) {
  alignas(8) char buffer[2048];
  bool any = false;
  for (;;) {
    long got = syscall(SYS_getdents64, fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    for (long at = 0; at < got;) {
      const auto* e = reinterpret_cast<const struct dirent64*>(buffer + at);
      at += e->d_reclen;
      std::string_view name(e->d_name);
      if (!equal_nocase(name, component)) continue;
      if (!any || name < found) found.assign(name);
      any = true;
    }
  }
  return any;
}

bool find_nocase(const std::string& dir, std::string_view component, std::string& found) {
  DirHandle d;
  d.fd = open_directory(dir);
  return d.fd >= 0 && find_nocase(d.fd, component, found);
}

// The end of the directory part of `native` (before its last component, a
// trailing "/" aside) when that directory exists as written, else 0. A
// directory that opens exists; it stays open in `opened` for the look at
// its names, and only one that does not open is looked at on its own.
size_t parent_as_written(const std::string& native, DirHandle& opened) {
  size_t stop = native.size();
  if (stop > 1 && native[stop - 1] == '/') --stop;
  size_t slash = stop == 0 ? std::string::npos : native.rfind('/', stop - 1);
  if (slash == std::string::npos || slash == 0) return 0;
  std::string dir = native.substr(0, slash);
  opened.fd = open_directory(dir);
  return opened.fd >= 0 || exists(dir) ? slash : 0;
}

// The directory below which names are exact: as given, and as it exists.
struct ExactDir {
  std::string asGiven;
  std::string onDisk;
};
Lasting<ExactDir> exactDir;

// The exact name of `native` when it lies below that directory.
bool exact_name(const std::string& native, std::string& out) {
  const std::string& below = exactDir->asGiven;
  if (below.empty() || native.size() <= below.size() || native.compare(0, below.size(), below) != 0 ||
      native[below.size()] != '/')
    return false;
  const std::string& onDisk = exactDir->onDisk;
  out.reserve(onDisk.size() + native.size() - below.size());
  out.assign(onDisk);
  out.append(native, below.size());
  return true;
}

}  // namespace

void set_exact_names_below(std::string_view dir) {
  exactDir->asGiven.clear();
  exactDir->onDisk.clear();
  std::string native = native_name(dir);
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  std::string onDisk;
  if (native.empty() || !resolve_name(native, onDisk)) return;
  while (onDisk.size() > 1 && onDisk.back() == '/') onDisk.pop_back();
  exactDir->asGiven = std::move(native);
  exactDir->onDisk = std::move(onDisk);
}

std::string native_name(std::string_view name) {
  if (name.size() >= 2 && name[1] == ':' &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
    name.remove_prefix(2);
  std::string out(name);
  char* end = out.data() + out.size();
  for (char* p = out.data(); (p = static_cast<char*>(std::memchr(p, '\\', size_t(end - p)))) != nullptr; ++p) *p = '/';
  return out;
}

std::string name_as_written(std::string_view name) {
  std::string native = native_name(name);
  std::string exact;
  if (exact_name(native, exact)) return exact;
  return native;
}

bool resolve_name(std::string_view name, std::string& out) {
  out.clear();
  if (std::memchr(name.data(), 0, name.size())) return false;
  std::string native = native_name(name);
  if (exact_name(native, out)) return true;
  if (native.empty() || exists(native)) {
    out = std::move(native);
    return true;
  }
  // Walk the components: keep each that exists as written, else take its
  // case-insensitive match; once one is missing, the rest are kept as given.
  // When the directory that holds the last component exists as written, so
  // does every component before it, and only the last is looked for: a new
  // file costs one look at its directory, not one at every component.
  DirHandle parent;
  size_t known = parent_as_written(native, parent);
  size_t pos = 0;
  bool missing = false;
  if (known > 0 && native.find("//", 0, 2) >= known) {
    // The directory as written is what the walk would build of it.
    out.assign(native, 0, known);
    pos = known + 1;
  } else if (native[0] == '/') {
    // Not `out = "/"`: GCC 12 at -O3 warns falsely of an overlapping copy.
    out.assign(1, '/');
    pos = 1;
  }
  while (pos <= native.size()) {
    size_t end = native.find('/', pos);
    if (end == std::string::npos) end = native.size();
    std::string_view component(native.data() + pos, end - pos);
    if (!component.empty()) {
      size_t dir_end = out.size();
      if (!out.empty() && out.back() != '/') out += '/';
      size_t base = out.size();
      out.append(component);
      // The whole name (out == native) was looked for above: not there as written.
      if (!missing && end > known && component != "." && component != ".." && (out == native || !exists(out))) {
        std::string real;
        bool found = parent.fd >= 0 && dir_end == known && out.compare(0, dir_end, native, 0, known) == 0
                         ? find_nocase(parent.fd, component, real)
                         : find_nocase(out.substr(0, dir_end), component, real);
        if (found)
          out.replace(base, std::string::npos, real);
        else
          missing = true;
      }
    }
    if (end < native.size() && end + 1 == native.size()) out += '/';  // keep a trailing "/"
    pos = end + 1;
  }
  return true;
}

bool wildcard_match(std::string_view pattern, std::string_view name) {
  if (pattern == "*.*") return true;
  size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || ascii_lower(pattern[p]) == ascii_lower(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace os
