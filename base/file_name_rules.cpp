// The language's file-name rules over plain texts.
#include "base/file_name_rules.h"

#include <cstring>

namespace {

// Works out where the last component of a name starts and builds the other rules on that position.
// fname_defext looks for an extension only from there on, and fpath_samedir keeps what stands
// before it. The functions work on text alone and never ask whether a file exists.
bool is_separator(char c) { return c == '/' || c == '\\'; }

char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }

}  // namespace

bool name_has_drive(std::string_view text) {
  return text.size() >= 2 && text[1] == ':' &&
         ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z'));
}

bool name_has_directory(std::string_view name) {
  return name_has_drive(name) || name.find_first_of("/\\") != std::string_view::npos;
}

size_t name_last_component(std::string_view name) {
  size_t sep = name.find_last_of("/\\");
  if (sep != std::string_view::npos) return sep + 1;
  return name_has_drive(name) ? 2 : 0;
}

std::string name_join(std::string_view dir, std::string_view name) {
  std::string out(dir);
  // A drive alone gets no "/", because that would turn the drive's current directory into its
  // root: "C:" and "x" give "C:x", while "C:/a" and "x" give "C:/a/x".
  if (!dir.empty() && !is_separator(dir.back()) && !(dir.size() == 2 && name_has_drive(dir))) out += '/';
  out.append(name);
  return out;
}

bool name_fits(std::string_view name, size_t max) {
  return name.size() <= max && std::memchr(name.data(), 0, name.size()) == nullptr;
}

bool fname_defext(std::string_view name, std::string_view ext, std::string& out, std::string* base) {
  out.clear();
  if (base) base->clear();
  // The limit applies to the name as given; the output may be longer, as 67 characters plus ".DBF"
  // make 71.
  if (!name_fits(name, kDefaultExtNameMax)) return false;
  out.assign(name);
  size_t last = name_last_component(out);
  // Searching from the last component keeps a dot in a directory from counting: "a.b/c" with "dbf"
  // becomes "A.B/C.DBF".
  if (out.find('.', last) == std::string::npos) {
    out += '.';
    out.append(ext);
  }
  for (char& c : out) c = ascii_upper(c);
  if (base) {
    size_t dot = out.find('.', last);
    base->assign(out, last, dot == std::string::npos ? std::string::npos : dot - last);
  }
  return true;
}

std::string fpath_samedir(std::string_view first, std::string_view second) {
  if (name_has_directory(second)) return std::string(second);
  std::string out(first.substr(0, name_last_component(first)));
  out.append(second);
  return out;
}
