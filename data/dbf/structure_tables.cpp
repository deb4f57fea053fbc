// Structure tables: COPY STRUCTURE EXTENDED, CREATE and CREATE FROM.
//
// A structure table describes a table's fields, one record each, in four
// fields: FIELD_NAME C 10, FIELD_TYPE C 1, FIELD_LEN N 3 and FIELD_DEC N
// 3. CREATE FROM reads the descriptions from the table's own fields, so a
// memory variable of the same name never stands in for one.
#include <cstring>
#include <string>
#include <vector>

#include "base/text.h"
#include "data/areas/area_methods.h"
#include "data/areas/area_moves.h"
#include "data/areas/area_table.h"
#include "data/areas/deferred_error.h"
#include "data/areas/designators.h"
#include "data/dbf/dbf_table.h"
#include "data/dbf/number_field.h"
#include "vm/operand_access.h"
#include "vm/run_error.h"
#include "vm/value.h"
#include "vm/value_register.h"

namespace {

constexpr uint8_t kNumberWidth = 3;

struct StructureField {
  const char* name;
  char type;
  uint8_t length;
};
constexpr StructureField kStructureFields[] = {
    {"FIELD_NAME", 'C', 10},
    {"FIELD_TYPE", 'C', 1},
    {"FIELD_LEN", 'N', kNumberWidth},
    {"FIELD_DEC", 'N', kNumberWidth},
};
enum StructureColumn { kName, kType, kLength, kDecimals };

void structure_definition(TableDefinition& d) {
  dbf_header_init(d);
  for (const StructureField& f : kStructureFields)
    field_def_add(d, field_def_make(f.name, std::strlen(f.name), f.type, f.length, 0));
}

std::string item_text(const uint8_t* item) {
  uint32_t n = 0;
  const char* chars = prm_getstr(item, &n);
  return std::string(chars, n);
}

// Closes what the current area holds and opens the table there with the
// engine's own Open (a refused share leaves it empty, NETERR set).
void use_in_current(const AreaMethods* methods, const std::string& name) {
  uint8_t index = areas().currentArea;
  if (WorkArea* open = area_at(index)) open->methods->Close(index);
  methods->Open("", methods, index, name.c_str(), uint32_t(name.size()), "", "", 0, 0, 0);
}

// The value of a structure field of the current record in the value
// register; a table without it: error 27 with its name.
const ValueRegister& structure_value(uint8_t index, StructureColumn column) {
  const char* name = kStructureFields[column].name;
  if (area_at(index)->methods->FieldGet(index, name) == 0) rt_error_text(kErrFieldNotFound, name);
  return value_reg();
}

// FIELD_LEN or FIELD_DEC as a byte, as CREATE from arrays takes its numbers.
uint8_t structure_number(uint8_t index, StructureColumn column) {
  const ValueRegister& r = structure_value(index, column);
  if (r.type != kTagDouble) rt_error_text(kErrFieldType, kStructureFields[column].name);
  return uint8_t(number_whole(r.number));
}

}  // namespace

void dbf_copy_structure_extended(const uint8_t* target, const uint8_t* designator) {
  const WorkArea* from = area_table(area_resolve(designator));
  TableDefinition d;
  structure_definition(d);
  uint32_t length = d.header.recordLength;
  std::vector<uint8_t> records(size_t(length) * size_t(from->fieldCount), ' ');
  for (int32_t i = 0; i < from->fieldCount; ++i) {
    const AreaField& f = from->fields[i];
    char* record = reinterpret_cast<char*>(records.data()) + size_t(i) * length;
    char* at = record + 1;
    size_t n = strnlen(f.name, kDbfNameLength);
    std::memcpy(at, f.name, n);
    at += kStructureFields[kName].length;
    *at++ = f.type;
    num_to_field_integer(kNumberWidth, 0, at, f.length);
    num_to_field_integer(kNumberWidth, 0, at + kNumberWidth, f.decimals);
  }
  if (!dbf_create_file(item_text(target), target, d, &records)) error_raise_deferred();
}

void dbf_create_structure(const char*, const AreaMethods* methods, const uint8_t* file) {
  TableDefinition d;
  structure_definition(d);
  std::string placed;
  if (!dbf_create_file(item_text(file), file, d, nullptr, &placed)) error_raise_deferred();
  use_in_current(methods, placed);
}

void dbf_create_from(const char*, const AreaMethods* methods, const uint8_t* file, const uint8_t* structure) {
  std::string name = item_text(file);
  use_in_current(methods, item_text(structure));
  uint8_t index = areas().currentArea;
  WorkArea* s = area_at(index);
  if (s == nullptr) return;
  TableDefinition d;
  dbf_header_init(d);
  s->methods->GoTop(index);
  while (!s->eof) {
    const ValueRegister& nameValue = structure_value(index, kName);
    std::string fieldName(nameValue.data, size_t(nameValue.length < 0 ? 0 : nameValue.length));
    if (fieldName.size() > kDbfNameLength) fieldName.resize(kDbfNameLength);
    mem_upper(fieldName.data(), fieldName.size());
    const ValueRegister& typeValue = structure_value(index, kType);
    char letter = typeValue.length > 0 ? char_upper(typeValue.data[0]) : 0;
    int fixed = field_fixed_length(letter);
    if (fixed < 0) rt_error_text(kErrFieldType, kStructureFields[kType].name);
    uint8_t length = fixed > 0 ? uint8_t(fixed) : structure_number(index, kLength);
    uint8_t decimals = letter == 'N' ? structure_number(index, kDecimals) : 0;
    if (!field_def_add(d, field_def_make(fieldName.data(), fieldName.size(), letter, length, decimals)))
      error_raise_deferred();
    if (skip_next_visible(index) != 0) break;
  }
  std::string placed;
  if (!dbf_create_file(name, file, d, nullptr, &placed)) error_raise_deferred();
  use_in_current(methods, placed);
}
