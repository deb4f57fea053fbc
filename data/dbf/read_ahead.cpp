// The read-ahead buffer: who shares it, how it is split, and the windows read again when the split changes.
#include "data/dbf/read_ahead.h"

#include "base/arena.h"
#include "data/areas/area_table.h"
#include "data/dbf/dbf_table.h"

namespace {

constexpr uint32_t kParagraph = 16;

ReadAhead ra = {};

int share_of(const WorkArea* a) {
  for (int i = 0; i < ra.count; ++i)
    if (ra.shares[i].area == a->area) return i;
  return -1;
}

WorkArea* sharer(int i) { return area_at(ra.shares[i].area); }

int32_t two_records(const WorkArea* a) { return 2 * int32_t(a->header.recordLength); }

// Reads the window again where it now lies, keeping the area where it
// stands: on its record, or at the phantom record behind a window that
// ends with the last record.
void reload_window(WorkArea* a) {
  uint8_t bof = a->bof, eof = a->eof;
  int64_t count = a->header.recordCount;
  if (count == 0) {
    window_read(a, 1);
  } else if (eof || a->recordNumber > count || a->recordNumber < 1) {
    int64_t start = count - a->windowCapacity + 1;
    window_read(a, start < 1 ? 1 : start);
    phantom_bare(a);
  } else {
    window_read(a, a->recordNumber);
  }
  a->bof = bof;
  a->eof = eof;
}

// The area's window becomes `size` bytes of the buffer at `offset`.
void take(WorkArea* a, int32_t offset, int32_t size) {
  a->windowCapacity = size / int32_t(a->header.recordLength);
  a->windowStart = ra.buffer + offset;
  reload_window(a);
}

// The area's window becomes its own record buffer again. A closing area
// is not written here: its close wrote it already, or failed to.
void own_buffer(WorkArea* a, bool reload) {
  if (reload) window_write(a);
  a->windowCapacity = 1;
  a->windowStart = a->ownRecord;
  if (reload) reload_window(a);
}

void remove_share(int i) {
  for (int j = i + 1; j < ra.count; ++j) ra.shares[j - 1] = ra.shares[j];
  --ra.count;
}

// Shares may overlap the windows they replace: every changed window is
// written before any is read again.
void write_windows() {
  for (int i = 0; i < ra.count; ++i) window_write(sharer(i));
}

void split(int32_t s) {
  write_windows();
  for (int i = 0; i < ra.count; ++i) {
    ra.shares[i].offset = i * s;
    ra.shares[i].size = s;
    take(sharer(i), i * s, s);
  }
}

// The area leaves; the others split the buffer anew, or the last frees it.
void depart(WorkArea* a, bool reload) {
  int i = share_of(a);
  if (i < 0) return;
  own_buffer(a, reload);
  remove_share(i);
  if (ra.count == 0)
    readahead_free();
  else
    readahead_resplit();
}

}  // namespace

const ReadAhead& readahead() { return ra; }

void readahead_reset() { ra = {}; }

bool readahead_alloc() {
  uint32_t probe = ra.building ? kReadAheadProbeBuilding : kReadAheadProbe;
  void* spare = arena_getpara((probe + kParagraph - 1) / kParagraph);
  if (spare == nullptr) return false;
  arena_free(spare);
  ra.buffer = static_cast<char*>(arena_getpara(kReadAheadBytes / kParagraph));
  return ra.buffer != nullptr;
}

void readahead_free() {
  if (ra.buffer != nullptr) arena_free(ra.buffer);
  ra.buffer = nullptr;
  ra.count = 0;
}

void readahead_join(WorkArea* a) {
  if (a->windowCapacity != 1 || (a->shareMode != 'E' && set_settings().network != 0)) return;
  int32_t need = two_records(a);
  if (ra.count == 0) {
    if (need > kReadAheadBytes || !readahead_alloc()) return;
    window_write(a);
    ra.shares[0] = {a->area, 0, kReadAheadBytes};
    ra.count = 1;
    take(a, 0, kReadAheadBytes);
    return;
  }
  if (ra.count >= kReadAheadSharers) return;
  readahead_share(a, need);
}

bool readahead_share(WorkArea* newcomer, int32_t need) {
  int32_t s = kReadAheadBytes / (ra.count + 1);
  if (s < need) return false;
  // Sharers whose two records do not fit the new share make room; the
  // share is then reckoned for the sharers left.
  for (int i = 0; i < ra.count;) {
    WorkArea* o = sharer(i);
    if (two_records(o) <= s) {
      ++i;
      continue;
    }
    own_buffer(o, true);
    remove_share(i);
  }
  s = kReadAheadBytes / (ra.count + 1);
  window_write(newcomer);
  split(s);
  int32_t offset = s * ra.count;
  ra.shares[ra.count++] = {newcomer->area, offset, kReadAheadBytes - offset};
  take(newcomer, offset, kReadAheadBytes - offset);
  return true;
}

void readahead_resplit() {
  if (ra.count > 0) split(kReadAheadBytes / ra.count);
}

void readahead_leave(WorkArea* a) { depart(a, true); }

void readahead_close(WorkArea* a) { depart(a, false); }

void readahead_on(uint8_t index) {
  WorkArea* a = area_at(index);
  if (a != nullptr && natural_order(a)) readahead_join(a);
}

void readahead_off(uint8_t index) {
  if (WorkArea* a = area_at(index)) readahead_leave(a);
}

void readahead_for_build(bool building) { ra.building = building; }

void readahead_off_all() {
  // Each window goes back to its own buffer, so no split is needed between.
  for (int i = 0; i < ra.count; ++i) own_buffer(sharer(i), true);
  readahead_free();
}
