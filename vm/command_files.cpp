// The files commands hold open, closed by the run-time error routine when an error leaves a command midway.
#include "vm/command_files.h"

#include "base/file_table.h"

namespace {

// Commands nest only through the code they run (a listing inside a field's
// value block), so a few slots are plenty; a handle beyond them is closed
// by its command alone.
constexpr int kHeldFiles = 8;

struct HeldFiles {
  int handles[kHeldFiles] = {};
  int count = 0;
};

HeldFiles& held() {
  static HeldFiles files;
  return files;
}

// Gives up slot `slot` if it still holds `handle`: true when it did.
bool release(int slot, int handle) {
  HeldFiles& h = held();
  if (slot < 0 || slot >= h.count || h.handles[slot] != handle) return false;
  h.handles[slot] = 0;
  while (h.count > 0 && h.handles[h.count - 1] == 0) --h.count;
  return true;
}

}  // namespace

CommandFile::CommandFile(int handle) : handle_(handle), slot_(-1) {
  HeldFiles& h = held();
  if (handle > 0 && h.count < kHeldFiles) {
    slot_ = h.count++;
    h.handles[slot_] = handle;
  }
}

CommandFile::~CommandFile() { close(); }

uint32_t CommandFile::close() {
  int handle = handle_;
  handle_ = 0;
  if (handle <= 0) return 0;
  // Closed by the error routine already: the number may be another file's.
  if (slot_ >= 0 && !release(slot_, handle)) return 0;
  return fh_close(handle);
}

void command_files_close() {
  HeldFiles& h = held();
  int count = h.count;
  h.count = 0;
  for (int i = 0; i < count; ++i)
    if (h.handles[i] > 0) fh_close(h.handles[i]);
}
