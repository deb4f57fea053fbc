// The order commands and SEEK(): opening and choosing orders, and seeking a key.
#include "data/commands/order_commands.h"

#include <string>

#include "data/areas/area_methods.h"
#include "data/areas/area_moves.h"
#include "data/areas/area_table.h"
#include "data/areas/designators.h"
#include "vm/operand_access.h"
#include "vm/run_error.h"
#include "vm/set_settings.h"
#include "vm/stack_results.h"
#include "vm/value.h"
#include "vm/value_register.h"

namespace {

constexpr int kErrNoOrder = 63;
// The longest file name and order name INDEX ON takes.
constexpr uint32_t kIndexFileMax = 500;
constexpr uint32_t kIndexTagMax = 100;

// A name operand of INDEX ON: a text up to `max` characters (absent: the
// empty text), else error 4.
std::string index_name(const uint8_t* item, uint32_t max) {
  if (item == nullptr) return std::string();
  if (prm_get(item, kMaskText | kMaskNil) != 0) rt_error(kErrParamType, item);
  const ValueRegister& r = value_reg();
  uint32_t length = r.type == kTagText && r.length > 0 ? uint32_t(r.length) : 0;
  if (length > max) rt_error(kErrParamType, item);
  return std::string(r.data, length);
}

// The opening of one index file in the designated area: the first order
// opened into an area in natural order becomes its controlling order.
void index_open_cmd(const VmWord* words) {
  areas_init();
  uint8_t index = area_resolve(word_item(words[1]));
  WorkArea* a = area_table(index);
  const uint8_t* name = word_item(words[0]);
  if (prm_get(name, kMaskText) != 0) rt_error(kErrParamType, name);
  // The name stays in the value register until the open has taken it.
  const ValueRegister& r = value_reg();
  uint32_t length = r.length < 0 ? 0 : uint32_t(r.length);
  if (length == 0) {
    a->methods->CloseOrders(index);
    return;
  }
  uint8_t unique = words[2] != 0 ? 1 : 0;
  int slot = a->methods->OpenIndex(index, r.data, length, word_item(words[3]), word_item(words[4]), &unique);
  if (slot < 0) return;
  if (a->methods->CurrentOrder(a) == 0) {
    a->methods->SetOrderNumber(index, slot + 1);
    a->methods->GoTop(index);
  }
}

// SEEK of the key item in the area: the key in the value register, then
// the phantom record when it was not found and SET SOFTSEEK is off.
void seek_cmd(uint8_t index, const uint8_t* key) {
  WorkArea* a = area_table(index);
  if (a->methods->CurrentOrder(a) == 0) area_error(kErrNoOrder, index);
  prm_load(key);
  uint8_t type = value_reg().type;
  bool number = type == kTagByte || type == kTagWord || type == kTagDouble;
  if (!number && type != kTagText && type != kTagDate) rt_error(kErrArgType, key);
  seek_key(index);
  if (a->methods->Found(a) == 0 && !set_settings().IsOn(kSetSoftseek)) a->methods->GoPhantom(index);
}

}  // namespace

VmWord cmd_induse(const VmWord* words) {
  // A USE that another process's share mode refused left the area empty
  // with NETERR set, for the program to test: its INDEX clause has no table
  // to open orders for.
  areas_init();
  uint8_t index = area_resolve(word_item(words[1]));
  if (area_at(index) == nullptr && set_settings().netError != 0) return 0;
  index_open_cmd(words);
  return 0;
}

VmWord cmd_stind(const VmWord* words) {
  index_open_cmd(words);
  return 0;
}

VmWord cmd_stord(const VmWord* words) {
  areas_init();
  uint8_t index = area_resolve(word_item(words[1]));
  area_table(index)->methods->SetOrder(index, word_item(words[0]));
  return 0;
}

VmWord cmd_seek(const VmWord* words) {
  areas_init();
  seek_cmd(area_resolve(word_item(words[1])), word_item(words[0]));
  return 0;
}

VmWord cmd_indexon(const VmWord* words) {
  areas_init();
  uint8_t index = areas().currentArea;
  const uint8_t* fileItem = word_item(words[0]);
  WorkArea* a = area_at(index);
  if (a == nullptr) rt_error(kErrNoTable, fileItem);
  std::string file = index_name(fileItem, kIndexFileMax);
  std::string tag = index_name(word_item(words[1]), kIndexTagMax);
  // Without TO or TAG there is no file to make.
  if (file.empty() && tag.empty()) rt_error(kErrParamType, fileItem);
  uint8_t unique = 0;
  prm_getlog(word_item(words[2]), &unique);
  // A file named by TO replaces the open orders; a TAG joins them.
  if (!file.empty()) a->methods->CloseOrders(index);
  a->methods->Flush(index);
  int slot = a->methods->CreateIndex(index, file.c_str(), tag.c_str(), word_item(words[3]), word_item(words[4]),
                                     unique ? 'U' : 0);
  // A shared table whose file lock another holds gets no order (NETERR).
  if (slot < 0) return 0;
  a->methods->SetOrderNumber(index, slot + 1);
  a->methods->GoTop(index);
  return 0;
}

VmWord cmd_reindex(const VmWord* words) {
  areas_init();
  uint8_t index = area_getareax(word_item(words[0]));
  if (WorkArea* a = area_at(index)) a->methods->Reindex(index);
  return 0;
}

VmWord seek_fn(const VmWord* words) {
  areas_init();
  uint32_t count = callflags_count(words[0]);
  uint8_t index = count < 2 ? areas().currentArea : area_resolve(word_item(words[2]));
  WorkArea* a = area_table(index);
  if (a->methods->CurrentOrder(a) == 0) area_error(kErrNoOrder, index);
  if (count == 0) rt_error(kErrParamType);
  seek_cmd(index, word_item(words[1]));
  stk_pushlog(a->methods->Found(a));
  return 0;
}
