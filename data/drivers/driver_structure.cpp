// Structure tables through a driver: COPY STRUCTURE EXTENDED writes one, CREATE makes an empty one, CREATE FROM makes a table from one.
//
// A structure table has the fields FIELD_NAME C 50, FIELD_TYPE C 1,
// FIELD_LEN N 3 0 and FIELD_DEC N 3 0, one record a field. It is made,
// opened and read through the same driver as the table it describes, and
// its fields are read by name from the table itself, never from memory
// variables of the same names.
#include <cstring>
#include <string>
#include <vector>

#include "base/text.h"
#include "data/areas/area_methods.h"
#include "data/areas/area_table.h"
#include "data/areas/designators.h"
#include "data/areas/engine_arguments.h"
#include "data/drivers/driver_adapter.h"
#include "data/drivers/driver_area.h"
#include "data/drivers/driver_load.h"
#include "vm/run_error.h"
#include "vm/value.h"
#include "vm/value_register.h"

namespace {

constexpr size_t kStructureNameMax = 200;
constexpr uint32_t kValueItemMax = 64;

const std::vector<WeldCreateRecord>& structure_fields() {
  static const std::vector<WeldCreateRecord> fields = {
      adp_create_record("FIELD_NAME", 10, 'C', 50, 0),
      adp_create_record("FIELD_TYPE", 10, 'C', 1, 0),
      adp_create_record("FIELD_LEN", 9, 'N', 3, 0),
      adp_create_record("FIELD_DEC", 9, 'N', 3, 0),
  };
  return fields;
}

// A text value item of at most kValueItemMax - 2 characters.
struct TextItem {
  uint8_t bytes[kValueItemMax];
  TextItem(const char* text, size_t n) {
    if (n > kValueItemMax - 2) n = kValueItemMax - 2;
    bytes[0] = kTagText;
    std::memcpy(bytes + 1, text, n);
    bytes[1 + n] = 0;
  }
};

struct NumberItem {
  uint8_t bytes[9];
  explicit NumberItem(double n) { vi_putdouble(bytes, n); }
};

// One field of the source area written as a structure record.
struct StructureRecord {
  uint8_t area;
  const AreaField* field;
};

void write_structure_record(void* context) {
  const StructureRecord* r = static_cast<const StructureRecord*>(context);
  const AreaField& f = *r->field;
  adp_fieldput(r->area, "FIELD_NAME", TextItem(f.name, std::strlen(f.name)).bytes);
  adp_fieldput(r->area, "FIELD_TYPE", TextItem(&f.type, 1).bytes);
  adp_fieldput(r->area, "FIELD_LEN", NumberItem(f.length).bytes);
  adp_fieldput(r->area, "FIELD_DEC", NumberItem(f.decimals).bytes);
}

// The table `name` opened through the driver in `area`, after whatever
// was open there closed. A refused open is error 11 when `required`.
void use_table(WeldDriver* driver, const AreaMethods* methods, uint8_t area, const std::string& name,
               uint8_t shareMode, bool required) {
  if (WorkArea* open = area_at(area)) open->methods->Close(area);
  if (adp_open(driver, methods, area, name, "", "", 0, shareMode) == 0 && required)
    rt_error_text(kErrCannotOpen, name.c_str());
}

// The value of a structure table's field in the register: none, error 27.
const ValueRegister& structure_value(uint8_t area, const char* field) {
  if (adp_fieldget(area, field) == 0) rt_error_text(kErrFieldNotFound, field);
  return value_reg();
}

int structure_number(uint8_t area, const char* field) {
  const ValueRegister& r = structure_value(area, field);
  return r.type == kTagDouble && r.length >= 0 ? int(number_whole(r.number)) : 0;
}

// The field description of the structure record the area stands on.
WeldCreateRecord structure_entry(uint8_t area) {
  const ValueRegister& name = structure_value(area, "FIELD_NAME");
  char text[kStructureNameMax + 1];
  size_t n = name.type == kTagText && name.length > 0 ? size_t(name.length) : 0;
  if (n > kStructureNameMax) n = kStructureNameMax;
  std::memcpy(text, name.data, n);
  while (n > 0 && text[n - 1] == ' ') --n;
  const ValueRegister& type = structure_value(area, "FIELD_TYPE");
  char letter = type.type == kTagText && type.length > 0 ? char_upper(type.data[0]) : 0;
  const CreateLetter* row = adp_create_letter(letter);
  if (row == nullptr) {
    std::string shown = type.type == kTagText && type.length > 0 ? std::string(type.data, size_t(type.length)) : "";
    rt_error_text(kErrFieldType, shown.c_str());
  }
  int length = row->length != 0 ? row->length : structure_number(area, "FIELD_LEN");
  int places = row->decimals ? structure_number(area, "FIELD_DEC") : 0;
  return adp_create_record(text, n, row->createdAs, length, places);
}

}  // namespace

void adp_copy_structure_extended(const uint8_t* target, const uint8_t* designator) {
  uint8_t source = area_resolve(designator);
  WorkArea* from = area_table(source);
  std::string table = file_text(target);
  WeldDriver* driver = from->driver;
  adp_create(driver, table.c_str(), structure_fields());
  AreaTable& t = areas();
  uint8_t saved = t.currentArea;
  uint8_t area = area_first_free();
  t.currentArea = area;
  // The new table is this command's own: it opens exclusive, so its records
  // need no locks.
  use_table(driver, &adapter_methods(), area, table, kShareExclusive, true);
  for (int32_t i = 0; i < from->fieldCount; ++i) {
    if (adp_append_blank(area) != 0) continue;
    StructureRecord record{area, &from->fields[i]};
    adp_replace(area, write_structure_record, &record);
  }
  adp_close(area);
  t.currentArea = saved;
}

void adp_create_structure(const char* driverFile, const AreaMethods* methods, const uint8_t* file) {
  std::string table = file_text(file);
  WeldDriver* driver = drv_load(driverFile);
  adp_create(driver, table.c_str(), structure_fields());
  use_table(driver, methods, areas().currentArea, table, kShareDefault, false);
}

void adp_create_from(const char* driverFile, const AreaMethods* methods, const uint8_t* file,
                     const uint8_t* structure) {
  std::string table = file_text(file);
  std::string from = file_text(structure);
  WeldDriver* driver = drv_load(driverFile);
  uint8_t area = areas().currentArea;
  use_table(driver, methods, area, from, kShareDefault, true);
  std::vector<WeldCreateRecord> fields;
  adp_gotop(area);
  while (driver->Eof(area) == 0) {
    fields.push_back(structure_entry(area));
    if (adp_skipnext(area) != 0 || adp_skipfiltered(area, 1) != 0) break;
  }
  adp_close(area);
  adp_create(driver, table.c_str(), fields);
  use_table(driver, methods, area, table, kShareDefault, false);
}
