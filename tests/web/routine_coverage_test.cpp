// The routines of the whole runtime (virtual machine, built-in library,
// data access, web host): the rows still on their stop-gaps once everything is attached.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "builtins/builtin_routines.h"
#include "data/data_routines.h"
#include "vm/routine_table.h"
#include "web/web_routines.h"

namespace {

// Every routine not built yet, once per name. A row that gets its handler
// must leave this list in the same change.
const std::vector<std::string> kStillOnStopGaps = {
    "ASC2EBC", "_ABS", "ARRAYCONT", "ACOPY", "ACOPY_", "MCOPY", "ADEL", "MDEL", "ADIR",
    "ADIR_", "MDIR", "MFIELDS", "AFIELDS", "AFIELDS_", "AFILL", "AINS", "MINS", "_ALIAS",
    "_DBF", "INDEXALIAS", "ALLTRIM", "AMPM", "CMD_APPNDFRM", "AREDIM", "ARRAYLEN", "ALEN",
    "ADIM", "ASCAN", "ASC", "ASORT", "MSORT", "AXCHG", "ARRAYSTORE", "ATTRIB", "CMD_AVERAGE",
    "CMD_SUM", "BIN2F", "BIN2I", "BIN2L", "BIN2W", "BOF", "ASCIICOR", "DECODCOR", "CDOW",
    "CDOW_", "CD", "CHR", "CMD_CLEAR", "CMONTH", "CMONTH_", "CMD_COPYF", "CMD_COPYTO",
    "CMD_COPYSTRU", "CMD_COUNT", "CMD_COPYFILE", "CMD_CREATE", "CTOD", "CURDIR",
    "_DATE", "DAY", "DAYS", "DBFILTER", "DBRELATION", "DBRSELECT", "INDEXFOR", "INDEXKEY",
    "ADECLARE", "CMD_DELETE", "_DELETED", "CMD_DELEFILE", "_FERROR", "_DESCEND", "DIFFERENCE",
    "DISKSPACE", "DMY", "DOW", "DTOC", "DTOS", "EBC2ASC", "ELAPTIME",
    "EMPTY", "EOF", "CMD_ERASE", "KXEXEPSD", "KEXP", "F2BIN", "_AT", "_FCLOSE", "_FCOMMIT",
    "FIELDCONT", "FCOUNT", "_FCREATE", "_FIELD", "FIELDNAME", "_FILE", "MEMOLINE", "MLCOUNT",
    "MLPOS", "_FOPEN", "FOUND", "FPATH", "_FREADSTR", "_FREAD", "SETCOLOR", "_FSEEK",
    "_FWRITE", "KVN_GETAREAX", "AINIT", "MINIT", "KVN_STFIELD", "GETE", "_GETENV", "HARDCR",
    "HEADER", "I2BIN", "INDEXORD", "INITCAP", "_INT", "ISALPHA", "ISCOLOR", "ISCOLOUR",
    "ISFUNC", "ISLOWER", "ISUPPER", "ISNULL", "UNNULL", "CMD_JOIN", "L2BIN", "_LEFT", "LEN",
    "LENNUM", "_LIKE", "CMD_DISPLAY", "CMD_LIST", "CMD_LOCATE", "CMD_CONTINUE", "KLOG10",
    "KLOG", "LOWER", "LASTREC", "RECCOUNT", "LTRIM", "LUPDATE", "MD", "MDY",
    "_MEMORY", "_MEMORY_", "CMD_APPBLNK", "CMD_CLOSE", "CMD_ZAP", "CMD_COMMIT", "CMD_GOTO",
    "CMD_REPL_X", "CMD_REPL_S", "CMD_SEEK", "CMD_SELECT", "CMD_STFLTR", "CMD_STREL",
    "CMD_SKIP", "CMD_UNLOCK", "CMD_USE", "KVN_PSHTMPSEL", "KVN_POPTMPSEL", "FLOCK", "RLOCK",
    "_SEEK", "KVN_REPLACE", "KVN_LOCK", "KVN_SYNCKNX", "LOCK", "CMD_INDEXON", "CMD_INDUSE",
    "CMD_STIND", "CMD_STORD", "MOD10", "MOD11", "MOD",
    "MONTH", "MEMOREAD", "MEMOTRAN", "MEMOWRIT", "NETERR", "NETNAME", "NETWORK", "OS",
    "CMD_PACK", "CMD_PACK_", "PAD", "CMD_STPIC", "PROGNAME", "PROCLINE", "PROCNAME", "_RAND",
    "RAT", "_RAW", "RD", "CMD_RECALL", "RECNO", "CMD_RENAME", "_REPLACE", "REPLICATE",
    "CMD_RESTS", "CMD_RESTS_", "CMD_RESTORE", "CMD_RESTORE_", "READEXIT", "_RIGHT",
    "CMD_REINDEX", "ROUND", "RECSIZE", "RTRIM", "TRIM", "CMD_RUN", "CMD_SAVES", "CMD_SAVES_",
    "CMD_SAVE", "SECONDS", "SCROLL", "SECS", "_SELECT_", "SIGN",
    "SOUNDEX", "SPACE", "KSQRT", "CMD_STCOR",
    "STOD", "_STORE",
    "STRTRAN", "STR", "STRZERO", "CMD_COPYSTRUX", "CMD_CREATEF",
    "CMD_CREATEX", "CMD_STSCO", "STUFF", "MID", "SUBSTR",
    "TERMLOG", "KTERMNAME", "TERMWRITE", "_TIME", "KTIME", "TONE", "CMD_TOTAL",
    "TRANSFORM", "TSTRING", "_TYPE", "VTYPE", "_TYPE_", "UNIQUEVIOL", "CMD_UPDATE", "UPPER",
    "USED", "VAL", "W2BIN", "YEAR", "_MIN", "_MAX", "STREXPAND",
    "CMD_STDBTYPE", "DBTYPE",
    "DTOT", "CTOT", "TTOC", "DATETIME", "HOUR", "MINUTE", "SEC",
};

TEST(RoutineCoverage, RowsStillOnStopGapsAreListed) {
  builtins_attach();
  data_attach();
  web_routines_attach();
  std::vector<std::string> found;
  std::set<std::string> names;
  for (int row = 0; row < kRoutineCount; ++row) {
    RoutineTableEntry e = rtn_entry(row);
    ASSERT_NE(e.handler, nullptr) << e.name;
    if (rtn_stopgap(row) && names.insert(e.name).second) found.push_back(e.name);
  }
  EXPECT_EQ(found, kStillOnStopGaps);
  EXPECT_EQ(found.size(), 268u);
}

}  // namespace
