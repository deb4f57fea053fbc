// SAVE SCREEN and RESTORE SCREEN over the console layer's region routines.
#include "vm/screen_regions.h"

#include <cstring>

#include "base/lasting.h"
#include "vm/console_layer.h"
#include "vm/operand_access.h"
#include "vm/stack_results.h"
#include "vm/stored_value.h"
#include "vm/value.h"
#include "vm/value_register.h"
#include "vm/variable_store.h"

namespace {

constexpr uint32_t kRegionBytes = 20000;

// The reserved variable of SAVE SCREEN without a variable.
Lasting<std::string> reserved;
bool reservedSet = false;

// The variable argument: a reference, or null for the empty text that
// means the reserved variable.
const uint8_t* variable_of(VmWord word) {
  const uint8_t* item = word_item(word);
  if (item == nullptr) return nullptr;
  const StackItem* s = as_stack_item(item);
  if (s != nullptr) return s->kind == kItemReference ? s->ref.descriptor : nullptr;
  return tag_is_reference(vi_tag(item)) ? item : nullptr;
}

void store_region(VmWord word, const std::string& region) {
  const uint8_t* reference = variable_of(word);
  if (reference == nullptr) {
    *reserved = region;
    reservedSet = true;
    return;
  }
  StoredValue* v = var_cell(reference, kTagText, int32_t(region.size()));
  if (!region.empty()) std::memcpy(sv_data(v), region.data(), region.size());
}

void restore_region(VmWord word) {
  const uint8_t* reference = variable_of(word);
  if (reference == nullptr) {
    // Nothing was ever saved there: nothing to restore.
    if (reservedSet) scr_rest_region(reserved->data(), uint32_t(reserved->size()));
    return;
  }
  uint32_t length = 0;
  const char* text = prm_getstr(reference, &length);
  scr_rest_region(text, length);
}

}  // namespace

std::string scr_save_region() {
  char region[kRegionBytes] = {};
  int n = savescr();
  if (n < 0) n = 0;
  if (uint32_t(n) > kRegionBytes) n = int(kRegionBytes);
  return std::string(region, size_t(n));
}

void scr_rest_region(const char*, uint32_t) { restscr(); }

void scr_reset_regions() {
  reserved->clear();
  reservedSet = false;
}

VmWord cmd_saves(const VmWord* words) {
  store_region(words[0], scr_save_region());
  return 0;
}

VmWord cmd_saves_(const VmWord*) {
  std::string region = scr_save_region();
  stk_pushstrn(region.data(), uint32_t(region.size()));
  return 0;
}

VmWord cmd_rests(const VmWord* words) {
  restore_region(words[0]);
  return 0;
}

VmWord cmd_rests_(const VmWord* words) {
  restore_region(words[0]);
  return 0;
}
