// The SET DEFAULT and SET PATH search of the language's file opens and placements.
#include "base/language_file_search.h"

#include "base/os_error.h"

namespace {

// Turns a bare name into a path by joining it to the default directory and then to the path
// entries, either opening each candidate or only testing that it exists. Both routes fetch the
// directory texts through the installed functions on every call and share one walk that stops at
// the first success. A name with its own directory skips the walk.
FileSearchSettings settings;

std::string_view text_of(const char* (*get)()) {
  const char* text = get ? get() : nullptr;
  return text ? std::string_view(text) : std::string_view();
}

// Calls `visit` with the name joined to each SET PATH entry in order until
// it answers true; empty entries are skipped (they would name the root).
template <typename Visit>
bool each_path_entry(std::string_view name, Visit visit) {
  std::string_view path = text_of(settings.path);
  while (!path.empty()) {
    size_t end = path.find(';');
    std::string_view entry = path.substr(0, end);
    // The last entry has no semicolon after it, so the rest becomes empty and the loop ends.
    path = end == std::string_view::npos ? std::string_view() : path.substr(end + 1);
    if (!entry.empty() && visit(name_join(entry, name))) return true;
  }
  return false;
}

}  // namespace

void fh_set_search(const FileSearchSettings& s) { settings = s; }

int open_searched(std::string_view name, const os::OpenMode& mode, uint32_t* err) {
  uint32_t local = 0;
  if (!err) err = &local;
  const bool placed = name_has_directory(name);
  int fd = os::open_file(placed ? std::string(name) : name_join(text_of(settings.defaultDir), name), mode, err);
  // Only a missing file starts the walk; any other failure under the default directory is final.
  if (fd >= 0 || placed || *err != os::kFileNotFound) return fd;
  // Within the walk every failure moves on to the next entry.
  each_path_entry(name, [&](const std::string& candidate) {
    fd = os::open_file(candidate, mode, err);
    return fd >= 0;
  });
  return fd;
}

Placement fpath_resolve(std::string_view name, bool search, std::string& out) {
  out.clear();
  size_t end = name.find_last_not_of(' ');
  // "AB  " has its last non-blank at 1 and keeps 2 characters; all blanks give an empty name.
  name = name.substr(0, end == std::string_view::npos ? 0 : end + 1);
  if (!name_fits(name, kPlacedNameMax)) return Placement::kRefused;
  if (name_has_directory(name)) {
    out.assign(name);
    return os::path_exists(out) ? Placement::kFound : Placement::kMissing;
  }
  out = name_join(text_of(settings.defaultDir), name);
  if (os::path_exists(out)) return Placement::kFound;
  if (search && each_path_entry(name, [&](const std::string& candidate) {
        if (!os::path_exists(candidate)) return false;
        // Written only on a hit, so a miss leaves the default candidate.
        out = candidate;
        return true;
      }))
    return Placement::kFound;
  return Placement::kMissing;
}

std::string fpath_search(std::string_view name) {
  std::string out;
  fpath_resolve(name, true, out);
  return out;
}

std::string fpath_default(std::string_view name) {
  std::string out;
  fpath_resolve(name, false, out);
  return out;
}
