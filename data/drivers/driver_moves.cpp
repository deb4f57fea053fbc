// Moving through a driver area: the driver's own moves, the filtered step past the records SET DELETED and the filter hide, the seek, and APPEND BLANK.
//
// The driver keeps the position and knows neither SET DELETED nor the
// filter: the adapter steps past the hidden records itself, one driver
// step at a time, and the top and the bottom take that step as the DBF
// engine's do, so GO TOP lands on the first record that shows. Related
// areas follow every filtered step (rel_sync).
#include <cstdint>

#include "data/areas/area_table.h"
#include "data/areas/relations.h"
#include "data/drivers/driver_area.h"
#include "data/drivers/weld_driver.h"
#include "vm/code_blocks.h"
#include "vm/run_error.h"
#include "vm/set_settings.h"

namespace {

// Seek answers of the driver interface.
constexpr int kSeekEnd = 1;
constexpr int kSeekFound = 2;
constexpr int kSeekNext = 3;

bool hides_nothing(const WorkArea* a) { return !set_settings().IsOn(kSetDeleted) && a->filter == kNoBlock; }

int32_t record_number(int64_t n) {
  if (n > INT32_MAX) return INT32_MAX;
  if (n < INT32_MIN) return INT32_MIN;
  return int32_t(n);
}

// A seek answer outside the interface's three.
void check_answer(int answer) {
  if (answer != kSeekEnd && answer != kSeekFound && answer != kSeekNext) rt_error_text(kErrInternal, "Seek_dbf");
}

}  // namespace

bool adp_visible(WorkArea* a) {
  if (set_settings().IsOn(kSetDeleted) && a->driver->Deleted(a->area) != 0) return false;
  return area_filter_holds(a);
}

void adp_gophantom(uint8_t index) {
  if (WorkArea* a = area_at(index)) a->driver->SetEof(index, 1);
}

void adp_gotop(uint8_t index) {
  WorkArea* a = area_at(index);
  if (a == nullptr) return;
  a->driver->GoTop(index);
  if (adp_skipfiltered(index, 1) != 0) adp_gophantom(index);
}

void adp_gobottom(uint8_t index) {
  WorkArea* a = area_at(index);
  if (a == nullptr) return;
  a->driver->GoBottom(index);
  if (adp_skipfiltered(index, -1) != 0) adp_gophantom(index);
}

void adp_gotorec(int64_t record, uint8_t index) {
  if (WorkArea* a = area_at(index)) a->driver->GotoRec(index, record_number(record));
}

int adp_skipnext(uint8_t index) {
  WorkArea* a = area_at(index);
  if (a == nullptr) return 1;
  a->driver->Skip(index, 1);
  return a->driver->Eof(index);
}

int adp_skipprev(uint8_t index) {
  WorkArea* a = area_at(index);
  if (a == nullptr) return 1;
  a->driver->Skip(index, -1);
  return a->driver->Bof(index);
}

int adp_skipfiltered(uint8_t index, int direction) {
  WorkArea* a = area_at(index);
  if (a == nullptr) return 1;
  if (hides_nothing(a)) {
    rel_sync(index);
    return 0;
  }
  if (a->driver->IsEmpty(index) != 0) return 1;
  for (;;) {
    rel_sync(index);
    if (adp_visible(a)) return 0;
    if (direction >= 0) {
      if (adp_skipnext(index) != 0) return 1;
    } else if (adp_skipprev(index) != 0) {
      // Nothing shows before: the first record that shows, BOF set.
      adp_skipfiltered(index, 1);
      a->driver->SetBof(index, 1);
      return 1;
    }
  }
}

void adp_seek(uint8_t index, const char* key, uint32_t keyLength) {
  WorkArea* a = area_at(index);
  if (a == nullptr) rt_error(kErrNoTable);
  if (adp_current_order(a) == 0) area_error(kErrNoIndex, index);
  a->found = 0;
  WeldDriver* driver = a->driver;
  int length = int(keyLength);
  int answer = driver->Seek(index, key, length);
  check_answer(answer);
  if (answer == kSeekEnd) {
    adp_gophantom(index);
    return;
  }
  if (answer == kSeekNext) return;
  a->found = 1;
  if (hides_nothing(a)) {
    rel_sync(index);
    return;
  }
  if (driver->IsEmpty(index) != 0) return;
  for (;;) {
    rel_sync(index);
    if (adp_visible(a)) return;
    // A hidden record: the next one of the same key, if any.
    answer = driver->SeekNext(index, key, length);
    check_answer(answer);
    if (answer != kSeekFound) {
      a->found = 0;
      if (answer == kSeekEnd) adp_gophantom(index);
      return;
    }
  }
}

int adp_append_blank(uint8_t index) {
  WorkArea* a = area_table(index);
  if (a->driver->AppendBlank(index) != 0) return 0;
  a->driver->GoTop(index);
  return 1;
}
