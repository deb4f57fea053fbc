// The SET DEFAULT and SET PATH search of the language's file opens.
#include "base/language_file_search.h"

#include <string>

#include "base/os_error.h"

namespace {

FileSearchSettings settings;

std::string_view text_of(const char* (*get)()) {
  const char* text = get ? get() : nullptr;
  return text ? std::string_view(text) : std::string_view();
}

bool is_separator(char c) { return c == '/' || c == '\\'; }

// The directory and the name with "/" between, unless the directory ends in
// a separator (or, for SET DEFAULT, is a drive alone: "C:" names the drive's
// current directory).
std::string join(std::string_view dir, std::string_view name, bool driveAlone) {
  std::string out(dir);
  if (!is_separator(dir.back()) && !(driveAlone && dir.size() == 2 && name_has_drive(dir))) out += '/';
  out.append(name);
  return out;
}

}  // namespace

void fh_set_search(const FileSearchSettings& s) { settings = s; }

bool name_has_drive(std::string_view text) {
  return text.size() >= 2 && text[1] == ':' &&
         ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z'));
}

bool name_has_directory(std::string_view name) {
  return name_has_drive(name) || name.find_first_of("/\\") != std::string_view::npos;
}

int open_searched(std::string_view name, const os::OpenMode& mode, uint32_t* err) {
  uint32_t local = 0;
  if (!err) err = &local;
  const bool placed = name_has_directory(name);
  std::string_view defaultDir = text_of(settings.defaultDir);
  int fd = (placed || defaultDir.empty()) ? os::open_file(name, mode, err)
                                          : os::open_file(join(defaultDir, name, true), mode, err);
  if (fd >= 0 || placed || *err != os::kFileNotFound) return fd;
  std::string_view path = text_of(settings.path);
  while (!path.empty()) {
    size_t end = path.find(';');
    std::string_view entry = path.substr(0, end);
    path = end == std::string_view::npos ? std::string_view() : path.substr(end + 1);
    // An empty entry would name the root directory.
    if (entry.empty()) continue;
    fd = os::open_file(join(entry, name, false), mode, err);
    if (fd >= 0) return fd;
  }
  return -1;
}
