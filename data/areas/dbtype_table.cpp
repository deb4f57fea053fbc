// The DBTYPE rows and their commands.
#include "data/areas/dbtype_table.h"

#include <cstring>

#include "base/text.h"
#include "data/dbf/dbf_engine.h"
#include "data/drivers/driver_adapter.h"
#include "data/drivers/driver_load.h"
#include "vm/operand_access.h"
#include "vm/run_error.h"
#include "vm/stack_results.h"

namespace {

// A process-wide table of named rows decides which engine opens a table. Arguments are copied into
// fixed buffers, and type names are upper-cased so that a plain comparison finds their row.
// Defining a type writes a row and leaves the current index alone, while selecting one moves the
// index and loads the driver. Rows are added but not removed, so an index stays valid until the
// reset.
constexpr size_t kSelectNameMax = 98;
constexpr size_t kDriverFileMax = 248;
constexpr size_t kWordMax = 100;

constexpr DbTypeTable start_table() {
  DbTypeTable t = {};
  // The four presets take rows 0 to 3 and leave count at 4, so 16 more types can be defined.
  for (const DbTypeEntry& row : kPresetDbTypes) t.rows[t.count++] = row;
  t.current = kBuiltinEngine;
  return t;
}

// Laid out when the program is built: a start writes none of it.
constinit DbTypeTable table = start_table();

// An argument's text, upper-cased unless it is a file name, in a buffer of
// its own: run-time errors leave nothing behind to free. A text longer than
// `max` is error 4 with the argument.
struct ArgText {
  char text[kDriverFileSize];
  size_t length;
};

ArgText arg_text(const uint8_t* item, size_t max, bool upper) {
  uint32_t n = 0;
  const char* chars = prm_getstr(item, &n);
  // The length is checked before the copy. The largest limit passed is 248, so the text and its
  // terminator fit the 250 bytes.
  if (n > max) rt_error(kErrParamType, item);
  ArgText out;
  std::memcpy(out.text, chars, n);
  out.text[n] = 0;
  out.length = n;
  if (upper) mem_upper(out.text, n);
  return out;
}

int row_of(const ArgText& name) {
  for (int i = 0; i < table.count; ++i)
    if (std::strcmp(name.text, table.rows[i].typeName) == 0) return i;
  return -1;
}

}  // namespace

DbTypeTable& dbtypes() { return table; }

void dbtypes_reset() { table = start_table(); }

EngineChoice dbtype_engine(const uint8_t* typeName) {
  ArgText name = arg_text(typeName, kDbTypeNameSize - 1, true);
  // This may be -1, which is no row, so the built-in engine is ruled out below before the rows are
  // indexed.
  int row = table.current;
  if (name.length > 0) {
    row = row_of(name);
    if (row < 0) rt_error(kErrParamType, typeName);
  }
  if (row == kBuiltinEngine) return {"", &dbf_methods()};
  return {table.rows[row].driverFile, &adapter_methods()};
}

VmWord cmd_stdbtype(const VmWord* words) {
  const uint8_t* selectArg = word_item(words[0]);
  const uint8_t* defineArg = word_item(words[1]);
  const uint8_t* driverArg = word_item(words[2]);
  ArgText define = arg_text(defineArg, kDbTypeNameSize - 1, true);
  if (define.length > 0) {
    // The driver text is checked before the table changes, so one that is too long cannot leave a
    // new row half filled.
    ArgText driver = arg_text(driverArg, kDriverFileMax, false);
    int row = row_of(define);
    if (row < 0) {
      // Only a new name needs a free row; an existing type can still be redefined when all 20 are
      // taken.
      if (table.count >= kDbTypeRows) rt_error_text(kErrInternal, "Too Many DBTYPES");
      row = table.count++;
      // The extra byte is the terminator: a name of 99 characters fills the 100 bytes exactly.
      std::memcpy(table.rows[row].typeName, define.text, define.length + 1);
    }
    std::memcpy(table.rows[row].driverFile, driver.text, driver.length + 1);
    return 0;
  }
  ArgText select = arg_text(selectArg, kSelectNameMax, true);
  if (select.length == 0) {
    table.current = kBuiltinEngine;
    return 0;
  }
  int row = row_of(select);
  if (row < 0) rt_error(kErrParamType, selectArg);
  // The row is current before its driver loads, so an error raised during the load would leave the
  // new type selected.
  table.current = row;
  drv_load(table.rows[row].driverFile);
  return 0;
}

VmWord dbtype(const VmWord* words) {
  const uint8_t* whatArg = callflags_count(words[0]) >= 1 ? word_item(words[1]) : nullptr;
  ArgText what = arg_text(whatArg, kWordMax, true);
  const bool builtin = table.current == kBuiltinEngine;
  if (what.length == 0 || std::strcmp(what.text, "TYPE") == 0) {
    stk_pushsz(builtin ? "ORB" : table.rows[table.current].typeName);
  } else if (std::strcmp(what.text, "DRIVER") == 0) {
    stk_pushsz(builtin ? "" : table.rows[table.current].driverFile);
  } else {
    rt_error(kErrParamType, whatArg);
  }
  return 0;
}
