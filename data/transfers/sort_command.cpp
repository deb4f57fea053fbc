// SORT: three arrays of the keys in hidden variables, passed by reference to KVN_SORT.
//
// The arrays' names carry the procedure level of the call, so a KVN_SORT
// that runs SORT itself gets arrays of its own and leaves the outer ones as
// they are. The WHILE and FOR blocks are registered for the call and freed
// after it.
#include "data/transfers/sort_command.h"

#include <cstring>
#include <string>

#include "compiler/core/le_bytes.h"
#include "data/commands/scope_walk.h"
#include "vm/array_values.h"
#include "vm/library_calls.h"
#include "vm/operand_access.h"
#include "vm/proc_frames.h"
#include "vm/reference_access.h"
#include "vm/stored_value.h"
#include "vm/value_stack.h"
#include "vm/variable_store.h"

namespace {

// WHILE, FOR, scope, count, area and TO file come before the keys.
constexpr uint32_t kFixedArguments = 6;
constexpr uint32_t kWordsPerKey = 3;
constexpr int kCallWords = 10;

// One of the arrays, held by a variable whose name programs cannot write,
// and the reference by which KVN_SORT receives it.
class KeyArray {
 public:
  KeyArray(const std::string& name, uint32_t size) {
    id_ = var_lookup(name.c_str());
    reference_[0] = kTagVariable;
    le_put32(reference_ + 1, id_);
    var_free(reference_);
    array_ = arr_new(1, &size, reference_);
    var_symcell(id_, kTypeArray, int32_t(array_->count))->array = array_;
  }
  ~KeyArray() { var_free(reference_); }

  void set_text(uint32_t i, const char* text) {
    StoredValue* v = arr_at(array_, i);
    uint32_t n = uint32_t(std::strlen(text));
    sv_retype(v, kTagText, int32_t(n), false);
    std::memcpy(sv_data(v), text, n);
  }
  void set_logical(uint32_t i, bool value) {
    StoredValue* v = arr_at(array_, i);
    sv_retype(v, kTagLogical, 1, false);
    v->logical = value ? 1 : 0;
  }
  VmWord word() const { return item_word(reference_); }

 private:
  uint32_t id_;
  uint8_t reference_[5];
  ArrayDesc* array_;
};

bool key_flag(const VmWord* words, uint32_t argument) {
  VmWord word = words[argument + 1];
  if (callflags_immediate(words[0], argument)) return word != 0;
  uint8_t value = 0;
  prm_getlog(word_item(word), &value);
  return value != 0;
}

}  // namespace

VmWord cmd_sort(const VmWord* words) {
  uint32_t count = callflags_count(words[0]);
  if (count < kFixedArguments + kWordsPerKey) return 0;
  uint32_t keys = (count - kFixedArguments) / kWordsPerKey;
  CommandBlocks blocks;
  blocks.take(word_item(words[1]));
  blocks.take(word_item(words[2]));
  std::string level = std::to_string(frame_depth());
  KeyArray names("__KVNSORTNAMES" + level, keys);
  KeyArray orders("__KVNSORTORDERS" + level, keys);
  KeyArray cases("__KVNSORTCASES" + level, keys);
  for (uint32_t k = 0; k < keys; ++k) {
    uint32_t first = kFixedArguments + k * kWordsPerKey;
    names.set_text(k, ref_name(word_item(words[first + 1])));
    orders.set_logical(k, key_flag(words, first + 1));
    cases.set_logical(k, key_flag(words, first + 2));
  }
  VmWord call[kCallWords] = {5, words[6], names.word(), orders.word(), cases.word(), words[5],
                             kAbsent, kAbsent, kAbsent, kAbsent};
  int height = rpn_height();
  lib_sort(call);
  while (rpn_height() > height) rpn_pop();
  blocks.release();
  return 0;
}
