// The orders of a driver area: SET ORDER by number or name, the order a command makes controlling, SET INDEX and INDEX ON.
//
// A driver cannot evaluate the program's expressions: INDEX ON hands it the
// source texts of the key and FOR clauses, and the order names and numbers
// are the driver's own.
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/text.h"
#include "data/areas/area_table.h"
#include "data/drivers/driver_area.h"
#include "data/drivers/weld_driver.h"
#include "vm/code_blocks.h"
#include "vm/operand_access.h"
#include "vm/run_error.h"
#include "vm/value.h"
#include "vm/value_register.h"

namespace {

constexpr size_t kOrderNameMax = 250;

// Registers a clause's code object; none given: kNoBlock. A full registry
// frees `other` first and raises error 90.
int32_t take_block(const uint8_t* object, int32_t other) {
  if (object == nullptr) return kNoBlock;
  int32_t block = cob_register(object);
  if (block == kNoBlock) {
    cob_free(other);
    rt_error(kErrBlockRegistry);
  }
  return block;
}

const char* source_of(int32_t block) { return block == kNoBlock ? "" : cob_source(block); }

}  // namespace

int adp_current_order(WorkArea* a) { return a->driver->CurrentOrder(a->area); }

void adp_set_order(uint8_t index, const uint8_t* order) {
  WorkArea* a = area_table(index);
  prm_load(order);
  const ValueRegister& r = value_reg();
  int n = 0;
  if (r.type == kTagByte || r.type == kTagWord || r.type == kTagDouble) {
    n = int(number_whole(r.number));
  } else if (r.type != kTagText) {
    rt_error(kErrParamType, order);
  } else if (r.length > 0) {
    char name[kOrderNameMax + 1];
    size_t length = size_t(r.length) < kOrderNameMax ? size_t(r.length) : kOrderNameMax;
    std::memcpy(name, r.data, length);
    name[length] = 0;
    mem_upper(name, length);
    if (a->driver->SetOrderByName(index, name) != 0) return;
    // A name the driver does not know may be the order's number as text.
    if (name[0] < '0' || name[0] > '9') rt_error(kErrParamType, order);
    n = std::atoi(name);
  }
  if (a->driver->SetOrder(index, n) == 0) rt_error(kErrParamType, order);
}

void adp_set_order_number(uint8_t index, int order) {
  WorkArea* a = area_table(index);
  a->driver->SetOrder(index, order);
  if (a->driver->errorFlag != 0) rt_error_text(kErrDriver, "SetOrder failed");
}

int adp_open_index(uint8_t index, const char* file, uint32_t fileLength, const uint8_t*, const uint8_t*,
                   const uint8_t*) {
  WorkArea* a = area_table(index);
  std::string name(file, fileLength);
  a->driver->OpenIndex(index, name.c_str());
  if (a->driver->errorFlag != 0) rt_error_text(kErrIndexOpen, name.c_str());
  // The order the file brought is the last one open.
  return a->driver->OrderCount(index) - 1;
}

int adp_create_index(uint8_t index, const char* file, const char* order, const uint8_t* key,
                     const uint8_t* condition, char option) {
  WorkArea* a = area_table(index);
  const char* fileName = file != nullptr ? file : "";
  const char* orderName = order != nullptr ? order : "";
  int32_t keyBlock = take_block(key, kNoBlock);
  int32_t forBlock = take_block(condition, keyBlock);
  WeldDriver* driver = a->driver;
  int created = driver->CreateIndex(index, fileName, orderName, source_of(keyBlock), source_of(forBlock),
                                    uint8_t(option != 0 ? 1 : 0));
  if (created != 0) driver->SetOrderByName(index, orderName[0] != 0 ? orderName : fileName);
  cob_free(keyBlock);
  cob_free(forBlock);
  if (created == 0) rt_error_text(kErrCannotIndex, fileName);
  return adp_current_order(a) - 1;
}
