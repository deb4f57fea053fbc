// The table of the data-access commands' routines, by name.
#include "data/data_routines.h"

#include "data/drivers/driver_load.h"
#include "data/sort_command.h"
#include "vm/routine_table.h"

namespace {

constexpr RoutineTableEntry kDataRoutines[] = {
    {"CMD_SORT", cmd_sort},
};

static_assert(rtn_all_named(kDataRoutines), "a data-access handler names no routine");

}  // namespace

void data_attach() {
  rtn_attach(kDataRoutines);
  drv_install_hooks();
}
