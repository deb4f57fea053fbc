// The table of the data-access commands' routines, by name.
#include "data/data_routines.h"

#include "data/areas/area_routines.h"
#include "data/areas/dbtype_table.h"
#include "data/areas/field_hooks.h"
#include "data/drivers/driver_load.h"
#include "data/order_commands.h"
#include "data/order_functions.h"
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
    {"CMD_INDUSE", cmd_induse},
    {"CMD_STIND", cmd_stind},
    {"CMD_STORD", cmd_stord},
    {"CMD_SEEK", cmd_seek},
    {"_SEEK", seek_fn},
    {"INDEXKEY", indexkey_fn},
    {"INDEXFOR", indexfor_fn},
    {"INDEXALIAS", indexalias_fn},
    {"INDEXORD", indexord_fn},
};

static_assert(rtn_all_named(kDataRoutines), "a data-access handler names no routine");

}  // namespace

void data_attach() {
  rtn_attach(kDataRoutines);
  areas_install_hooks();
  drv_install_hooks();
}
