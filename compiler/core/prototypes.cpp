// The built-in prototype rows and the command routines, as data.
//
// Row order matters: an abbreviated name finds the first row, in this order,
// that allows abbreviation and begins with it. Rows that reach the same
// routine under two written names (EXP and _EXP, LOCK and _LOCK) keep their
// own rows.
#include "compiler/core/prototypes.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "base/packed_texts.h"

namespace {

// The rows as written; the program holds them packed (below).
constexpr ProtoEntry kRows[kProtoRows + 1] = {
    {"ABS", "_ABS", "NN", 0xc3e},
    {nullptr, "ACOPY", "LII[nnn", 0xc7a},
    {nullptr, "ACHOICE", "NNNNNI[#cnniccc", 0xc3d},
    {nullptr, "ADDRESS", "*C", 0xc1c},
    {nullptr, "ADECLARE", "L**", 0xc18},
    {nullptr, "ADEL", "LIN[n", 0xc3a},
    {nullptr, "ADIM", "NI", 0xc1c},
    {nullptr, "ADIR", "N[ciiiii", 0xc7e},
    {nullptr, "AFIELDS", "N[iiii#", 0xc7e},
    {nullptr, "AFILL", "LI*[nn", 0xc3a},
    {nullptr, "AINIT", "LC;", 0xc38},
    {nullptr, "AINS", "LIN[n", 0xc3a},
    {nullptr, "ALEN", "NI", 0xc1c},
    {"ALIAS", "_ALIAS", "C[n", 0xcbe},
    {nullptr, "ALLTRIM", "CC", 0xc1c},
    {nullptr, "AMPM", "CC", 0xc1c},
    {nullptr, "AREDIM", "LIN", 0xc3a},
    {nullptr, "ARRAYCONT", "*CN", 0xc3e},
    {nullptr, "ARRAYLEN", "NC", 0xc1c},
    {nullptr, "ARRAYSTORE", "L*CN", 0xc3a},
    {nullptr, "ASC", "NC", 0xc1c},
    {nullptr, "ASC2EBC", "CC", 0xc1c},
    {nullptr, "ASCAN", "NI*[nnl", 0xc3e},
    {nullptr, "ASCIICOR", "NC", 0xc1c},
    {nullptr, "ASORT", "LI[nnc", 0xc3a},
    {"AT", "_AT", "NCC[n", 0xc3e},
    {nullptr, "ATTRIB", "CC[c", 0xc3c},
    {nullptr, "AUTOREC", "L[l", 0x3a},
    {nullptr, "AUTORUN", "L[l", 0x3a},
    {nullptr, "AUTOCLOSE", "L[l", 0x3a},
    {nullptr, "AXCHG", "LINN", 0xc3a},
    {"BELL", "_BELL", "L[nn", 0x3a},
    {nullptr, "BIN2I", "NC", 0xc1c},
    {nullptr, "BIN2F", "NC", 0xc1c},
    {nullptr, "BIN2L", "NC", 0xc1c},
    {nullptr, "BIN2W", "NC", 0xc1c},
    {nullptr, "BOF", "L[#", 0xc3e},
    {nullptr, "BUTMOUSE", "N", 0xc},
    {nullptr, "CALL", "*;", 0xc3d},
    {nullptr, "CALLOEDLL", "*NC;", 0xc3d},
    {nullptr, "CAPSLOCK", "L[l", 0x3a},
    {nullptr, "CD", "LC", 0xc1c},
    {nullptr, "CDOW", "CD", 0xc5c},
    {nullptr, "CHR", "CN", 0xc3e},
    {nullptr, "CMONTH", "CD", 0xcdc},
    {nullptr, "COL", "N", 0x41c},
    {nullptr, "CTOD", "DC", 0xc1c},
    {nullptr, "CTOT", "TC", 0xc1c},
    {nullptr, "CURDIR", "C[c", 0xc3c},
    {"DATE", "_DATE", "D[d", 0xc3e},
    {nullptr, "DATETIME", "T", 0xc1e},
    {nullptr, "DAY", "ND", 0xc1c},
    {nullptr, "DAYS", "NN", 0xc3e},
    {nullptr, "DBEDIT", "L[nnnniccccccccccclllln", 0x39},
    {"DBF", "_DBF", "C[n", 0xc3e},
    {nullptr, "DBFILTER", "C[#", 0xc3e},
    {nullptr, "DBRELATION", "C[n#", 0xc3e},
    {nullptr, "DBRSELECT", "N[n#", 0xc3e},
    {nullptr, "DBTYPE", "C[c", 0xc3c},
    {nullptr, "DECODCOR", "CN", 0xc3e},
    {"DELETED", "_DELETED", "L[#", 0xcbe},
    {"DESCEND", "_DESCEND", "**", 0xc1c},
    {nullptr, "DIFFERENCE", "NCC", 0xc1c},
    {nullptr, "DISKSPACE", "N[n", 0xc3e},
    {nullptr, "DOSERROR", "N[n", 0x3e},
    {nullptr, "DMY", "CD", 0xc1c},
    {nullptr, "DOW", "ND", 0xc1c},
    {nullptr, "DTOC", "CD", 0xc1c},
    {nullptr, "DTOS", "CD", 0xc1c},
    {nullptr, "DTOT", "TD", 0xc1c},
    {nullptr, "EBC2ASC", "CC", 0xc1c},
    {nullptr, "EDITING", "L", 0x1c},
    {nullptr, "ELAPTIME", "CCC", 0xc1c},
    {nullptr, "EMPTY", "L*", 0xc9c},
    {nullptr, "EOF", "L[#", 0xc3e},
    {nullptr, "ERRORLEVEL", "N[n", 0x3a},
    {nullptr, "EVAL", "**;", 0xc3d},
    {nullptr, "EVALCOMP", "CCII", 0xc3c},
    {nullptr, "EVALEXEC", "*CI", 0xc3d},
    {nullptr, "EVALUATE", "*CII", 0xc3d},
    {"EXP", "KEXP", "NN", 0xc3e},
    {"_EXP", "KEXP", "NN", 0xc3e},
    {nullptr, "EXPANDHTML", "CC", 0xc3c},
    {nullptr, "EXPLODE", "L[nnnn", 0x3e},
    {nullptr, "F2BIN", "CN", 0xc3e},
    {"FCLOSE", "_FCLOSE", "LN", 0xc3a},
    {"FCOMMIT", "_FCOMMIT", "LN", 0xc3a},
    {nullptr, "FCOUNT", "N[#", 0xcbe},
    {"FCREATE", "_FCREATE", "NC[n", 0xc3e},
    {"FERROR", "_FERROR", "N", 0xc1c},
    {"FIELD", "_FIELD", "CN[#", 0xc3e},
    {nullptr, "FIELDCONT", "*C[c", 0xc3c},
    {nullptr, "FIELDNAME", "CN[#", 0xc3e},
    {"FILE", "_FILE", "LC", 0xc1c},
    {nullptr, "FLOCK", "L[n#", 0xcbc},
    {"FOPEN", "_FOPEN", "NC[n", 0xc3e},
    {nullptr, "FOUND", "L[#", 0xcbe},
    {nullptr, "FPATH", "CC[l", 0xc3e},
    {"FREAD", "_FREAD", "NNIN", 0xc3e},
    {"FREADSTR", "_FREADSTR", "CNN[c", 0xc3e},
    {nullptr, "FREEOEDLL", "LN", 0xc3a},
    {"FSEEK", "_FSEEK", "NNN[n", 0xc3e},
    {"FWRITE", "_FWRITE", "NNC[n", 0xc3a},
    {nullptr, "GETE", "CC", 0xc1c},
    {"GETENV", "_GETENV", "CC", 0xc1c},
    {nullptr, "GETMOUSE", "N", 0xc},
    {nullptr, "GOTOGET", "N[n", 0x3b},
    {nullptr, "HARDCR", "CC", 0xc1c},
    {nullptr, "HEADER", "N[#", 0xc3e},
    {nullptr, "HOUR", "NT", 0xc1e},
    {nullptr, "I2BIN", "CN", 0xc1c},
    {nullptr, "IDLEB", "L[n", 0x3e},
    {nullptr, "IDLEM", "L[n", 0x3e},
    {nullptr, "IDLEP", "L[n", 0x3e},
    {nullptr, "INDEXALIAS", "C[nnl", 0xc3e},
    {nullptr, "INDEXFOR", "C[n#", 0xc3e},
    {nullptr, "INDEXKEY", "C[n#", 0xcbe},
    {nullptr, "INDEXORD", "N[#", 0xc3e},
    {nullptr, "INITCAP", "CC", 0xc1c},
    {nullptr, "INKEY", "N[n", 0xbb},
    {"INT", "_INT", "NN", 0xc3e},
    {nullptr, "ISALPHA", "LC", 0xc1c},
    {nullptr, "ISALT", "L", 0xc},
    {nullptr, "ISCOLOR", "L", 0xc1c},
    {nullptr, "ISCOLOUR", "L", 0xc1c},
    {nullptr, "ISCTRL", "L", 0xc},
    {nullptr, "ISFUNC", "LC", 0xc1c},
    {nullptr, "ISINS", "L", 0xc},
    {nullptr, "ISLOWER", "LC", 0xc1c},
    {nullptr, "ISLSHIFT", "L", 0xc},
    {nullptr, "ISMOUSE", "L", 0xc},
    {nullptr, "ISNULL", "LX", 0xc1c},
    {nullptr, "ISPRINTER", "L", 0x1c},
    {nullptr, "ISRSHIFT", "L", 0xc},
    {nullptr, "ISUPPER", "LC", 0xc1c},
    {"KTIME", "KTIME", "C[*", 0xc1c},
    {nullptr, "KXONXOFF", "L[l", 0x36},
    {nullptr, "KXCALLAPI", "*;", 0xc79},
    {nullptr, "L2BIN", "CN", 0xc1c},
    {nullptr, "LASTKEY", "N", 0x8c},
    {nullptr, "LASTREC", "N[#", 0xcbe},
    {"LEFT", "_LEFT", "CCN", 0xc3e},
    {nullptr, "LEN", "NX", 0xc1c},
    {nullptr, "LENNUM", "NN", 0xc3e},
    {"LIKE", "_LIKE", "LCC", 0xc1c},
    {nullptr, "LOADOEDLL", "NC", 0xc1c},
    {"LOCK", "RLOCK", "L[n#", 0xc3c},
    {"_LOCK", "RLOCK", "L[n#", 0xc3c},
    {"LOG", "KLOG", "NN", 0xc3e},
    {"_LOG", "KLOG", "NN", 0xc3e},
    {"LOG10", "KLOG10", "NN", 0xc3e},
    {"_LOG10", "KLOG10", "NN", 0xc3e},
    {nullptr, "LOWER", "CC", 0xc9c},
    {nullptr, "LTRIM", "CC", 0xc9c},
    {nullptr, "LUPDATE", "D[#", 0xc3e},
    {"MAX", "_MAX", "NNN", 0xc3e},
    {nullptr, "MAXCOL", "N", 0x1c},
    {nullptr, "MAXROW", "N", 0x1c},
    {nullptr, "MCOL", "N", 0x1c},
    {nullptr, "MCOPY", "LII", 0xc18},
    {nullptr, "MD", "LC", 0xc1c},
    {nullptr, "MDEL", "LIN[n", 0xc3a},
    {nullptr, "MDIR", "N[ci", 0xc3c},
    {nullptr, "MDY", "CD", 0xc1c},
    {nullptr, "MEMOEDIT", "C[xxxxxxxxxxxxxxxix", 0x3d},
    {nullptr, "MEMOLINE", "CC[nnnll", 0xc3e},
    {nullptr, "MEMOREAD", "CC", 0xc1c},
    {"MEMORY", "_MEMORY", "N[n", 0xcdc},
    {nullptr, "MEMOTRAN", "CC[cc", 0xc3c},
    {nullptr, "MEMOWRIT", "LCC", 0xc1c},
    {nullptr, "MFIELDS", "N[i#", 0xc3e},
    {nullptr, "MID", "CCN[n", 0xc3e},
    {"MIN", "_MIN", "NNN", 0xc3e},
    {nullptr, "MINIT", "LIN;", 0xc3a},
    {nullptr, "MINUTE", "NT", 0xc1e},
    {nullptr, "MINS", "LIN[n", 0xc3a},
    {nullptr, "MLCOUNT", "NC[nnll", 0xc3e},
    {nullptr, "MLPOS", "NC[nnnll", 0xc3e},
    {nullptr, "MOD", "NNN", 0xc3e},
    {nullptr, "MOD10", "CC", 0xc1c},
    {nullptr, "MOD11", "CC", 0xc1c},
    {nullptr, "MONTH", "ND", 0xc9c},
    {nullptr, "MROW", "N", 0x41c},
    {nullptr, "ZEPFIELDCOUNT", "N", 0xc1c},
    {nullptr, "ZEPFIELDNAME", "CN", 0xc1c},
    {nullptr, "ZEPFIELDVALUE", "C*", 0xc1c},
    {nullptr, "ZEPCONFIGVAR", "CC", 0xc3c},
    {nullptr, "ZEPENCODE", "CC", 0xc1c},
    {nullptr, "ZEPDECODE", "CC", 0xc1c},
    {nullptr, "MSORT", "LI[nnc", 0xc3a},
    {nullptr, "NETERR", "L", 0xc1c},
    {nullptr, "NETNAME", "C", 0xc9c},
    {nullptr, "NETWORK", "L", 0xc1c},
    {nullptr, "NEXTKEY", "N", 0xc},
    {nullptr, "NUMLOCK", "L[l", 0x3a},
    {nullptr, "OS", "C", 0xc1c},
    {nullptr, "PAD", "CCN[c", 0xc3e},
    {nullptr, "PCOL", "N", 0xc1c},
    {nullptr, "PCOUNT", "N", 0xc9c},
    {nullptr, "POSCUR", "LNN", 0x3e},
    {nullptr, "POSMOUSE", "LNN", 0x3e},
    {nullptr, "PRINSTATUS", "L[*", 0x1c},
    {"PRIVATE", "_PRIVATE", "L*", 0xc18},
    {nullptr, "PROCLINE", "N", 0xc9c},
    {nullptr, "PROCNAME", "C", 0xc9c},
    {nullptr, "PROGNAME", "C", 0xc1c},
    {nullptr, "PROW", "N", 0xc1c},
    {"PUBLIC", "_PUBLIC", "L*", 0xc18},
    {"RAND", "_RAND", "N[n", 0xc3e},
    {nullptr, "RAT", "NCC[n", 0xc3e},
    {"RAW", "_RAW", "CC", 0xc1c},
    {nullptr, "RD", "LC", 0xc1c},
    {nullptr, "READEXIT", "L[l", 0x3a},
    {nullptr, "READINSERT", "L[l", 0x3a},
    {nullptr, "READVAR", "C", 0x9c},
    {nullptr, "RECCOUNT", "N[#", 0xcbe},
    {nullptr, "RECNO", "N[#", 0xcbe},
    {nullptr, "RECSIZE", "N[#", 0xc3e},
    {nullptr, "REDRAW", "L", 0x10},
    {"RELEASE", "_RELEASE", "L*", 0xc18},
    {"REPLACE", "_REPLACE", "L**", 0xc19},
    {nullptr, "REPLICATE", "CCN", 0xcbe},
    {nullptr, "RESTKEY", "LC", 0x1c},
    {nullptr, "RESTSCREEN", "LNNNNC[l", 0x7a},
    {"RETURN", "_RETU", "*[*", 0xcba},
    {"RIGHT", "_RIGHT", "CCN", 0xc3e},
    {nullptr, "RLOCK", "L[n#", 0xcbc},
    {nullptr, "ROUND", "NNN", 0xcbe},
    {nullptr, "ROW", "N", 0x1c},
    {nullptr, "RTRIM", "CC", 0xc9c},
    {nullptr, "SAVEKEY", "C", 0x1c},
    {nullptr, "SAVESCREEN", "CNNNN[l", 0x7e},
    {nullptr, "SCRLOCK", "L[l", 0x3a},
    {nullptr, "SCROLL", "LNNNN[nc", 0x3a},
    {nullptr, "SEC", "NT", 0xc1e},
    {nullptr, "SECONDS", "N", 0xc9c},
    {nullptr, "SECS", "NC", 0xc1c},
    {"SEEK", "_SEEK", "LC[#", 0xc3d},
    {"SELECT", "_SELECT_", "*[*", 0xcbc},
    {"SET", "_SET", "CC", 0xc1c},
    {nullptr, "SETCANCEL", "L[l", 0x3a},
    {nullptr, "SETCOLOR", "C[c", 0xc38},
    {nullptr, "SETPRC", "LNN[l", 0xc3a},
    {nullptr, "SIGN", "NN", 0xc3e},
    {nullptr, "SOUNDEX", "CC", 0xc1c},
    {nullptr, "SPACE", "CN", 0xcbe},
    {"SQRT", "KSQRT", "NN", 0xc3e},
    {"_SQRT", "KSQRT", "NN", 0xc3e},
    {nullptr, "STOD", "DC", 0xc1c},
    {"STORE", "_STORE", "L*C", 0xc18},
    {nullptr, "STR", "CN[nnc", 0xc3e},
    {nullptr, "STREXPAND", "CC;", 0xc3c},
    {nullptr, "STRTRAN", "CCC[cnn", 0xc3e},
    {nullptr, "STRZERO", "CN[nn", 0xc3e},
    {nullptr, "STUFF", "CCNNC", 0xc3e},
    {nullptr, "SUBSTR", "CCN[n", 0xcbe},
    {nullptr, "TERMLOG", "C", 0x14},
    {"TERMNAME", "KTERMNAME", "C", 0x14},
    {nullptr, "TERMWRITE", "LC", 0x10},
    {"TIME", "_TIME", "C[*", 0xc1c},
    {nullptr, "TONE", "LNN", 0x3a},
    {nullptr, "TRANSFORM", "C*[c", 0xcbc},
    {nullptr, "TRANSLATEHTML", "CC[l", 0xc3e},
    {nullptr, "TSTRING", "CN", 0xc3e},
    {nullptr, "TRIM", "CC", 0xc1c},
    {"TYPE", "_TYPE", "CX", 0xc5c},
    {nullptr, "TTOC", "CT", 0xc1c},
    {nullptr, "UNIQUEVIOL", "N[#", 0xc3e},
    {nullptr, "UNNULL", "*X", 0xc1c},
    {nullptr, "UPDATED", "L", 0xc9c},
    {nullptr, "UPPER", "CC", 0xc9c},
    {nullptr, "USED", "L[#", 0xc3e},
    {nullptr, "VAL", "NC", 0xc1c},
    {nullptr, "VARREAD", "C", 0x1c},
    {nullptr, "VIDEOMODE", "N[n", 0x3e},
    {nullptr, "VTYPE", "CC", 0xc1c},
    {nullptr, "W2BIN", "CN", 0xc1c},
    {nullptr, "WIPEBLOCK", "LB", 0xc3a},
    {nullptr, "WIPEVAR", "LC", 0xc38},
    {nullptr, "XLASTKEY", "N", 0xc},
    {nullptr, "YEAR", "ND", 0xc1c},
    {nullptr, nullptr, nullptr, 0},
};

// The live dialect's command routines, in the order command statements name
// them; the end row has no name.
constexpr CommandRoutine kCommandRoutineTable[kCommandRoutines + 1] = {
    {"CMD_PRIN", 0}, {"CMD_APPBLNK", 1}, {"CMD_APPNDFRM", 1}, {"CMD_AVERAGE", 1}, {"CMD_QUIT", 0},
    {"CMD_CLEMEM", 0}, {"CMD_CLOSE", 0}, {"CMD_COMMIT", 0}, {"CMD_CONTINUE", 1}, {"CMD_COPYF", 0},
    {"CMD_COPYFILE", 0}, {"CMD_COPYSTRUX", 0}, {"CMD_COPYSTRU", 0}, {"CMD_COPYTO", 1},
    {"CMD_COUNT", 1}, {"CMD_CREATE", 0}, {"CMD_CREATEF", 0}, {"CMD_CREATEX", 0}, {"ALLOC_ARR", 0},
    {"CMD_STDBTYPE", 0}, {"CMD_DELEFILE", 0}, {"CMD_DELETE", 1}, {"CMD_DIR", 0}, {"CMD_EJEC", 0},
    {"CMD_ERASE", 0}, {"CMD_EXEC", 0}, {"CMD_FIND", 1}, {"CMD_GOTO", 1}, {"CMD_INDEXON", 1},
    {"CMD_JOIN", 1}, {"CMD_LIST", 1}, {"CMD_LOCAL", 0}, {"CMD_LOCATE", 1}, {"CMDO_LPRI", 0},
    {"CMD_LPRI", 0}, {"CMD_PACK", 3}, {"CMD_PARAM", 0}, {"CMD_PRIVATE", 0}, {"CMD_PUBLIC", 0},
    {"CMD_RECALL", 1}, {"CMD_REINDEX", 1}, {"CMD_RELEASE", 0}, {"CMD_RENAME", 0},
    {"CMD_REPL_X", 1}, {"CMD_REPL_S", 1}, {"CMD_RESTORE", 2}, {"KVN_RETURN", 1}, {"CMD_RUN", 0},
    {"CMD_SAVE", 0}, {"CMD_SEEK", 1}, {"CMD_SELWIN", 1}, {"CMD_SELECT", 0}, {"CMD_STALT", 0},
    {"CMD_SET", 0}, {"CMD_STCOR", 0}, {"CMD_STCUR", 0}, {"CMD_STDAT", 2}, {"CMD_STDEC", 0},
    {"CMD_STDEF", 0}, {"CMD_STDLM", 0}, {"CMD_STDEL", 0}, {"CMD_STDEV", 0}, {"CMD_STEPOCH", 0},
    {"CMD_STFLTR", 1}, {"CMD_STHOR", 0}, {"CMD_STIND", 1}, {"CMD_STMRG", 0}, {"CMD_STMRK", 0},
    {"CMD_STORBLIB", 0}, {"CMD_STORD", 1}, {"CMD_STPAT", 0}, {"CMD_STPIC", 0}, {"CMD_STPTO", 0},
    {"CMD_SETPRE", 0}, {"CMD_STPRN", 0}, {"CMD_STREL", 1}, {"CMD_STSEP", 0}, {"CMD_STTPC", 1},
    {"CMD_STVOI", 0}, {"CMD_SKIP", 1}, {"CMD_SORT", 1}, {"CMD_STATIC", 0}, {"CMD_STORE", 0},
    {"CMD_SUM", 1}, {"CMD_TOTAL", 1}, {"CMD_TYPE", 0}, {"CMD_UNLOCK", 0}, {"CMD_UPDATE", 1},
    {"CMD_USE", 1}, {"CMD_INDUSE", 1}, {"CMD_ZAP", 0},
    // DISPLAY's routine, after the language's own rows.
    {"CMD_DISPLAY", 1},
    {nullptr, 0},
};

}  // namespace

