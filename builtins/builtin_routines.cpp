// The table of the built-in library's routines, by name.
#include "builtins/builtin_routines.h"

#include <cstddef>

#include "builtins/library_listings.h"
#include "vm/routine_table.h"

namespace {

constexpr RoutineTableEntry kBuiltinRoutines[] = {
    {"CMD_TYPE", cmd_type},
    {"CMD_DIR", cmd_dir},
};

constexpr bool all_named() {
  for (const RoutineTableEntry& e : kBuiltinRoutines)
    if (!rtn_names_row(e.name)) return false;
  return true;
}
static_assert(all_named(), "a built-in handler names no routine");

}  // namespace

void builtins_attach() { rtn_attach(kBuiltinRoutines, sizeof kBuiltinRoutines / sizeof kBuiltinRoutines[0]); }
