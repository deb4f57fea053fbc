// The moves of the commands: each slot call with what must follow it.
#include "data/areas/area_moves.h"

#include "data/areas/area_methods.h"
#include "data/areas/area_table.h"
#include "data/areas/relations.h"
#include "vm/date_time_text.h"
#include "vm/run_error.h"
#include "vm/value.h"
#include "vm/value_register.h"

int skip_next_visible(uint8_t area) {
  WorkArea* a = area_table(area);
  if (a->methods->SkipNext(area) != 0) return 1;
  return a->methods->SkipFiltered(area, 1);
}

void area_goto(uint8_t area, int64_t record) {
  area_table(area)->methods->GotoRec(record, area);
  area_sync(area);
}

void area_sync(uint8_t area) {
  WorkArea* a = area_table(area);
  int order = a->methods->CurrentOrder(a);
  if (order != 0) a->methods->SyncOrder(area, order - 1);
  rel_sync(area);
}

int64_t area_reccount(uint8_t area) { return area_table(area)->methods->RecCount(area); }

void area_gotop(uint8_t area) { area_table(area)->methods->GoTop(area); }

void area_gobottom(uint8_t area) { area_table(area)->methods->GoBottom(area); }

namespace {

constexpr uint32_t kDateKeyLength = 8;

}  // namespace

void seek_key(uint8_t area) {
  const ValueRegister& r = value_reg();
  // A number is sought whole, as the eight bytes of its double, whatever
  // width it was loaded in.
  if (r.type == kTagByte || r.type == kTagWord || r.type == kTagDouble) {
    double number = r.number;
    area_table(area)->methods->Seek(area, reinterpret_cast<const char*>(&number), sizeof number);
    return;
  }
  // An empty date is sought in the one form its keys take.
  if (r.type == kTagDate) {
    area_table(area)->methods->Seek(area, date_key_form(r.data), kDateKeyLength);
    return;
  }
  area_table(area)->methods->Seek(area, r.data, r.length < 0 ? 0 : uint32_t(r.length));
}
