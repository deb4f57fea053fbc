// The table of the built-in library's routines, by name.
#include "builtins/builtin_routines.h"

#include "builtins/binary_conversions.h"
#include "builtins/case_functions.h"
#include "builtins/ebcdic_tables.h"
#include "builtins/library_listings.h"
#include "builtins/null_functions.h"
#include "builtins/number_text_functions.h"
#include "builtins/numeric_functions.h"
#include "builtins/picture_routines.h"
#include "builtins/picture_writer.h"
#include "builtins/set_commands.h"
#include "builtins/text_functions.h"
#include "builtins/type_functions.h"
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
