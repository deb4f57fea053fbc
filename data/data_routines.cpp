// The table of the data-access commands' routines, by name.
#include "data/data_routines.h"

#include "data/areas/area_routines.h"
#include "data/areas/dbtype_table.h"
#include "data/areas/field_hooks.h"
#include "data/commands/aggregate_commands.h"
#include "data/commands/area_commands.h"
#include "data/commands/area_queries.h"
#include "data/commands/change_commands.h"
#include "data/commands/create_command.h"
#include "data/commands/filter_relation_commands.h"
#include "data/commands/list_commands.h"
#include "data/commands/locate_commands.h"
#include "data/commands/lock_commands.h"
#include "data/commands/mark_commands.h"
#include "data/commands/move_commands.h"
#include "data/commands/order_commands.h"
#include "data/commands/order_functions.h"
#include "data/commands/scoped_replace.h"
#include "data/commands/structure_queries.h"
#include "data/commands/table_file_commands.h"
#include "data/drivers/driver_load.h"
#include "data/transfers/append_from.h"
#include "data/transfers/copy_fields.h"
#include "data/transfers/copy_to.h"
#include "data/transfers/join_command.h"
#include "data/transfers/sort_command.h"
#include "data/transfers/total_command.h"
#include "data/transfers/update_command.h"
#include "vm/routine_table.h"

namespace {

// Each entry pairs the name a routine is attached under with its handler. Two names may share one
// handler, as RECCOUNT and LASTREC, _FIELD and FIELDNAME, or RLOCK and LOCK do. The handlers have
// one signature but read their words differently: CMD_COPYSTRU expects CallFlags in words[0],
// while CMD_COPYSTRUX expects the file there. A handler set beside the wrong name therefore still
// compiles and misreads its arguments at run time, so check near-identical names such as CMD_PACK
// and CMD_PACK_ with care.
constexpr RoutineTableEntry kDataRoutines[] = {
    {"CMD_SORT", cmd_sort},
    {"CMD_APPNDFRM", cmd_appndfrm},
    {"CMD_COPYTO", cmd_copyto},
    {"CMD_COPYF", cmd_copyf},
    {"CMD_TOTAL", cmd_total},
    {"CMD_JOIN", cmd_join},
    {"CMD_UPDATE", cmd_update},
    {"KVN_GETAREAX", kvn_getareax},
    {"KVN_PSHTMPSEL", kvn_pshtmpsel},
    {"KVN_POPTMPSEL", kvn_poptmpsel},
    {"KVN_STFIELD", kvn_stfield},
    {"CMD_STDBTYPE", cmd_stdbtype},
    {"DBTYPE", dbtype},
    {"CMD_USE", cmd_use},
    {"CMD_SELECT", cmd_select},
    {"CMD_CLOSE", cmd_close},
    {"CMD_COMMIT", cmd_commit},
    {"CMD_GOTO", cmd_goto},
    {"CMD_SKIP", cmd_skip},
    {"KVN_SYNCKNX", kvn_syncknx},
    {"CMD_APPBLNK", cmd_appblnk},
    {"CMD_REPL_S", cmd_repl_s},
    {"CMD_REPL_X", cmd_repl_x},
    {"KVN_REPLACE", kvn_replace},
    {"_REPLACE", fn_replace},
    {"CMD_STFLTR", cmd_stfltr},
    {"CMD_STREL", cmd_strel},
    {"CMD_CREATE", cmd_create},
    {"CMD_DELETE", cmd_delete},
    {"CMD_RECALL", cmd_recall},
    {"CMD_COUNT", cmd_count},
    {"CMD_SUM", cmd_sum},
    {"CMD_AVERAGE", cmd_average},
    {"CMD_LIST", cmd_list},
    {"CMD_DISPLAY", cmd_display},
    {"CMD_LOCATE", cmd_locate},
    {"CMD_CONTINUE", cmd_continue},
    {"_ALIAS", fn_alias},
    {"_DBF", fn_dbf},
    {"BOF", fn_bof},
    {"EOF", fn_eof},
    {"FOUND", fn_found},
    {"_DELETED", fn_deleted},
    {"RECNO", fn_recno},
    {"RECCOUNT", fn_reccount},
    {"UNIQUEVIOL", fn_uniqueviol},
    {"LASTREC", fn_reccount},
    {"RECSIZE", fn_recsize},
    {"HEADER", fn_header},
    {"LUPDATE", fn_lupdate},
    {"_FIELD", fn_field},
    {"FIELDNAME", fn_field},
    {"FCOUNT", fn_fcount},
    {"FIELDCONT", fn_fieldcont},
    {"DBFILTER", fn_dbfilter},
    {"DBRELATION", fn_dbrelation},
    {"DBRSELECT", fn_dbrselect},
    {"USED", fn_used},
    {"_SELECT_", fn_select},
    {"NETWORK", fn_network},
    {"NETERR", fn_neterr},
    {"CMD_INDUSE", cmd_induse},
    {"CMD_STIND", cmd_stind},
    {"CMD_STORD", cmd_stord},
    {"CMD_SEEK", cmd_seek},
    {"CMD_INDEXON", cmd_indexon},
    {"CMD_REINDEX", cmd_reindex},
    {"CMD_ZAP", cmd_zap},
    {"CMD_PACK", cmd_pack},
    {"CMD_PACK_", cmd_pack_},
    {"CMD_COPYSTRU", cmd_copystru},
    {"CMD_COPYSTRUX", cmd_copystrux},
    {"CMD_CREATEX", cmd_createx},
    {"CMD_CREATEF", cmd_createf},
    {"_SEEK", seek_fn},
    {"INDEXKEY", indexkey_fn},
    {"INDEXFOR", indexfor_fn},
    {"INDEXALIAS", indexalias_fn},
    {"INDEXORD", indexord_fn},
    {"KVN_LOCK", kvn_lock},
    {"RLOCK", fn_rlock},
    {"LOCK", fn_rlock},
    {"FLOCK", fn_flock},
    {"CMD_UNLOCK", cmd_unlock},
};

// The rows and the handlers are both derived from the one table above, at compile time. A routine
// is added or removed there only, and the two arrays follow together; editing either by hand would
// risk pairing a name with another routine's handler.
constexpr auto kDataRows = rtn_rows(kDataRoutines);
constexpr auto kDataHandlers = rtn_handlers(kDataRoutines);

}  // namespace

// Start-up must run this before a program uses the data commands. It takes no arguments and
// reports no result. The arrays handed over are constants of static storage, so they stay valid
// after the call returns.
void data_attach() {
  rtn_attach(kDataHandlers, kDataRows);
  // Attaching the routines is only part of the work: the hooks of the areas and of the drivers are
  // installed in the same call, so that once it returns the commands and the hooks are in place
  // together.
  areas_install_hooks();
  drv_install_hooks();
}
