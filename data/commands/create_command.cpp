// CREATE from arrays through the engine the DBTYPE rows choose.
#include "data/commands/create_command.h"

#include "data/areas/area_methods.h"
#include "data/areas/area_table.h"
#include "data/areas/dbtype_table.h"

VmWord cmd_create(const VmWord* words) {
  areas_init();
  EngineChoice engine = dbtype_engine(word_item(words[5]));
  engine.methods->CreateFromArrays(engine.driverFile, engine.methods, word_item(words[0]), word_item(words[1]),
                                   word_item(words[2]), word_item(words[3]), word_item(words[4]));
  return 0;
}
