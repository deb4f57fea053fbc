// The table of the web host's built-in routines, by name.
#include "web/web_routines.h"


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

// Rows and handlers are both derived from kWebRoutines at compile time, so a further built-in
// needs just its handler and one entry there, and the two cannot come from different lists.
constexpr auto kWebRows = rtn_rows(kWebRoutines);
constexpr auto kWebHandlers = rtn_handlers(kWebRoutines);

}  // namespace

void web_routines_attach() { rtn_attach(kWebHandlers, kWebRows); }
