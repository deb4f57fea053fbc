// The table of the web host's built-in routines, by name.
#include "web/web_routines.h"


#include <cstddef>

#include "vm/routine_table.h"
#include "web/web_builtins.h"

namespace {

constexpr RoutineTableEntry kWebRoutines[] = {
    {"ZEPFIELDCOUNT", zepfieldcount},
    {"ZEPFIELDNAME", zepfieldname},
    {"ZEPFIELDVALUE", zepfieldvalue},
    {"ZEPCONFIGVAR", zepconfigvar},
    {"ZEPENCODE", zepencode},
    {"ZEPDECODE", zepdecode},
    {"EXPANDHTML", expandhtml},
    {"TRANSLATEHTML", translatehtml},
};

constexpr bool all_named() {
  for (const RoutineTableEntry& e : kWebRoutines)
    if (!rtn_names_row(e.name)) return false;
  return true;
}
static_assert(all_named(), "a web handler names no routine");

}  // namespace

void web_routines_attach() { rtn_attach(kWebRoutines, sizeof kWebRoutines / sizeof kWebRoutines[0]); }
