// Attribute letters from a file's status, and permission changes through chmod.
#include "base/file_attributes.h"

namespace {

// Turns a file's status into attribute letters and edits its permission bits from a short change
// text. file_attributes reads the status once, gives its bits to attribute_change and stores the
// result, then has attribute_letters describe that same status. A failed read or store leaves the
// letters empty.
struct ClassBits {
  char letter;
  uint32_t read, write, execute;
};

constexpr ClassBits kClasses[] = {
    {'U', 0400, 0200, 0100},
    {'G', 0040, 0020, 0010},
    {'O', 0004, 0002, 0001},
};

// The bits of one permission letter for one class letter (0: every class).
uint32_t permission_bits(char permission, char cls) {
  uint32_t bits = 0;
  for (const ClassBits& c : kClasses) {
    if (cls != 0 && c.letter != cls) continue;
    bits |= permission == 'R' ? c.read : permission == 'W' ? c.write : c.execute;
  }
  return bits;
}

bool is_class(char c) { return c == 'U' || c == 'G' || c == 'O'; }

}  // namespace

std::string attribute_letters(const os::DirEntry& entry) {
  std::string letters;
  if (entry.read_only) letters += 'R';
  if (entry.hidden) letters += 'H';
  if (entry.directory) letters += 'D';
  if (entry.regular) letters += 'A';
  return letters;
}

// The operator stays in force until the next one. For 0644 and "-W+XU", W without a class removes
// 0222 and leaves 0444, then XU adds 0100 and gives 0544.
uint32_t attribute_change(uint32_t permissions, std::string_view change) {
  char op = 0;
  for (size_t i = 0; i < change.size(); ++i) {
    char c = change[i];
    if (c == '+' || c == '-' || c == '=') {
      op = c;
      // The bits are cleared as soon as "=" is met, so "=" with no letters after it gives 0.
      if (op == '=') permissions = 0;
      continue;
    }
    if (op == 0 || (c != 'R' && c != 'W' && c != 'X')) continue;
    char cls = i + 1 < change.size() && is_class(change[i + 1]) ? change[++i] : 0;
    uint32_t bits = permission_bits(c, cls);
    permissions = op == '-' ? permissions & ~bits : permissions | bits;
  }
  return permissions;
}

bool file_attributes(std::string_view name, std::string_view change, std::string& letters) {
  letters.clear();
  os::DirEntry entry;
  if (!os::file_status(name, entry, nullptr)) return false;
  if (!change.empty() && !os::set_permissions(name, attribute_change(entry.permissions, change), nullptr))
    return false;
  // The entry was read before the change, so the letters show the file as it was then.
  letters = attribute_letters(entry);
  return true;
}
