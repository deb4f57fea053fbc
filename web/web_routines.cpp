// The table of the web host's built-in routines, by name.
#include "web/web_routines.h"


#include <cstddef>

#include "vm/routine_table.h"

namespace {

constexpr RoutineTableEntry kWebRoutines[] = {
};

constexpr bool all_named() {
  for (const RoutineTableEntry& e : kWebRoutines)
    if (!rtn_names_row(e.name)) return false;
  return true;
}
static_assert(all_named(), "a web handler names no routine");

}  // namespace

void web_routines_attach() { rtn_attach(kWebRoutines, sizeof kWebRoutines / sizeof kWebRoutines[0]); }