// With a row too few the end row would stand where the last row belongs; a
// row too many does not compile.
static_assert(kRows[kProtoRows - 1].routine_name != nullptr);
// The end row has to stay nameless, because pack_rows copies it with the others and proto_row
// hands it out for a row number out of range. Replacing it with a real row would still fill the
// array exactly, so this check is what stops such a build.
static_assert(kRows[kProtoRows].routine_name == nullptr);
// The command table keeps the same shape. Its length is a constant held apart from the list, so
// adding a command means raising that constant too; if the constant runs ahead of the list, the
// unfilled elements have null names and this check fails.
static_assert(kCommandRoutineTable[kCommandRoutines - 1].name != nullptr);
static_assert(kCommandRoutineTable[kCommandRoutines].name == nullptr);

namespace {

// The rows packed when the program is built: their names and signatures in
// one block of texts, each row holding where its texts begin.
constexpr size_t kTextBytes = [] {
  // The lambda runs during compilation, as its result is a template argument of PackedTexts. The
  // sum starts at 1, so the block is one byte larger than the texts themselves measure.
  size_t n = 1;
  // This must measure the same three texts of the same rows that pack_rows adds, the end row
  // included. A text column added to one has to be added to the other.
  for (const ProtoEntry& row : kRows)
    n += packed_bytes(row.user_name) + packed_bytes(row.routine_name) + packed_bytes(row.signature);
  return n;
}();

// The columns are parallel arrays indexed by row number. Holding offsets instead of pointers, a
// row takes 2 + 2 + 2 + 4 = 10 bytes beside its texts, and separate arrays need no padding between
// the 16-bit offsets and the 32-bit flags.
struct PackedRows {
  PackedTexts<kTextBytes> texts;
  // Offsets are 16 bits wide, so every text has to begin below byte 65536 of the block.
  uint16_t user[kProtoRows + 1] = {};
  uint16_t routine[kProtoRows + 1] = {};
  uint16_t signature[kProtoRows + 1] = {};
  // The flags keep their full 32 bits, as found_in_tables passes them on to the caller unchanged.
  uint32_t flags[kProtoRows + 1] = {};
};

// Fills all columns in one pass over kRows, so index `row` means the same row in each of them and
// in the source table. The name orders below depend on that, as they store source row numbers and
// look texts up by these offsets.
constexpr PackedRows pack_rows() {
  PackedRows packed;
  // The bound is inclusive: the end row is packed as well, at index kProtoRows, so that proto_row
  // can return it like any other.
  for (int row = 0; row <= kProtoRows; ++row) {
    packed.user[row] = packed.texts.add(kRows[row].user_name);
    packed.routine[row] = packed.texts.add(kRows[row].routine_name);
    packed.signature[row] = packed.texts.add(kRows[row].signature);
    packed.flags[row] = kRows[row].flags;
  }
  return packed;
}

// Being constexpr, the packed form is finished before the program starts. It needs no
// initialisation at run time, and the name orders below can read its offsets while they are
// themselves being built.
constexpr PackedRows kPacked = pack_rows();

// The command routines packed alike.
constexpr size_t kCommandTextBytes = [] {
  // The same sizing as for the rows, with one text per command; it has to match what pack_commands
  // adds.
  size_t n = 1;
  for (const CommandRoutine& command : kCommandRoutineTable) n += packed_bytes(command.name);
  return n;
}();

// Command routines have one name and no signature, so one offset column is enough; found_in_tables
// reports a null signature for them.
struct PackedCommands {
  PackedTexts<kCommandTextBytes> texts;
  uint16_t name[kCommandRoutines + 1] = {};
  // One byte is enough for the flags, whose largest value in the table is 3 (CMD_PACK). A flag of
  // 256 or more would need a wider column.
  uint8_t flags[kCommandRoutines + 1] = {};
};

constexpr PackedCommands pack_commands() {
  PackedCommands packed;
  // Inclusive again, so the nameless end row lands at index kCommandRoutines, where
  // command_routine expects it.
  for (int i = 0; i <= kCommandRoutines; ++i) {
    packed.name[i] = packed.texts.add(kCommandRoutineTable[i].name);
    packed.flags[i] = kCommandRoutineTable[i].flags;
  }
  return packed;
}

constexpr PackedCommands kPackedCommands = pack_commands();

// The names a lookup finds exactly, in name order, each with the row it
// finds, so a compile builds no index over them. Of equal names a user name
// wins over a routine name, and among routine names the row that has no
// user name (it writes the routine's own name), else the first in table
// order: the order a lookup gives them.
struct NamedRow {
  // The offset leads to the text through the block the order was built from: kPacked for prototype
  // names, kPackedCommands for commands. Searching an order with the other block would compare
  // unrelated texts.
  uint16_t name;  // offset into the packed texts
  int16_t row;
};

// The form a name has while the orders are being built: the text and rank serve sorting and the
// removal of duplicates, and then only the offset and row are carried over into a NamedRow.
struct NameCandidate {
  std::string_view name;
  int rank;  // 0 a user name, 1 the routine name of a row without one, 2 another routine name
  int row;
  uint16_t offset;
};

// Sorts by name first, so equal names become neighbours, and then puts the winner of each group in
// front. RLOCK, for example, is written by the LOCK and _LOCK rows with rank 2 and by its own row
// with rank 1, so its own row leads although it comes later in the table, and a lookup of RLOCK
// gets flags 0xcbc instead of 0xc3c.
constexpr bool before(const NameCandidate& a, const NameCandidate& b) {
  if (a.name != b.name) return a.name < b.name;
  if (a.rank != b.rank) return a.rank < b.rank;
  // The row number settles what remains, as std::sort does not keep equal elements in their
  // original order. KEXP is the routine of both the EXP and the _EXP row, each with rank 2, and
  // the EXP row wins because it stands first.
  return a.row < b.row;
}

// How many names the rows that have every one of `flags` write.
constexpr size_t written_names(uint32_t flags) {
  // The result sizes the array in name_candidates, so the row test and the count per row have to
  // agree with what that function writes. With `flags` 0 the test holds for every row. The ABS row
  // counts 2, for ABS and _ABS, and the ACOPY row counts 1.
  size_t n = 0;
  for (int row = 0; row < kProtoRows; ++row)
    if ((kRows[row].flags & flags) == flags) n += kRows[row].user_name != nullptr ? 2 : 1;
  return n;
}

// The names of those rows, sorted.
template <uint32_t Flags>
constexpr std::array<NameCandidate, written_names(Flags)> name_candidates() {
  // The array length is part of the return type, which is why the flags are a template parameter
  // and not an ordinary argument.
  std::array<NameCandidate, written_names(Flags)> all{};
  size_t n = 0;
  for (int row = 0; row < kProtoRows; ++row) {
    const ProtoEntry& r = kRows[row];
    // The same test as in written_names. If it let fewer rows through, the unused elements would
    // stay blank and sort to the front as empty names; if it let more through, the writes would
    // run past the array.
    if ((r.flags & Flags) != Flags) continue;
    // The row's two names become separate candidates that share one row number, so either spelling
    // leads to the same prototype. A row may even write one name twice, as KTIME does; ranks 0 and
    // 2 keep the pair in a fixed order.
    if (r.user_name != nullptr) all[n++] = {r.user_name, 0, row, kPacked.user[row]};
    all[n++] = {r.routine_name, r.user_name == nullptr ? 1 : 2, row, kPacked.routine[row]};
  }
  // Sorting has to come before distinct_names and first_of_each_name, which compare neighbours
  // only.
  std::sort(all.begin(), all.end(), before);
  return all;
}

// No flag is asked for, so this holds the names of all rows, duplicates included.
constexpr auto kProtoCandidates = name_candidates<0>();

// The command routines likewise, the first of equal names in table order.
constexpr std::array<NameCandidate, kCommandRoutines> command_candidates() {
  // The size leaves out the end row, whose null name could not be made into a string_view.
  std::array<NameCandidate, kCommandRoutines> all{};
  for (int i = 0; i < kCommandRoutines; ++i)
    all[i] = {kCommandRoutineTable[i].name, 0, i, kPackedCommands.name[i]};
  // Every rank here is 0, so equal names would be ordered by row number alone.
  std::sort(all.begin(), all.end(), before);
  return all;
}

constexpr auto kCommandCandidates = command_candidates();

// How many names sorted candidates hold, each counted once.
template <size_t N>
constexpr int distinct_names(const std::array<NameCandidate, N>& sorted) {
  // Counts the places where a name differs from the one before it, which gives the number of
  // different names only because the input is sorted. KEXP, held by two neighbouring candidates,
  // adds one.
  int n = 0;
  for (size_t i = 0; i < N; ++i)
    if (i == 0 || sorted[i].name != sorted[i - 1].name) ++n;
  return n;
}

// The first candidate of each name: the one a lookup finds.
template <int Names, size_t N>
constexpr std::array<NamedRow, Names> first_of_each_name(const std::array<NameCandidate, N>& sorted) {
  // Names has to be distinct_names of the same array: the test below is the same one, so exactly
  // that many elements are filled. As `before` puts the winner first in each group, keeping the
  // first element applies the whole order of preference.
  std::array<NamedRow, Names> named{};
  int n = 0;
  for (size_t i = 0; i < N; ++i)
    if (i == 0 || sorted[i].name != sorted[i - 1].name) named[n++] = {sorted[i].offset, int16_t(sorted[i].row)};
  return named;
}

// The candidates are passed twice, once to fix the array length as a template argument and once as
// the data. Both uses have to name the same array.
constexpr auto kProtoNamed = first_of_each_name<distinct_names(kProtoCandidates)>(kProtoCandidates);
constexpr auto kCommandNamed = first_of_each_name<distinct_names(kCommandCandidates)>(kCommandCandidates);

// The first entry of a name order over texts whose name is not below `name`.
template <size_t N, typename Texts>
const NamedRow* first_not_below(const std::array<NamedRow, N>& named, const Texts& texts, const char* name) {
  // A binary search, valid only while the comparison orders names as `before` did when the array
  // was sorted. Both go by unsigned byte values, so names that begin with an underscore stand
  // after those that begin with a capital letter.
  return std::lower_bound(named.begin(), named.end(), name, [&](const NamedRow& r, const char* n) {
    // The first letters order most pairs without a call.
    const char* text = texts.at(r.name);
    // Plain char may be signed, while strcmp and string_view compare bytes as unsigned. Without
    // the casts a name starting with a byte of 128 or more could be placed before the letters here
    // and after them by strcmp.
    if (text[0] != n[0]) return static_cast<unsigned char>(text[0]) < static_cast<unsigned char>(n[0]);
    // Reached when the first bytes are equal, which includes two empty texts; strcmp then decides
    // over the whole names.
    return std::strcmp(text, n) < 0;
  });
}

// The row of `name` in a name order over texts; -1 when none holds it.
template <size_t N, typename Texts>
int named_row(const std::array<NamedRow, N>& named, const Texts& texts, const char* name) {
  // Null has to be caught here, since the search reads the first byte of the name at once.
  if (name == nullptr) return -1;
  const NamedRow* at = first_not_below(named, texts, name);
  // The search gives the place where the name would stand, not proof that it is there, so the text
  // is compared again. "ABSX", for example, lands on ACHOICE and yields -1. The end test comes
  // first because a name above all others gives a position with no element to read.
  return at != named.end() && std::strcmp(texts.at(at->name), name) == 0 ? at->row : -1;
}

// The names of the rows that may be abbreviated, user and routine names
// alike, in name order, each with its row: the names that a name begins are
// the run of them that starts where the name itself would stand.
constexpr auto kAbbreviableNames = [] {
  // Unlike kProtoNamed, this order keeps equal names. Dropping them would leave the row preferred
  // by rank, whereas an abbreviation has to find the lowest row number among all rows that fit.
  constexpr auto sorted = name_candidates<kProtoAbbreviate>();
  std::array<NamedRow, sorted.size()> named{};
  for (size_t i = 0; i < sorted.size(); ++i) named[i] = {sorted[i].offset, int16_t(sorted[i].row)};
  return named;
}();

}  // namespace

