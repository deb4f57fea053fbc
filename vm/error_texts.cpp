// The table of run-time errors, in the order the system keeps it.
#include "vm/error_texts.h"

#include "base/packed_texts.h"

namespace {

// The rows as written; the program holds them packed (below).
constexpr ErrorEntry kErrors[] = {
    {2, "[internal]", false},
    {4, "invalid parameter type", true},
    {5, "invalid number of parameters", true},
    {6, "invalid PICTURE", true},
    {7, "variable not defined", true},
    {8, "type conflict", true},
    {9, "invalid SELECT", true},
    {10, "invalid ALIAS", true},
    {11, "unable to open database table", true},
    {12, "invalid DBF file", true},
    {13, "ALIAS not allowed in assignments", true},
    {14, "ALIAS not allowed in ARRAY", true},
    {15, "variable is not ARRAY", true},
    {16, "ARRAY not declared", true},
    {17, "invalid ARRAY element", true},
    {18, "database field not available", true},
    {19, "invalid record number", true},
    {20, "write error", true},
    {21, "invalid SKIP (BOF/EOF)", true},
    {22, "all work areas are in use", true},
    {23, "invalid COLOR", true},
    {25, "invalid DATE", true},
    {26, "invalid negative number in expression", true},
    {27, "field not found", true},
    {28, "invalid parameter type", true},
    {29, "can not update the file", true},
    {30, "number truncated on REPLACE", true},
    {31, "record too big", true},
    {32, "too many GETs", true},
    {33, "too many PROMPTs", true},
    {34, "too many index KEYs", true},
    {35, "too many indexes for work area area", true},
    {36, "invalid or corrupt index file header", true},
    {37, "can not read root page", true},
    {38, "can not create index file", true},
    {39, "invalid index key length", true},
    {40, "invalid index key type: must be character", true},
    {41, "index not created as UNIQUE: regenerate it", true},
    {42, "no database table in use", true},
    {43, "overflow while accessing index", true},
    {44, "underflow while accessing index", true},
    {45, "insufficient memory for indexing", true},
    {46, "index already in use", true},
    {47, "index incompatible with database", true},
    {48, "too many PRIVATE variables", true},
    {49, "procedure/function not found", true},
    {50, "too many RENVARs", true},
    {51, "can not access the printer device", true},
    {52, "too many TRANSLATEs", true},
    {53, "printer not available", true},
    {54, "too many WVGETs", true},
    {55, "invalid command while READ is active", true},
    {56, "too many GET levels", true},
    {57, "scope not allowed", true},
    {58, "can not open file", true},
    {59, "read file error", true},
    {60, "error on execution", true},
    {61, "executable program not found", true},
    {62, "insufficent memory to execute", true},
    {63, "no active index", true},
    {64, "can not delete file", true},
    {65, "invalid numeric value for operation", true},
    {66, "too many fields to AVERAGE", true},
    {67, "too many fields to SUM", true},
    {68, "too many fields to TOTAL", true},
    {69, "uniqueness violation", true},
    {70, "CONTINUE failure: LOCATE not specified", true},
    {71, "missing FOR clause", true},
    {72, "error on creation of database table", true},
    {73, "no indexes in use", true},
    {74, "error on open of Memo (DBT) file", true},
    {75, "DBF has invalid header", true},
    {76, "error on creation of Memo (DBT) file", true},
    {77, "FIELD already exists in record", true},
    {78, "Memo (DBT) file structure corrupted", true},
    {79, "database table must be opened exclusive", true},
    {80, "too many files", true},
    {81, "invalid TONE() frequency", true},
    {82, "record locking required", true},
    {83, "file locking required", true},
    {84, "old index file format: Rebuild it.", true},
    {85, "can not open .ORB file", false},
    {86, "error on read of .ORB file", false},
    {87, "Corrupt .ORB file structure", false},
    {88, "too many routines in single .ORB file", false},
    {89, "procedure redefinition", false},
    {190, ".ORB file obsolete: Recompile it.", true},
    {191, "Invalid .ORB file format: not compiled for ZEP", true},
    {192, "Invalid .ORB file format: compiled for ZEP", true},
    {90, "[internal] Overflow STRXP", true},
    {91, "[internal] Overflow STKPHS", true},
    {92, "[internal] Underflow STKPHS", true},
    {93, "too many fields in REPLACE", true},
    {94, "too many variables", false},
    {101, "error during expression execution", true},
    {102, "invalid array construction", true},
    {103, "overflow exp evaluation", false},
    {104, "underflow exp evaluation", false},
    {105, "[internal] exp evaluation", false},
    {106, "invalid type", false},
    {107, "not a variable", false},
    {108, "not a memory variable", false},
    {109, "string is too long", false},
    {110, "[internal] rpn tmpcon overflow", false},
    {120, "macro evaluation problem", true},
    {121, "not an executable expression", true},
    {130, "index not available", true},
    {131, "index file not found", true},
    {132, "failed to open index file", true},
    {140, "can not perform operation on SQL databases", true},
    {150, "overflow swap constants", true},
    {95, "interrupted", true},
    {96, "memory allocation error", false},
    {97, "insufficient memory", false},
    {98, "invalid operating system version", false},
    {100, "too many external routines", true},
    {170, "couldn't create window", true},
    {171, "available only in DOS32/W", true},
    {172, "couldn't load and run", true},
    {200, "WELD driver not loaded", true},
    {201, "WELD driver", true},
    {202, "WELD driver and host versions incompatible.", true},
    {220, "couldn't load OEDLL", true},
    {221, "OEDLL", true},
    {210, "Replace failed", true},
    {0, nullptr, false},
};

// The closing row {0, nullptr, false} is not counted, which makes this number also the index of
// that row. A new error must go above the closing row; the count and the packed sizes then follow
// by themselves.
constexpr int kErrorRows = int(sizeof kErrors / sizeof kErrors[0]) - 1;

// The rows packed when the program is built: the texts in one block, each
// row holding where its text begins.
struct PackedRow {
  // The code is stored with the row because it cannot be worked out from the position: row 0 holds
  // code 2 and row 1 holds code 4.
  int32_t code;
  // Offset of the text in the packed block, not a pointer. Zero marks the closing row, and find
  // stops on it, so no real row may have offset 0. Sixteen bits limit the offsets to 65535.
  uint16_t text;
  // The answer of rt_offered for this code, copied unchanged from kErrors.
  bool offered;
};

// The sum runs over the closing row too, so packed_bytes is also handed a null text and has to
// accept it. The count starts at one, a byte beyond what the rows themselves ask for.
constexpr size_t kTextBytes = [] {
  size_t n = 1;
  for (const ErrorEntry& e : kErrors) n += packed_bytes(e.text);
  return n;
}();

// The block of texts and the rows that point into it belong together: an offset means something
// only with the texts of the same object. The extra row is for the closing one.
struct PackedErrors {
  PackedTexts<kTextBytes> texts;
  PackedRow rows[kErrorRows + 1] = {};
};

// Rows are packed in the order of kErrors, so a row number means the same entry in both tables,
// which rt_errrow depends on. The loop includes index kErrorRows, because find has no other end
// mark than the packed closing row.
constexpr PackedErrors pack_errors() {
  PackedErrors packed;
  for (int i = 0; i <= kErrorRows; ++i)
    packed.rows[i] = {kErrors[i].code, packed.texts.add(kErrors[i].text), kErrors[i].offered};
  return packed;
}

// Being constexpr, the packing is done by the compiler, and a write outside the arrays during it
// would stop the build instead of failing at run time. The lookups below read only this object.
constexpr PackedErrors kPacked = pack_errors();

// A plain scan from the top, because the codes are not sorted: 190 to 192 stand between 89 and 90,
// and 95 follows 150. A binary search would miss entries. If a code were entered twice, the first
// row would win. The closing row ends the loop before its code is compared, so code 0 is not found
// and gives null like any unknown code.
const PackedRow* find(int code) {
  for (const PackedRow* e = kPacked.rows; e->text != 0; ++e)
    if (e->code == code) return e;
  return nullptr;
}

}  // namespace

