// Files that lie beside the running program.
#include "base/program_files.h"

namespace {

// Under four characters, size() - 4 would wrap round, so the length is tested first.
bool ends_in_exe(std::string_view path) {
  if (path.size() < 4) return false;
  std::string_view tail = path.substr(path.size() - 4);
  if (tail[0] != '.') return false;
  const char* exe = "exe";
  for (int i = 0; i < 3; ++i) {
    char c = tail[size_t(i) + 1];
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
    if (c != exe[i]) return false;
  }
  return true;
}

}  // namespace

std::string beside_program(std::string_view program, std::string_view extension) {
  // Only the local view is shortened. With ".cfg", "app.EXE" gives "app.cfg" and "app.bin" gives
  // "app.bin.cfg".
  if (ends_in_exe(program)) program.remove_suffix(4);
  std::string path;
  path.reserve(program.size() + extension.size());
  path.append(program).append(extension);
  return path;
}
