// The table of the data-access commands' routines, by name.
#include "data/data_routines.h"

#include <cstddef>

#include "data/sort_command.h"
#include "vm/routine_table.h"

namespace {

constexpr RoutineTableEntry kDataRoutines[] = {
    {"CMD_SORT", cmd_sort},
};

constexpr bool all_named() {
  for (const RoutineTableEntry& e : kDataRoutines)
    if (!rtn_names_row(e.name)) return false;
  return true;
}
static_assert(all_named(), "a data-access handler names no routine");

}  // namespace

void data_attach() { rtn_attach(kDataRoutines, sizeof kDataRoutines / sizeof kDataRoutines[0]); }
