// The fields of a driver area: values read by the driver's field letters, values written through PutText and PutNumber, and the checks of REPLACE.
//
// A value the driver gives is used in place, in the driver's storage, until
// the next call; only numbers and logicals, which the register holds by
// value, are copied. A length of -1 is the driver's mark of a NULL value.
#include <cstdio>
#include <cstring>

#include "data/areas/area_locks.h"
#include "data/areas/area_methods.h"
#include "data/areas/area_table.h"
#include "data/drivers/driver_area.h"
#include "data/drivers/weld_driver.h"
#include "vm/operand_access.h"
#include "vm/run_error.h"
#include "vm/set_settings.h"
#include "vm/stored_value.h"
#include "vm/value.h"
#include "vm/value_register.h"

namespace {

// The values a field loads that are not the driver's bytes.
double loadedNumber = 0;
uint8_t loadedLogical = 0;

void load(uint8_t type, const char* data, int32_t length, double number = 0) {
  ValueRegister& r = value_reg();
  r.type = type;
  r.data = const_cast<char*>(data);
  r.length = length;
  r.currentCell = nullptr;
  reg_numbers(number);
}

void load_number(double number, int32_t length) {
  loadedNumber = number;
  load(kTagDouble, reinterpret_cast<const char*>(&loadedNumber), length < 0 ? kNullLength : 8, number);
}

// The number behind a driver's number pointer, whatever its alignment.
template <typename T>
double number_at(const void* p) {
  T value;
  std::memcpy(&value, p, sizeof value);
  return double(value);
}

bool logical_true(char c) { return c == 'T' || c == 'Y' || c == 'S' || c == 1; }

[[noreturn]] void unsupported(int letter) {
  char text[48];
  std::snprintf(text, sizeof text, "Unsupported WELD type: %u", unsigned(uint8_t(letter)));
  rt_error_text(kErrInternal, text);
}

bool is_number(uint8_t type) { return type == kTagByte || type == kTagWord || type == kTagDouble; }

double register_number(const ValueRegister& r) {
  return r.type == kTagDouble ? r.number : r.type == kTagByte ? r.byte : r.word;
}

}  // namespace

int adp_fieldget(uint8_t index, const char* name) {
  WorkArea* a = area_at(index);
  // A name the table has no field of is a memory variable's: the driver is
  // not asked.
  if (a == nullptr || area_field(a, name) == nullptr) return 0;
  int letter = 0, length = 0;
  const void* number = nullptr;
  const char* value = a->driver->FieldGet(index, name, &letter, &length, &number);
  if (value == nullptr) return 0;
  if (number == nullptr) number = value;
  int32_t n = length < 0 ? kNullLength : length;
  switch (letter) {
    case 'B':
    case 'N': load_number(number_at<double>(number), n); break;
    case 'F': load_number(number_at<float>(number), n); break;
    case 'I': load_number(number_at<int32_t>(number), n); break;
    case 'C':
    case 'Z':
    case 'M': load(kTagText, value, n); break;
    case 'D': load(kTagDate, value, n < 0 ? n : 8); break;
    case 'L':
      loadedLogical = logical_true(value[0]) ? 1 : 0;
      load(kTagLogical, reinterpret_cast<const char*>(&loadedLogical), n < 0 ? n : 1);
      break;
    case 't': load(kTagDateTime, value, n < 0 ? n : 8); break;
    case 'b': load(kTagBinary, value, n); break;
    default: unsupported(letter);
  }
  return 1;
}

void adp_fieldput(uint8_t index, const char* name, const uint8_t* value) {
  WorkArea* a = area_table(index);
  const AreaField* f = area_field(a, name);
  if (f == nullptr) rt_error_text(kErrFieldNotFound, name);
  prm_load(value);
  const ValueRegister& r = value_reg();
  WeldDriver* driver = a->driver;
  int stored = 0;
  switch (f->type) {
    case 'B':
    case 'N':
    case 'F':
    case 'I':
      if (!is_number(r.type)) rt_error(kErrTypeConflict, value);
      stored = driver->PutNumber(index, name, register_number(r));
      break;
    case 'C':
    case 'Z':
    case 'M':
      if (r.type != kTagText) rt_error(kErrTypeConflict, value);
      stored = driver->PutText(index, name, r.data, r.length < 0 ? 0 : r.length);
      break;
    case 'D':
      if (r.type != kTagDate) rt_error(kErrTypeConflict, value);
      stored = driver->PutText(index, name, r.data, 8);
      break;
    case 'L':
      if (r.type != kTagLogical) rt_error(kErrTypeConflict, value);
      stored = driver->PutText(index, name, r.data[0] != 0 ? "T" : "F", 1);
      break;
    default: rt_error_text(kErrFieldType, name);
  }
  if (stored == 0) rt_error_text(kErrReplaceFailed, name);
}

void adp_replace(uint8_t index, void (*assign)(void* context), void* context) {
  WorkArea* a = area_table(index);
  if (a->methods->Eof(a) != 0) area_error(kErrFieldUnavailable, index);
  if (lock_needed(a)) area_error(kErrLockRequired, index);
  assign(context);
  // A shared table gets the change at once.
  if (area_shared(a)) a->driver->Flush(index);
}
