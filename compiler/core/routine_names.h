// The names of the runtime's routines: the one list that compiled code links against.
//
// Compiled modules name every runtime routine they call by text; the loader
// binds each name to a row of this list, and the virtual machine attaches the
// handler of row i to the same i. The compiler's external-name table and the
// built-in prototypes spell their internal routine names from the same list.
//
// Names are upper case. Two names occur twice (CMD_DOX, KVN_GETAREAX); a
// lookup finds the first row. The line-information getter is registered with
// one trailing blank, so its name without the blank is no routine.
//
// Rows are only ever appended: a row never moves, so the row numbers that
// compiled code and the runtime share stay what they were.
#pragma once
#include <cstdint>
#include <string_view>

inline constexpr int kRoutineCount = 414;

// In row order.
inline constexpr const char* kRoutineNames[kRoutineCount] = {
    "ASC2EBC", "_ABS", "ARRAYCONT", "ACOPY", "ACOPY_", "MCOPY", "ADEL", "MDEL", "ADIR",
    "ADIR_", "MDIR", "MFIELDS", "AFIELDS", "AFIELDS_", "AFILL", "AINS", "MINS", "_ALIAS",
    "_DBF", "INDEXALIAS", "ALLTRIM", "AMPM", "CMD_APPNDFRM", "AREDIM", "ARRAYLEN", "ALEN",
    "ADIM", "ASCAN", "ASC", "ASORT", "MSORT", "AXCHG", "ARRAYSTORE", "ATTRIB", "CMD_AVERAGE",
    "CMD_SUM", "BIN2F", "BIN2I", "BIN2L", "BIN2W", "KVN_CLRKEYB", "BOF", "ASCIICOR",
    "DECODCOR", "CDOW", "CDOW_", "CD", "CHR", "CMD_CLEAR", "CMONTH", "CMONTH_", "CMD_COPYF",
    "CMD_COPYTO", "CMD_COPYSTRU", "CMD_COUNT", "CMD_COPYFILE", "CMD_CREATE", "CTOD",
    "CMD_TYPE", "CURDIR", "_DATE", "DAY", "DAYS", "CMD_QUIT", "DBFILTER", "DBRELATION",
    "DBRSELECT", "INDEXFOR", "INDEXKEY", "ADECLARE", "CMD_DELETE", "_DELETED", "CMD_DELEFILE",
    "_FERROR", "_DESCEND", "DIFFERENCE", "CMD_DIR", "DISKSPACE", "DMY", "CMD_DOX", "CMD_DOX",
    "CALL", "ADDRESS", "DOW", "DTOC", "DTOS", "EBC2ASC", "ELAPTIME", "EMPTY", "EOF",
    "CMD_ERASE", "EVAL", "EVALCOMP", "EVALEXEC", "EVALUATE", "CMD_EXEC", "KXEXEPSD",
    "STNAM_KXMAC", "EXEC_KXMAC", "KEXP", "F2BIN", "_AT", "_FCLOSE", "_FCOMMIT", "FIELDCONT",
    "FCOUNT", "_FCREATE", "_FIELD", "FIELDNAME", "_FILE", "MEMOLINE", "MLCOUNT", "MLPOS",
    "_FOPEN", "FOUND", "FPATH", "_FREADSTR", "_FREAD", "SETCOLOR", "_FSEEK", "_SET", "_FWRITE",
    "KVN_GETAREAX", "AINIT", "MINIT", "KVN_STFIELD", "GETE", "_GETENV", "HARDCR", "HEADER",
    "I2BIN", "INDEXORD", "INITCAP", "KXINITCONST", "KXCALLAPI", "KXCALLAPI_", "_INT",
    "ISALPHA", "ISCOLOR", "ISCOLOUR", "ISFUNC", "ISLOWER", "PRINSTATUS", "ISUPPER", "ISNULL",
    "UNNULL", "CMD_JOIN", "L2BIN", "CMD_LOCAL", "CMD_STATIC", "_LEFT", "LEN", "LENNUM",
    "_LIKE", "CMD_DISPLAY", "CMD_LIST", "CMD_LOCATE", "CMD_CONTINUE", "KLOG10", "KLOG",
    "LOWER", "CMD_LPRI", "CMDO_LPRI", "LASTREC", "RECCOUNT", "LTRIM", "LUPDATE",
    "KVN_EXPNDSTRMC", "MD", "MDY", "_MEMORY", "_MEMORY_", "CMD_APPBLNK", "CMD_CLOSE",
    "CMD_ZAP", "CMD_COMMIT", "CMD_GOTO", "CMD_REPL_X", "CMD_REPL_S", "CMD_SEEK", "CMD_SELECT",
    "CMD_STFLTR", "CMD_STREL", "CMD_SKIP", "CMD_UNLOCK", "CMD_USE", "KVN_PSHTMPSEL",
    "KVN_POPTMPSEL", "FLOCK", "RLOCK", "_SEEK", "KVN_REPLACE", "KVN_LOCK", "KVN_SYNCKNX",
    "KVN_GETAREAX", "LOCK", "CMD_PARAM", "CMD_PRIVATE", "CMD_PUBLIC", "OPEN_FASE",
    "CLOSE_FASE", "PCOUNT", "CMD_INDEXON", "CMD_INDUSE", "CMD_STIND", "CMD_STORD",
    "STLINFOD_KXLINFO", "STLINFON_KXLINFO", "GTLINFO_KXLINFO ", "KVN_PRN_FLUSHALL",
    "KVN_RETURN", "_RETU", "LDI_KXRPN", "LDF_KXRPN", "LDL_KXRPN", "LDC_KXRPN", "LDCX_KXRPN",
    "LDD_KXRPN", "LDV_KXRPN", "LDP_KXRPN", "LDN_KXRPN", "LDNL_KXRPN", "LDCB_KXRPN",
    "TOSTK_KXRPN", "TOSTKA_KXRPN", "TOSTKX_KXRPN", "POP_KXRPN", "POPSTK_KXRPN", "ASSGNL_KXRPN",
    "ASSGNR_KXRPN", "ADD_KXRPN", "SUB_KXRPN", "MUL_KXRPN", "DIV_KXRPN", "EXP_KXRPN",
    "REM_KXRPN", "NEG_KXRPN", "UNV_KXRPN", "PRINCL_KXRPN", "PRINCR_KXRPN", "PRDECL_KXRPN",
    "PRDECR_KXRPN", "PSINCL_KXRPN", "PSINCR_KXRPN", "PSDECL_KXRPN", "PSDECR_KXRPN",
    "CPADD_KXRPN", "CPSUB_KXRPN", "CPMUL_KXRPN", "CPDIV_KXRPN", "CPEXP_KXRPN", "CPREM_KXRPN",
    "CPUNV_KXRPN", "CMP_KXRPN", "CMPT_KXRPN", "CMPTX_KXRPN", "CMPDOL_KXRPN", "CMPID_KXRPN",
    "CMPZR_KXRPN", "STNDX_KXRPN", "EXPNDMC_KXRPN", "EXPNDSTRMC_KXRPN", "ALLOC_ARR", "MOD10",
    "MOD11", "MOD", "MONTH", "MEMOREAD", "MEMOTRAN", "MEMOWRIT", "NETERR", "NETNAME",
    "NETWORK", "OS", "KXEXESWP", "CMD_PACK", "CMD_PACK_", "PAD", "CMD_STPIC", "PROGNAME",
    "CMD_PRIN", "CMDO_PRIN", "_PRIVATE", "PROCLINE", "PROCNAME", "_PUBLIC", "_RAND", "RAT",
    "_RAW", "RD", "CMD_RECALL", "RECNO", "_RELEASE", "CMD_CLEMEM", "CMD_RELEASE", "CMD_RENAME",
    "_REPLACE", "REPLICATE", "CMD_RESTS", "CMD_RESTS_", "CMD_RESTORE", "CMD_RESTORE_",
    "READEXIT", "_RIGHT", "CMD_REINDEX", "ROUND", "RECSIZE", "RTRIM", "TRIM", "CMD_RUN",
    "CMD_SAVES", "CMD_SAVES_", "CMD_SAVE", "SECONDS", "SCROLL", "SECS", "_SELECT_", "CMD_SET",
    "CMD_SETPRE", "SIGN", "SOUNDEX", "CMD_SORT", "SPACE", "KSQRT", "CMD_STALT", "CMD_STCOR",
    "CMD_STCRS", "CMD_STCUR", "CMD_STDAT", "CMD_STDAT_", "CMD_STDEC", "CMD_STEPOCH",
    "CMD_STDEF", "CMD_STDEL", "CMD_STDEV", "CMD_STDLM", "CMD_STHOR", "CMD_STMES", "CMD_STMRG",
    "CMD_STMRK", "STOD", "CMD_STORE", "_STORE", "CMD_STPAT", "SETPRC", "CMD_STPRN",
    "CMD_STPTO", "STRTRAN", "STR", "STRZERO", "CMD_COPYSTRUX", "CMD_CREATEF", "CMD_CREATEX",
    "CMD_STSCO", "CMD_STSEP", "STUFF", "CMD_STVOI", "MID", "SUBSTR", "CMD_STTPC", "TERMLOG",
    "KTERMNAME", "TERMWRITE", "_TIME", "KTIME", "TONE", "CMD_TOTAL", "TRANSFORM", "CMD_TRAN",
    "TSTRING", "_TYPE", "VTYPE", "_TYPE_", "UNIQUEVIOL", "CMD_UPDATE", "UPPER", "USED", "VAL",
    "KXPSDVECALL", "KXREAVECALL", "W2BIN", "YEAR", "_MIN", "_MAX", "GETSWAP_OVKLDR", "WIPEVAR",
    "WIPEBLOCK", "STREXPAND", "PRM_CODEB", "KXSTCODEB", "CREAT_TMPARR", "APPEND_TMPARR",
    "EXPANDHTML", "TRANSLATEHTML", "LOADOEDLL", "FREEOEDLL", "CMD_STDBTYPE", "DBTYPE",
    "CMD_STORBLIB", "ZEPFIELDCOUNT", "ZEPFIELDNAME", "ZEPFIELDVALUE", "ZEPCONFIGVAR",
    "ZEPENCODE", "ZEPDECODE", "DTOT", "CTOT", "TTOC", "DATETIME", "HOUR", "MINUTE", "SEC",
    "TORPN_TMPARR", "CMD_EJEC",
};

// The row of exactly this name (case and blanks count), or -1. The compiler's
// and the runtime's lookups go through it; no allocation, a sorted search.
int routine_find(std::string_view name);

// The name of a row; "" for a row outside the list.
const char* routine_name(int row);

// The row of a name known when the program is built (the routines that the
// interpreter and the runtime call directly); a misspelt name does not compile.
consteval int routine_row(std::string_view name) {
  for (int row = 0; row < kRoutineCount; ++row)
    if (name == kRoutineNames[row]) return row;
  throw "no routine of this name";
}