// Applies to the built-in rows the rule that find_abbreviation in prototype_lookup.cpp applies to
// a table passed to proto_init; a change to the rule or to the minimum length belongs in both.
// find_row calls this only after proto_row_named has failed, so an exact name beats an
// abbreviation.
int proto_row_abbreviated(const char* name) {
  constexpr size_t kMinAbbreviation = 4;
  const size_t length = name == nullptr ? 0 : std::strlen(name);
  // Null and the empty name both count as length 0 and end here, before the search would read
  // through the pointer.
  if (length == 0) return -1;
  // Any text that begins with `name` sorts at or after it, and nothing else can stand between two
  // such texts. The matches are therefore one unbroken run from this position on.
  const NamedRow* at = first_not_below(kAbbreviableNames, kPacked.texts, name);
  int first = -1;
  for (; at != kAbbreviableNames.end(); ++at) {
    const char* written = kPacked.texts.at(at->name);
    // The first text that does not begin with the name ends the run. A text shorter than the name
    // differs at its terminating zero and stops the loop too, so below this line reading
    // written[length] stays within the text.
    if (std::strncmp(written, name, length) != 0) break;
    // A short name abbreviates nothing: it is the whole name or none.
    if (length < kMinAbbreviation && written[length] != 0) continue;
    // The run is in name order but the rule asks for table order, so the whole run is walked and
    // the lowest row kept. If AUTOCLOSE, AUTOREC and AUTORUN (rows 29, 27 and 28) were all in the
    // list, "AUTO" would meet 29 first, drop to 27 and stay there.
    if (first < 0 || at->row < first) first = at->row;
  }
  // Still -1 when no text fitted, which find_row turns into a null row.
  return first;
}

