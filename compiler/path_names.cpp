// Extension tests and replacement on file names.
#include "compiler/path_names.h"

namespace compiler {
namespace {

bool is_separator(char c) { return c == '/' || c == '\\' || c == ':'; }

// Where the last component starts.
size_t component_start(std::string_view path) {
  size_t i = path.size();
  while (i > 0 && !is_separator(path[i - 1])) --i;
  return i;
}

}  // namespace

bool path_hasext(std::string_view path) {
  return path.find('.', component_start(path)) != std::string_view::npos;
}

std::string path_setext(std::string_view path, std::string_view ext) {
  // A dot in a directory name is no extension, nor is a leading dot of the
  // file name itself.
  size_t first = component_start(path) + 1;
  size_t dot = path.rfind('.');
  std::string out;
  if (dot != std::string_view::npos && dot >= first) {
    out.assign(path.substr(0, dot + 1));
  } else {
    out.assign(path);
    out += '.';
  }
  out += ext;
  return out;
}

}  // namespace compiler
