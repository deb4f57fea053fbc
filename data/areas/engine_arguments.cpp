// The argument items of the creation slots.
#include "data/areas/engine_arguments.h"

#include "vm/operand_access.h"
#include "vm/stored_value.h"
#include "vm/value.h"
#include "vm/value_register.h"
#include "vm/variable_store.h"

// Turns the operands of an engine's creation slots into values it can use. file_text copies the
// counted characters into a string of its own, while array_argument loads its item into the value
// register and follows it to an array.
std::string file_text(const uint8_t* file) {
  uint32_t n = 0;
  const char* chars = prm_getstr(file, &n);
  return std::string(chars, n);
}

ArrayDesc* array_argument(const uint8_t* item) {
  prm_load(item);
  const ValueRegister& r = value_reg();
  // An array reference without a current cell matches neither case and ends as null.
  if (r.type == kTypeArray && r.currentCell != nullptr) return r.currentCell->array;
  if (r.type == kTagText) {
    VarCell* cell = var_symvalue(var_lookupn(r.data, uint32_t(r.length)));
    if (cell != nullptr && cell->value.type == kTypeArray) return cell->value.array;
  }
  return nullptr;
}