// Puts the entry together anew on each call and returns it by value. A caller that needs a lasting
// address has to store it, as builtin_row does with one copy per row.
ProtoEntry proto_row(int row) {
  // Row numbers below zero or past the end give the end row, so a -1 from a failed search reads no
  // memory outside the arrays. kProtoRows itself is a valid index, the end row's own.
  if (row < 0 || row > kProtoRows) row = kProtoRows;
  return {kPacked.texts.at(kPacked.user[row]), kPacked.texts.at(kPacked.routine[row]),
          kPacked.texts.at(kPacked.signature[row]), kPacked.flags[row]};
}

CommandRoutine command_routine(int i) {
  // The same clamping as in proto_row: a bad index gives the nameless end row with flags 0.
  if (i < 0 || i > kCommandRoutines) i = kCommandRoutines;
  return {kPackedCommands.texts.at(kPackedCommands.name[i]), kPackedCommands.flags[i]};
}

// Exact and case-sensitive, over user and routine names together. The result is a row number for
// proto_row, or -1 for null and unknown names.
int proto_row_named(const char* name) { return named_row(kProtoNamed, kPacked.texts, name); }

// Commands have no abbreviated form here, so a name is found whole or not at all. found_in_tables
// asks this only when no prototype row fits, so a prototype takes precedence over a command.
int command_routine_named(const char* name) { return named_row(kCommandNamed, kPackedCommands.texts, name); }
