// TYPE and DIR: the arguments and the directory listing handed to the library module's routines.
#include "builtins/library_listings.h"

#include <cstring>
#include <string>
#include <vector>

#include "base/file_name_rules.h"
#include "base/os_file.h"
#include "base/os_time.h"
#include "compiler/core/le_bytes.h"
#include "vm/argument_load.h"
#include "vm/colours.h"
#include "vm/console_layer.h"
#include "vm/date_time_text.h"
#include "vm/library_calls.h"
#include "vm/value.h"

namespace {

// The longest mask DIR takes; a longer one lists nothing.
constexpr uint32_t kMaskMax = 250;
constexpr const char* kTableMask = "*.dbf";
constexpr const char* kTableHeading = "Database Files    # Records    Last Update     Size";

// Room for the words a routine may read beyond the ones it was given.
constexpr int kCallWords = 10;

}  // namespace

DirFileItems::DirFileItems(bool tables, const os::DirEntry& entry) {
  // The items go in the order KVN_DIRFILE takes its arguments, so item(0) to item(3) are the
  // logical, name, size and date that cmd_dir passes on.
  at_[0] = put(kTagLogical, tables ? "\1" : "\0", 1);
  // The count takes in the terminating NUL: a name of 8 characters adds 9 payload bytes after its
  // tag.
  at_[1] = put(kTagText, entry.name.c_str(), entry.name.size() + 1);
  double size = double(entry.size);
  uint64_t bits;
  std::memcpy(&bits, &size, sizeof bits);
  char payload[8];
  // The double's bits are written low half first, so the payload is little-endian on any host. A
  // size of 1024 has the bits 0x4090000000000000: four zero bytes, then 00 00 90 40.
  le_put32(reinterpret_cast<uint8_t*>(payload), uint32_t(bits));
  le_put32(reinterpret_cast<uint8_t*>(payload) + 4, uint32_t(bits >> 32));
  at_[2] = put(kTagDouble, payload, 8);
  os::LocalTime t = os::local_time_of(entry.mtime);
  DateText date = date_ymd2str(t.year, t.month, t.day);
  at_[3] = put(kTagDate, date.ymd, sizeof date.ymd);
}

// Gives back an offset, not a pointer, because a later append may move the buffer; item() adds the
// offset to the current base.
size_t DirFileItems::put(uint8_t tag, const char* payload, size_t n) {
  size_t at = bytes_.size();
  bytes_.push_back(tag);
  bytes_.insert(bytes_.end(), payload, payload + n);
  return at;
}

VmWord cmd_type(const VmWord* words) {
  VmWord call[kCallWords] = {4, words[0], words[1], words[2], words[3],
                             kAbsent, kAbsent, kAbsent, kAbsent, kAbsent};
  lib_typef(call);
  return 0;
}

VmWord cmd_dir(const VmWord* words) {
  String given = arg_text(words[0]);
  std::string mask(given.Text(), size_t(given.Length()));
  if (!name_fits(mask, kMaskMax)) return 0;
  bool tables = mask.empty();
  if (tables) mask = kTableMask;

  std::vector<os::DirEntry> found;
  for (os::DirEntry& entry : os::list_directory(mask))
    if (!entry.directory) found.push_back(std::move(entry));
  // Leaving here, before the colour is set or a line break written, means a mask that matches
  // nothing changes neither.
  if (found.empty()) return 0;

  String colour = arg_text(words[1]);
  color_make_current(colour.Text(), uint32_t(colour.Length()));
  out_br();
  if (tables) {
    out_text(kTableHeading);
    out_br();
  }
  for (const os::DirEntry& entry : found) {
    // The items must outlive the call below, since item() points into their own buffer; each file
    // gets a fresh set.
    DirFileItems items(tables, entry);
    VmWord call[kCallWords] = {5, item_word(items.item(0)), item_word(items.item(1)),
                               item_word(items.item(2)), item_word(items.item(3)), words[1],
                               kAbsent, kAbsent, kAbsent, kAbsent};
    lib_dirfile(call);
  }
  return 0;
}
