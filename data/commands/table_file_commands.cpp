// ZAP, PACK, COPY STRUCTURE [EXTENDED], CREATE and CREATE FROM through the areas' and the engines' operations.
#include "data/commands/table_file_commands.h"

#include "data/areas/area_methods.h"
#include "data/areas/area_table.h"
#include "data/areas/dbtype_table.h"
#include "data/areas/designators.h"
#include "vm/run_error.h"
#include "vm/set_settings.h"

namespace {

constexpr int kErrReadOnly = 29;
constexpr int kErrNotExclusive = 79;

// ZAP: a table without records stays as it is, its date too. In shared use
// only the holder of the file lock may empty it.
void area_zap(uint8_t index) {
  WorkArea* a = area_table(index);
  // This comes before the checks, so ZAP of an empty table succeeds even when it is read-only or
  // shared without the file lock.
  if (a->methods->RecCount(index) == 0) return;
  if (set_settings().network != 0 && a->shareMode == 'S' && a->lockKind != 'F') area_error(kErrNotExclusive, index);
  if (a->readOnly) area_error(kErrReadOnly, index);
  // Both refusals lie above, so a refused ZAP changes nothing. The records go before the orders,
  // so an error raised in Zap leaves ZapOrders uncalled.
  a->methods->Zap(index);
  a->methods->ZapOrders(index);
}

void pack(const VmWord* words, char kind) {
  areas_init();
  // These words carry no CallFlags, so the designator is words[0]. It is resolved here only to
  // find the area's methods; Pack receives the designator itself.
  const uint8_t* designator = word_item(words[0]);
  WorkArea* a = area_table(area_resolve(designator));
  a->methods->Pack(designator, word_item(words[1]), kind);
}

}  // namespace

VmWord cmd_zap(const VmWord*) {
  areas_init();
  area_zap(areas().currentArea);
  return 0;
}

VmWord cmd_pack(const VmWord* words) {
  pack(words, 'J');
  return 0;
}

VmWord cmd_pack_(const VmWord* words) {
  pack(words, 'C');
  return 0;
}

VmWord cmd_copystru(const VmWord* words) {
  areas_init();
  uint32_t count = callflags_count(words[0]);
  const uint8_t* designator = word_item(words[2]);
  WorkArea* a = area_table(area_resolve(designator));
  // The count includes the file and the designator, so 5 arguments leave 3 field references,
  // starting at words[3]. The test keeps the unsigned subtraction from wrapping when fewer than 2
  // are given.
  a->methods->CopyStructure(count > 2 ? count - 2 : 0, designator, word_item(words[1]), words + 3);
  return 0;
}

VmWord cmd_copystrux(const VmWord* words) {
  areas_init();
  WorkArea* a = area_table(areas().currentArea);
  a->methods->CopyStructureExtended(word_item(words[0]), word_item(words[1]));
  return 0;
}

VmWord cmd_createx(const VmWord* words) {
  areas_init();
  // The engine comes from the type name, not from an open area, since the table is only now being
  // made.
  EngineChoice engine = dbtype_engine(word_item(words[1]));
  engine.methods->CreateStructure(engine.driverFile, engine.methods, word_item(words[0]));
  return 0;
}

VmWord cmd_createf(const VmWord* words) {
  areas_init();
  EngineChoice engine = dbtype_engine(word_item(words[2]));
  engine.methods->CreateFrom(engine.driverFile, engine.methods, word_item(words[0]), word_item(words[1]));
  return 0;
}
