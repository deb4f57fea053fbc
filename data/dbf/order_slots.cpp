// SET ORDER and the texts and counts of an area's orders.
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/text.h"
#include "data/areas/area_table.h"
#include "data/dbf/dbf_orders.h"
#include "data/dbf/read_ahead.h"
#include "vm/operand_access.h"
#include "vm/run_error.h"
#include "vm/value.h"
#include "vm/value_register.h"

namespace {

constexpr int kErrNoOrder = 63;
// An order name given as text is compared by at most this many characters.
constexpr uint32_t kOrderTextMax = 250;

// The order a text names: an order name (the first slot that has it), else
// a number written with digits ("0" alone for the natural order); -1 for
// any other text.
int order_by_text(const WorkArea* a, const char* chars, uint32_t length) {
  if (length == 0) return 0;
  char text[kOrderTextMax + 1];
  uint32_t n = length < kOrderTextMax ? length : kOrderTextMax;
  std::memcpy(text, chars, n);
  text[n] = 0;
  mem_upper(text, n);
  for (int i = 0; i < kOrdersPerArea; ++i)
    if (a->orders[i] != nullptr && a->orders[i]->orderName == text) return i + 1;
  if (text[0] < '0' || text[0] > '9') return -1;
  int order = std::atoi(text);
  return order == 0 && std::strcmp(text, "0") != 0 ? -1 : order;
}

const char* order_text(uint8_t index, int slot, const std::string IndexOrder::*field) {
  DbfOrder* order = dbf_order(area_at(index), slot);
  return order != nullptr ? (order->*field).c_str() : "";
}

}  // namespace

void dbf_set_order(uint8_t index, const uint8_t* item) {
  WorkArea* a = area_table(index);
  prm_load(item);
  const ValueRegister& r = value_reg();
  int64_t n = 0;
  switch (r.type) {
    // SET ORDER TO without an order: the natural order, as with an empty text.
    case kTagNil: break;
    case kTagByte:
    case kTagWord:
    case kTagDouble: n = number_whole(r.number); break;
    case kTagText:
      n = order_by_text(a, r.data, r.length < 0 ? 0 : uint32_t(r.length));
      if (n < 0) rt_error(kErrParamType, item);
      break;
    default: rt_error(kErrParamType, item);
  }
  if (n == 0) {
    a->controllingOrder = 0;
    readahead_on(index);
    return;
  }
  if (n < 0 || n > kOrdersPerArea || a->orders[n - 1] == nullptr) rt_error(kErrNoOrder, item);
  a->controllingOrder = uint8_t(n);
  readahead_off(index);
  if (!a->eof && a->header.recordCount > 0) idx_sync(a, *dbf_order(a, int(n - 1)));
}

const char* dbf_order_tag(uint8_t index, int slot) { return dbf_order_name(index, slot); }

int dbf_order_count(uint8_t index) {
  WorkArea* a = area_at(index);
  int n = 0;
  for (int i = 0; a != nullptr && i < kOrdersPerArea; ++i) n += a->orders[i] != nullptr ? 1 : 0;
  return n;
}

const char* dbf_order_key(uint8_t index, int slot) { return order_text(index, slot, &IndexOrder::keyText); }
const char* dbf_order_for(uint8_t index, int slot) { return order_text(index, slot, &IndexOrder::forText); }
const char* dbf_order_name(uint8_t index, int slot) { return order_text(index, slot, &IndexOrder::orderName); }
const char* dbf_order_file(uint8_t index, int slot) { return order_text(index, slot, &IndexOrder::fileName); }
