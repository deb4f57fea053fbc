// USE, SELECT, CLOSE and COMMIT: the areas filled, chosen, emptied and written back.
#include "data/commands/area_commands.h"

#include <string>

#include "data/areas/area_locks.h"
#include "data/areas/area_methods.h"
#include "data/areas/area_table.h"
#include "data/areas/dbtype_table.h"
#include "data/areas/designators.h"
#include "data/areas/field_hooks.h"
#include "data/commands/command_items.h"
#include "vm/operand_access.h"
#include "vm/output_channels.h"
#include "vm/run_error.h"
#include "vm/value_register.h"

namespace {

// Opens, chooses, closes and writes back work areas by turning a designator into an area index and
// calling through the method table of the area found there. Each command calls areas_init first,
// so the area table is ready before it is searched. USE empties its target area before an engine
// fills it, while CLOSE and COMMIT pass over an area without a table. USE and SELECT refuse an
// index of 250 or more, because such values are markers and not slots.
constexpr int kErrInvalidAlias = 10;
constexpr int kErrNoFreeArea = 22;

// Share modes of AreaMethods::Open.
constexpr uint8_t kShareDefault = 0;
constexpr uint8_t kShareExclusive = 1;
constexpr uint8_t kShareShared = 2;

// USE ... NEW arrives as the designator "N".
bool names_new_area(const uint8_t* designator) {
  if (designator == nullptr) return false;
  prm_load(designator);
  const ValueRegister& r = value_reg();
  // The text must be exactly one character long, so an alias that merely begins with N still
  // designates its own area.
  return r.type == kTagText && r.length == 1 && r.data[0] == 'N';
}

// Searches upward from area 0: with tables in 0 and 1 the result is 2. The file item serves only
// to name the file in error 22.
uint8_t first_free_for(const uint8_t* file) {
  for (int i = 0; i < kWorkAreas; ++i)
    if (area_at(uint8_t(i)) == nullptr) {
      areas().lastFreeArea = uint8_t(i);
      return uint8_t(i);
    }
  rt_error(kErrNoFreeArea, file);
}

// A missing operand, or one of another type or text, falls through both tests to the error at the
// end.
uint8_t share_mode(const uint8_t* share, const uint8_t* file) {
  if (share != nullptr) {
    prm_load(share);
    const ValueRegister& r = value_reg();
    if (r.type == kTagLogical) return r.data[0] != 0 ? kShareExclusive : kShareDefault;
    if (r.type == kTagText && r.length > 0 && r.data[0] == 'S') return kShareShared;
  }
  rt_error(kErrInternal, file);
}

// The area an option of CLOSE or COMMIT designates, when a table is open
// there; 255 otherwise.
uint8_t open_area(const uint8_t* designator) {
  uint8_t area = area_lookup(designator);
  return area_at(area) != nullptr ? area : kNoArea;
}

}  // namespace

VmWord cmd_use(const VmWord* words) {
  areas_init();
  const uint8_t* fileArg = word_item(words[0]);
  const uint8_t* designator = word_item(words[1]);
  uint8_t area = 0;
  if (names_new_area(designator)) {
    area = first_free_for(fileArg);
    // Happens before the file name is looked at, so USE with NEW and no file still changes the
    // current area.
    areas().currentArea = area;
  } else {
    area = area_target(designator);
    if (area >= kWorkAreas) rt_error(kErrInvalidAlias, designator);
    // The old table is closed before the file name is tested, which is how USE alone closes a
    // table. An error in a later operand therefore finds the area already empty.
    if (WorkArea* open = area_at(area)) open->methods->Close(area);
  }
  std::string file = item_string(fileArg);
  if (file.empty()) return 0;
  std::string alias = item_string(word_item(words[2]));
  uint8_t readOnly = 0;
  prm_getlog(word_item(words[3]), &readOnly);
  uint8_t share = share_mode(word_item(words[4]), fileArg);
  std::string sql = item_string(word_item(words[7]));
  EngineChoice engine = dbtype_engine(word_item(words[6]));
  int opened = engine.methods->Open(engine.driverFile, engine.methods, area, file.c_str(), uint32_t(file.size()),
                                    alias.c_str(), sql.c_str(), uint32_t(sql.size()), readOnly ? 1 : 0, share);
  // A new table holds no lock yet, whatever the area held before.
  if (opened != 0)
    if (WorkArea* a = area_at(area)) lock_reset(a);
  return 0;
}

VmWord cmd_select(const VmWord* words) {
  areas_init();
  const uint8_t* designator = word_item(words[0]);
  uint8_t area = area_target(designator);
  if (area >= kWorkAreas) rt_error(kErrInvalidAlias, designator);
  // Set only after the range check, so a refused designator leaves the current area as it was.
  areas().currentArea = area;
  return 0;
}

VmWord cmd_close(const VmWord* words) {
  areas_init();
  const uint8_t* option = word_item(words[0]);
  char letter = 0;
  // An empty option leaves the letter 0, which shares the case of "A". Otherwise only the first
  // character counts.
  if (!item_is_empty(option)) {
    uint32_t n = 0;
    letter = prm_getstr(option, &n)[0];
  }
  switch (letter) {
    case 0:
    case 'A': areas_close_all(); return 0;
    case 'T': alt_close(); return 0;
    case 'F': return 0;
    default: break;
  }
  // Reached by "I" and by letters without a case of their own; these two kinds alone look at the
  // designator.
  uint8_t area = open_area(word_item(words[1]));
  if (area == kNoArea) return 0;
  WorkArea* a = area_at(area);
  if (letter == 'I')
    a->methods->CloseOrders(area);
  else
    a->methods->Close(area);
  return 0;
}

VmWord cmd_commit(const VmWord* words) {
  areas_init();
  const uint8_t* designator = word_item(words[0]);
  if (item_is_empty(designator)) {
    // Visits every slot and skips the empty ones; the current area stays as it is.
    for (int i = 0; i < kWorkAreas; ++i)
      if (WorkArea* a = area_at(uint8_t(i))) a->methods->Flush(uint8_t(i));
    return 0;
  }
  uint8_t area = open_area(designator);
  if (area != kNoArea) area_at(area)->methods->Flush(area);
  return 0;
}
