// The table of the data-access commands' routines, by name.
#include "data/data_routines.h"

#include "data/areas/area_routines.h"
#include "data/areas/dbtype_table.h"
#include "data/areas/field_hooks.h"
#include "data/drivers/driver_load.h"
#include "data/sort_command.h"
#include "vm/routine_table.h"

namespace {

constexpr RoutineTableEntry kDataRoutines[] = {
    {"CMD_SORT", cmd_sort},
    {"KVN_GETAREAX", kvn_getareax},
    {"KVN_PSHTMPSEL", kvn_pshtmpsel},
    {"KVN_POPTMPSEL", kvn_poptmpsel},
    {"KVN_STFIELD", kvn_stfield},
    {"CMD_STDBTYPE", cmd_stdbtype},
    {"DBTYPE", dbtype},
};

constexpr auto kDataRows = rtn_rows(kDataRoutines);

}  // namespace

void data_attach() {
  rtn_attach(kDataRoutines, kDataRows);
  areas_install_hooks();
  drv_install_hooks();
}