// A code without a row gets the text of row 0, so rt_errtext(3) gives "[internal]", the same as
// code 2. That entry therefore has to stay first in kErrors; another row put above it would become
// the text of all unknown codes.
const char* rt_errtext(int code) {
  const PackedRow* e = find(code);
  return kPacked.texts.at(e != nullptr ? e->text : kPacked.rows[0].text);
}

bool rt_offered(int code) {
  // Only the internal errors are kept from the program; a code outside the
  // table is not one of them.
  const PackedRow* e = find(code);
  // The flag of the row decides, not the wording: 90 begins with "[internal]" and yields true,
  // while 94, "too many variables", yields false. Code 3 has no row and yields true, although
  // rt_errtext gives it the text of code 2, whose own flag is false.
  return e != nullptr ? e->offered : true;
}

// Takes a position in the table, not an error code: rt_errrow(1) is the entry of code 4. A caller
// can count up from 0 and stop at code 0, which only the closing row has.
ErrorEntry rt_errrow(int row) {
  // Positions outside the table, such as -1 or kErrorRows + 1, are turned into the closing row, so
  // the index below stays within rows and the result has code 0.
  if (row < 0 || row > kErrorRows) row = kErrorRows;
  const PackedRow& e = kPacked.rows[row];
  return {e.code, kPacked.texts.at(e.text), e.offered};
}
