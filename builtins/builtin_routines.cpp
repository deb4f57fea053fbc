// The table of the built-in library's routines, by name.
#include "builtins/builtin_routines.h"

#include "builtins/array_functions.h"
#include "builtins/array_listings.h"
#include "builtins/binary_conversions.h"
#include "builtins/case_functions.h"
#include "builtins/colour_functions.h"
#include "builtins/console_routines.h"
#include "builtins/date_functions.h"
#include "builtins/debugger_hooks.h"
#include "builtins/directory_functions.h"
#include "builtins/ebcdic_tables.h"
#include "builtins/file_commands.h"
#include "builtins/library_listings.h"
#include "builtins/low_level_files.h"
#include "builtins/memo_functions.h"
#include "builtins/null_functions.h"
#include "builtins/number_text_functions.h"
#include "builtins/numeric_functions.h"
#include "builtins/picture_routines.h"
#include "builtins/picture_writer.h"
#include "builtins/run_command.h"
#include "builtins/set_commands.h"
#include "builtins/system_functions.h"
#include "builtins/text_functions.h"
#include "builtins/type_functions.h"
#include "vm/routine_table.h"
#include "vm/run_session.h"

namespace {

// Binds routine names to the C++ functions that serve them and hands the result to the routine
// table at start-up. The name and function pairs below are the single source: two compile-time
// arrays are derived from them, and builtins_attach passes both on before running two further
// installation steps. Several names may share one function, as TRIM and RTRIM both reach fn_rtrim
// and MID and SUBSTR both reach fn_substr. An underscore can also separate two behaviours: ACOPY_
// keeps existing target arrays, while ACOPY may make them anew, so the spelling of a name must not
// be tidied.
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
    {"CMD_STPIC", cmd_stpic},
    // Text functions.
    {"ALLTRIM", fn_alltrim},
    {"LTRIM", fn_ltrim},
    {"RTRIM", fn_rtrim},
    {"TRIM", fn_rtrim},
    {"_AT", fn_at},
    {"RAT", fn_rat},
    {"_LEFT", fn_left},
    {"_RIGHT", fn_right},
    {"SUBSTR", fn_substr},
    {"MID", fn_substr},
    {"STUFF", fn_stuff},
    {"STRTRAN", fn_strtran},
    {"STREXPAND", fn_strexpand},
    {"REPLICATE", fn_replicate},
    {"SPACE", fn_space},
    {"PAD", fn_pad},
    {"_LIKE", fn_like},
    {"_DESCEND", fn_descend},
    {"ASC", fn_asc},
    {"CHR", fn_chr},
    {"LEN", fn_len},
    // Case, character classes and sound codes.
    {"UPPER", fn_upper},
    {"LOWER", fn_lower},
    {"INITCAP", fn_initcap},
    {"_RAW", fn_raw},
    {"ISALPHA", fn_isalpha},
    {"ISLOWER", fn_islower},
    {"ISUPPER", fn_isupper},
    {"SOUNDEX", fn_soundex},
    {"DIFFERENCE", fn_difference},
    {"ASC2EBC", fn_asc2ebc},
    {"EBC2ASC", fn_ebc2asc},
    // Numeric functions.
    {"_ABS", fn_abs},
    {"_INT", fn_int},
    {"ROUND", fn_round},
    {"MOD", fn_mod},
    {"_MAX", fn_max},
    {"_MIN", fn_min},
    {"SIGN", fn_sign},
    {"KSQRT", fn_sqrt},
    {"KEXP", fn_exp},
    {"KLOG", fn_log},
    {"KLOG10", fn_log10},
    {"_RAND", fn_rand},
    {"MOD10", fn_mod10},
    {"MOD11", fn_mod11},
    {"STR", fn_str},
    {"STRZERO", fn_strzero},
    {"VAL", fn_val},
    {"LENNUM", fn_lennum},
    {"BIN2F", fn_bin2f},
    {"BIN2I", fn_bin2i},
    {"BIN2L", fn_bin2l},
    {"BIN2W", fn_bin2w},
    {"F2BIN", fn_f2bin},
    {"I2BIN", fn_i2bin},
    {"L2BIN", fn_l2bin},
    {"W2BIN", fn_w2bin},
    // Pictures, types and NULL.
    {"TRANSFORM", fn_transform},
    {"_TYPE", fn_type},
    {"_TYPE_", fn_type_},
    {"VTYPE", fn_vtype},
    {"EMPTY", fn_empty},
    {"ISNULL", fn_isnull},
    {"UNNULL", fn_unnull},
    // Dates and times.
    {"_DATE", fn_date},
    {"DATETIME", fn_datetime},
    {"CTOD", fn_ctod},
    {"CTOT", fn_ctot},
    {"DTOC", fn_dtoc},
    {"DTOS", fn_dtos},
    {"STOD", fn_stod},
    {"DTOT", fn_dtot},
    {"TTOC", fn_ttoc},
    {"DAY", fn_day},
    {"MONTH", fn_month},
    {"YEAR", fn_year},
    {"DOW", fn_dow},
    {"HOUR", fn_hour},
    {"MINUTE", fn_minute},
    {"SEC", fn_sec},
    {"DAYS", fn_days},
    {"CDOW_", fn_cdow_},
    {"CDOW", fn_cdow},
    {"CMONTH_", fn_cmonth_},
    {"CMONTH", fn_cmonth},
    {"DMY", fn_dmy},
    {"MDY", fn_mdy},
    {"_TIME", fn_time},
    {"KTIME", fn_time},
    {"SECONDS", fn_seconds},
    {"SECS", fn_secs},
    {"ELAPTIME", fn_elaptime},
    {"AMPM", fn_ampm},
    {"TSTRING", fn_tstring},
    // Low-level files.
    {"_FOPEN", fn_fopen},
    {"_FCREATE", fn_fcreate},
    {"_FCLOSE", fn_fclose},
    {"_FCOMMIT", fn_fcommit},
    {"_FREAD", fn_fread},
    {"_FREADSTR", fn_freadstr},
    {"_FWRITE", fn_fwrite},
    {"_FSEEK", fn_fseek},
    {"_FERROR", fn_ferror},
    // File names, files and directories.
    {"_FILE", fn_file},
    {"FPATH", fn_fpath},
    {"CMD_COPYFILE", cmd_copyfile},
    {"CMD_DELEFILE", cmd_delefile},
    {"CMD_ERASE", cmd_erase},
    {"CMD_RENAME", cmd_rename},
    {"ATTRIB", fn_attrib},
    {"MD", fn_md},
    {"CD", fn_cd},
    {"RD", fn_rd},
    {"CURDIR", fn_curdir},
    {"DISKSPACE", fn_diskspace},
    // Arrays.
    {"ACOPY_", fn_acopy_},
    {"ACOPY", fn_acopy},
    {"MCOPY", fn_mcopy},
    {"AFILL", fn_afill},
    {"AINIT", fn_ainit},
    {"MINIT", fn_minit},
    {"ADEL", fn_adel},
    {"MDEL", fn_mdel},
    {"AINS", fn_ains},
    {"MINS", fn_mins},
    {"AREDIM", fn_aredim},
    {"ALEN", fn_alen},
    {"ADIM", fn_adim},
    {"ARRAYLEN", fn_arraylen},
    {"ARRAYCONT", fn_arraycont},
    {"ARRAYSTORE", fn_arraystore},
    {"AXCHG", fn_axchg},
    {"ASCAN", fn_ascan},
    {"ASORT", fn_asort},
    {"MSORT", fn_asort},
    {"ADECLARE", fn_adeclare},
    {"ADIR_", fn_adir_},
    {"ADIR", fn_adir},
    {"MDIR", fn_mdir},
    {"AFIELDS_", fn_afields_},
    {"AFIELDS", fn_afields},
    {"MFIELDS", fn_mfields},
    // Commands served by the library module.
    {"CMD_TYPE", cmd_type},
    {"CMD_DIR", cmd_dir},
    // Memo texts.
    {"MLCOUNT", fn_mlcount},
    {"MEMOLINE", fn_memoline},
    {"MLPOS", fn_mlpos},
    {"HARDCR", fn_hardcr},
    {"MEMOTRAN", fn_memotran},
    {"MEMOREAD", fn_memoread},
    {"MEMOWRIT", fn_memowrit},
    // The system and the environment.
    {"_GETENV", fn_getenv},
    {"GETE", fn_getenv},
    {"OS", fn_os},
    {"NETNAME", fn_netname},
    {"_MEMORY_", fn_memory_},
    {"_MEMORY", fn_memory},
    {"PROGNAME", fn_progname},
    {"PROCNAME", fn_procname},
    {"PROCLINE", fn_procline},
    {"ISFUNC", fn_isfunc},
    {"_STORE", fn_store},
    {"READEXIT", fn_readexit},
    {"TERMLOG", fn_termlog},
    {"KTERMNAME", fn_termname},
    {"TERMWRITE", fn_termwrite},
    {"CMD_RUN", cmd_run},
    // Colours and the console.
    {"ISCOLOR", fn_iscolor},
    {"ISCOLOUR", fn_iscolor},
    {"SETCOLOR", fn_setcolor},
    {"ASCIICOR", fn_asciicor},
    {"DECODCOR", fn_decodcor},
    {"CMD_STCOR", cmd_stcor},
    {"CMD_STSCO", cmd_stsco},
    {"CMD_CLEAR", cmd_clear},
    {"SCROLL", fn_scroll},
    {"TONE", fn_tone},
};

