// The DBTYPE rows and their commands.
#include "data/areas/dbtype_table.h"

#include <cstring>
#include <string>

#include "base/text.h"
#include "data/dbf/dbf_engine.h"
#include "data/drivers/driver_adapter.h"
#include "data/drivers/driver_load.h"
#include "vm/operand_access.h"
#include "vm/run_error.h"
#include "vm/stack_results.h"

namespace {

constexpr size_t kSelectNameMax = 98;
constexpr size_t kDriverFileMax = 248;
constexpr size_t kWordMax = 100;

DbTypeTable start_table() {
  DbTypeTable t = {};
  for (const DbTypeEntry& row : kPresetDbTypes) t.rows[t.count++] = row;
  t.current = kBuiltinEngine;
  return t;
}

DbTypeTable table = start_table();

// The text of an argument, upper-cased (ASCII and the accented letters).
std::string upper_text(const uint8_t* item) {
  uint32_t n = 0;
  const char* chars = prm_getstr(item, &n);
  std::string s(chars, n);
  mem_upper(s.data(), s.size());
  return s;
}

int row_of(const std::string& name) {
  for (int i = 0; i < table.count; ++i)
    if (name == table.rows[i].typeName) return i;
  return -1;
}

void copy_text(char* to, const std::string& from) {
  std::memcpy(to, from.data(), from.size());
  to[from.size()] = 0;
}

}  // namespace

DbTypeTable& dbtypes() { return table; }

void dbtypes_reset() { table = start_table(); }

EngineChoice dbtype_engine(const uint8_t* typeName) {
  std::string name = upper_text(typeName);
  int row = table.current;
  if (!name.empty()) {
    row = name.size() < kDbTypeNameSize ? row_of(name) : -1;
    if (row < 0) rt_error(kErrParamType, typeName);
  }
  if (row == kBuiltinEngine) return {"", &dbf_methods()};
  return {table.rows[row].driverFile, &adapter_methods()};
}

VmWord cmd_stdbtype(const VmWord* words) {
  const uint8_t* selectArg = word_item(words[0]);
  const uint8_t* defineArg = word_item(words[1]);
  const uint8_t* driverArg = word_item(words[2]);
  std::string define = upper_text(defineArg);
  if (!define.empty()) {
    if (define.size() >= kDbTypeNameSize) rt_error(kErrParamType, defineArg);
    uint32_t n = 0;
    const char* chars = prm_getstr(driverArg, &n);
    std::string driver(chars, n);
    if (driver.size() > kDriverFileMax) rt_error(kErrParamType, driverArg);
    int row = row_of(define);
    if (row < 0) {
      if (table.count >= kDbTypeRows) rt_error_text(kErrInternal, "Too Many DBTYPES");
      row = table.count++;
      copy_text(table.rows[row].typeName, define);
    }
    copy_text(table.rows[row].driverFile, driver);
    return 0;
  }
  std::string select = upper_text(selectArg);
  if (select.size() > kSelectNameMax) rt_error(kErrParamType, selectArg);
  if (select.empty()) {
    table.current = kBuiltinEngine;
    return 0;
  }
  int row = row_of(select);
  if (row < 0) rt_error(kErrParamType, selectArg);
  table.current = row;
  drv_load(table.rows[row].driverFile);
  return 0;
}

VmWord dbtype(const VmWord* words) {
  const uint8_t* whatArg = callflags_count(words[0]) >= 1 ? word_item(words[1]) : nullptr;
  std::string what = upper_text(whatArg);
  if (what.size() > kWordMax) rt_error(kErrParamType, whatArg);
  const bool builtin = table.current == kBuiltinEngine;
  if (what.empty() || what == "TYPE") {
    stk_pushsz(builtin ? "ORB" : table.rows[table.current].typeName);
  } else if (what == "DRIVER") {
    stk_pushsz(builtin ? "" : table.rows[table.current].driverFile);
  } else {
    rt_error(kErrParamType, whatArg);
  }
  return 0;
}
