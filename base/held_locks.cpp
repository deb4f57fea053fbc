// The table of byte ranges this process holds locked.
#include "base/held_locks.h"

#include <vector>

#include "base/lasting.h"

namespace os {

namespace {

struct Held {
  int fd;
  FileId id;
  int64_t start;
  int64_t end;  // one past the last byte
  bool shared;
};

// Few ranges are held at a time (a record, the file, a short engine lock),
// so a list searched from end to end is enough.
std::vector<Held>& held() {
  static Lasting<std::vector<Held>> table;
  return *table;
}

bool overlaps(const Held& h, int64_t start, int64_t end) { return h.start < end && start < h.end; }

// What fd holds of [start, end) goes; a range that reaches past it on
// either side keeps those parts.
void cut(int fd, int64_t start, int64_t end) {
  std::vector<Held>& table = held();
  std::vector<Held> kept;
  kept.reserve(table.size() + 1);
  for (const Held& h : table) {
    if (h.fd != fd || !overlaps(h, start, end)) {
      kept.push_back(h);
      continue;
    }
    if (h.start < start) kept.push_back({h.fd, h.id, h.start, start, h.shared});
    if (end < h.end) kept.push_back({h.fd, h.id, end, h.end, h.shared});
  }
  table.swap(kept);
}

}  // namespace

void held_ranges_add(int fd, const FileId& id, int64_t offset, int64_t length, bool shared) {
  if (length <= 0) return;
  cut(fd, offset, offset + length);
  held().push_back({fd, id, offset, offset + length, shared});
}

void held_ranges_remove(int fd, int64_t offset, int64_t length) {
  if (length > 0) cut(fd, offset, offset + length);
}

void held_ranges_forget(int fd) {
  std::vector<Held>& table = held();
  std::erase_if(table, [fd](const Held& h) { return h.fd == fd; });
}

bool held_ranges_conflict(int fd, const FileId& id, int64_t offset, int64_t length, bool shared) {
  if (length <= 0) return false;
  for (const Held& h : held())
    if (h.fd != fd && h.id == id && overlaps(h, offset, offset + length) && !(shared && h.shared)) return true;
  return false;
}

bool held_ranges_file(int fd, FileId* id) {
  for (const Held& h : held())
    if (h.fd == fd) {
      *id = h.id;
      return true;
    }
  return false;
}

}  // namespace os