// Derived from the pairs above rather than written out by hand, so a routine added or removed
// there needs no second edit here. Being constexpr, it is computed while compiling, which requires
// the pairs and the helper to stay usable in constant expressions; an entry whose value is only
// known at run time would not build.
constexpr auto kBuiltinRows = rtn_rows(kBuiltinRoutines);
// Built from the same array as kBuiltinRows, which keeps the two in step; deriving one of them
// from another list would break that. Both are namespace-scope constants with static storage, so
// they stay valid for the whole run, even after builtins_attach has returned.
constexpr auto kBuiltinHandlers = rtn_handlers(kBuiltinRoutines);

}  // namespace

// Does the start-up work in three calls: it attaches the handlers to their rows, installs the
// picture writer and registers the debugger's initialiser. It takes nothing and returns nothing,
// so a caller gets no status back from it. A program that skipped this call would leave all three
// undone, which is why it has to come before the first run.
void builtins_attach() {
  // The handlers go first and the rows second. The pairs themselves are not passed, so a routine
  // reaches the table only through these two derived arrays.
  rtn_attach(kBuiltinHandlers, kBuiltinRows);
  // Needed besides the table: the TRANSFORM entry merely stores the address of fn_transform, and
  // attaching it does not run this installation.
  picture_writer_install();
  // Passes kdb_hook_init itself, without parentheses, so it is handed over here and not called on
  // this line. Writing it as a call would run the initialiser during attachment and pass on its
  // result instead.
  run_set_debugger_init(kdb_hook_init);
}
