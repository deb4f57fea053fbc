// The table of the built-in library's routines, by name.
#include "builtins/builtin_routines.h"

#include "builtins/library_listings.h"
#include "builtins/picture_writer.h"
#include "builtins/set_commands.h"
#include "vm/routine_table.h"

namespace {

constexpr RoutineTableEntry kBuiltinRoutines[] = {
    // SET commands and SET().
    {"CMD_SET", cmd_set},
    {"CMD_SETPRE", cmd_setpre},
    {"CMD_STDAT", cmd_stdat},
    {"CMD_STDAT_", cmd_stdat_},
    {"CMD_STDEC", cmd_stdec},
    {"CMD_STEPOCH", cmd_stepoch},
    {"CMD_STHOR", cmd_sthor},
    {"CMD_STMRG", cmd_stmrg},
    {"CMD_STMES", cmd_stmes},
    {"CMD_STCRS", cmd_stcrs},
    {"CMD_STVOI", cmd_stvoi},
    {"CMD_STTPC", cmd_sttpc},
    {"CMD_STDEF", cmd_stdef},
    {"CMD_STPAT", cmd_stpat},
    {"CMD_STDEL", cmd_stdel},
    {"CMD_STDLM", cmd_stdlm},
    {"CMD_STMRK", cmd_stmrk},
    {"CMD_STPTO", cmd_stpto},
    {"CMD_STSEP", cmd_stsep},
    {"CMD_STCUR", cmd_stcur},
    {"_SET", set_query},
    // Commands served by the library module.
    {"CMD_TYPE", cmd_type},
    {"CMD_DIR", cmd_dir},
};

static_assert(rtn_all_named(kBuiltinRoutines), "a built-in handler names no routine");

}  // namespace

void builtins_attach() {
  rtn_attach(kBuiltinRoutines);
  picture_writer_install();
}
