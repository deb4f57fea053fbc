// Creating tables through a driver: the field descriptions that arrays or an open area give, and the driver's Create.
#include <cstring>
#include <string>
#include <vector>

#include "base/text.h"
#include "data/areas/area_table.h"
#include "data/areas/designators.h"
#include "data/areas/structure_fields.h"
#include "data/areas/engine_arguments.h"
#include "data/drivers/driver_area.h"
#include "data/drivers/driver_load.h"
#include "vm/array_values.h"
#include "vm/run_error.h"
#include "vm/stored_value.h"
#include "vm/value.h"
#include "vm/value_register.h"

namespace {

constexpr int kErrNotArray = 15;
constexpr int kErrArrayElement = 17;
// One byte is held back for the terminating zero.
constexpr size_t kCreateNameMax = sizeof(WeldCreateRecord::name) - 1;

// The letters a new table's fields are described by.
constexpr CreateLetter kCreateLetters[] = {
    {'B', 'B', 8, false}, {'C', 'C', 0, false}, {'D', 'D', 8, false}, {'F', 'F', 8, false},
    {'I', 'I', 4, false}, {'L', 'L', 1, false}, {'M', 'M', 10, false}, {'N', 'N', 0, true},
    {'T', 't', 8, false}, {'Y', 'Y', 0, true},
};

// Gives null alike for a missing array, an index past the end and an element holding NULL. The
// caller decides what that means: for a name it ends the field list, for a type, length or
// decimals it is an error.
StoredValue* element(ArrayDesc* a, uint32_t i) {
  StoredValue* v = a != nullptr && i < a->count ? arr_at(a, i) : nullptr;
  return v != nullptr && v->length != kNullLength ? v : nullptr;
}

// A number element, truncated; another type is error 17 with the argument.
int element_number(ArrayDesc* a, uint32_t i, const uint8_t* argument) {
  StoredValue* v = element(a, i);
  if (v != nullptr) {
    switch (v->type) {
      case kTagByte: return v->byte;
      case kTagWord: return v->word;
      case kTagDouble: return int(number_whole(v->number));
      default: break;
    }
  }
  // Reached for an element that is absent as well as for one of another type. rt_error does not
  // return, so no value is needed after it.
  rt_error(kErrArrayElement, argument);
}

}  // namespace

// The match is exact, so the caller must pass the letter in upper case. A letter of 0, which an
// empty type text gives, matches no row and yields null.
const CreateLetter* adp_create_letter(char letter) {
  for (const CreateLetter& row : kCreateLetters)
    if (row.letter == letter) return &row;
  return nullptr;
}

WeldCreateRecord adp_create_record(const char* name, size_t nameLength, char letter, int length, int decimals) {
  WeldCreateRecord r;
  // Zeroing the whole record first is what terminates the name, since the copy below brings no
  // zero of its own.
  std::memset(&r, 0, sizeof r);
  size_t n = nameLength < kCreateNameMax ? nameLength : kCreateNameMax;
  std::memcpy(r.name, name, n);
  mem_upper(r.name, n);
  r.type = uint8_t(letter);
  r.length = length;
  r.decimals = decimals;
  return r;
}

void adp_create(WeldDriver* driver, const char* name, const std::vector<WeldCreateRecord>& fields) {
  driver->Create(name, fields.data(), int(fields.size()));
  // Create reports its outcome through errorFlag, not through a return value.
  if (driver->errorFlag != 0) rt_error_text(kErrCreateTable, name);
}

// Walks the arrays in step, one field per index. With names "ID", "NOTE" and types "N", "M", ID
// takes its length and decimals from element 0 of their arrays, while NOTE becomes length 10 with
// 0 decimals and neither array is read for it.
void adp_create_arrays(const char* driverFile, const AreaMethods*, const uint8_t* file, const uint8_t* names,
                       const uint8_t* types, const uint8_t* lengths, const uint8_t* decimals) {
  std::string table = file_text(file);
  ArrayDesc* nameArray = array_argument(names);
  if (nameArray == nullptr) rt_error(kErrNotArray, names);
  // The other arrays are asked for their elements only: one that is no
  // array has no elements to give (error 17 when one is needed).
  ArrayDesc* typeArray = array_argument(types);
  ArrayDesc* lengthArray = array_argument(lengths);
  ArrayDesc* decimalArray = array_argument(decimals);
  std::vector<WeldCreateRecord> fields;
  // The loop needs no bound of its own: element gives null past the end of the names, and the
  // first name that is absent or not text stops it.
  for (uint32_t i = 0;; ++i) {
    StoredValue* name = element(nameArray, i);
    if (name == nullptr || name->type != kTagText) break;
    StoredValue* type = element(typeArray, i);
    if (type == nullptr || type->type != kTagText) rt_error(kErrArrayElement, types);
    // Only the first character of the type text counts, in either case, so "numeric" is read as
    // 'N'.
    const CreateLetter* row = adp_create_letter(type->length > 0 ? char_upper(sv_data(type)[0]) : 0);
    if (row == nullptr) rt_error(kErrFieldType, types);
    // A fixed length in the row wins over the given one, and the lengths array is consulted only
    // for letters whose row holds 0.
    int length = row->length != 0 ? row->length : element_number(lengthArray, i, lengths);
    int places = row->decimals ? element_number(decimalArray, i, decimals) : 0;
    fields.push_back(adp_create_record(sv_data(name), size_t(name->length), row->createdAs, length, places));
  }
  // The driver is loaded only after every description has passed, so a bad array raises its error
  // before any library is touched.
  adp_create(drv_load(driverFile), table.c_str(), fields);
}

void adp_copy_structure(uint32_t count, const uint8_t* designator, const uint8_t* target, const VmWord* fields) {
  uint8_t source = area_resolve(designator);
  WorkArea* from = area_table(source);
  std::string table = file_text(target);
  // The table is created by the driver of the last area a field came from.
  WeldDriver* driver = from->driver;
  std::vector<WeldCreateRecord> records;
  for (const CopiedField& copied : copied_fields(source, count, fields)) {
    const AreaField& f = *copied.field;
    // The open field's letter is used as it stands, without the kCreateLetters table, so a 't'
    // stays a 't'.
    records.push_back(adp_create_record(f.name, std::strlen(f.name), f.type, f.length, f.decimals));
    // A field from an area without a driver leaves the choice unchanged. If none of the fields
    // brings a driver, the source area's is used.
    if (copied.area->driver != nullptr) driver = copied.area->driver;
  }
  adp_create(driver, table.c_str(), records);
}
