// "&name" expansion inside the text on top of the value stack.
#include "vm/text_expansion.h"

#include <cstring>
#include <string>

#include "base/text.h"
#include "vm/run_error.h"
#include "vm/stored_value.h"
#include "vm/text_ops.h"
#include "vm/value.h"
#include "vm/value_stack.h"
#include "vm/variable_store.h"

namespace {

bool name_start(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool name_char(char c) { return name_start(c) || (c >= '0' && c <= '9'); }

// One scan from the start; the number of replacements it made.
int expand_scan(std::string& text, int done) {
  // Skipped "&" words can become names only after a later replacement: with b = "c" and no
  // variable A, "&a&b" turns into "&ac", which only the next scan looks up.
  int made = 0;
  size_t at = 0;
  while ((at = text.find('&', at)) != std::string::npos) {
    size_t start = at + 1;
    if (start >= text.size() || !name_start(text[start])) {
      ++at;
      continue;
    }
    size_t end = start;
    while (end < text.size() && name_char(text[end])) ++end;
    const char* value = nullptr;
    uint32_t valueLength = 0;
    if (!text_variable(text.data() + start, uint32_t(end - start), &value, &valueLength)) {
      at = end;
      continue;
    }
    // One dot closes the name and goes with it: with x = "ab", "&x.c" gives "abc" and "&x..c"
    // gives "ab.c".
    if (end < text.size() && text[end] == '.') ++end;
    // `done` carries the count of the earlier scans, so the limit holds for the whole text, not
    // for each scan.
    if (done + made >= kMaxExpansions) rt_error(kErrExpansion);
    if (text.size() - (end - at) + valueLength >= kTextResultLimit) rt_error(kErrExpansion);
    // The value may lie anywhere in the variable store; copy it before the
    // text changes.
    std::string piece(value, valueLength);
    // `at` stays on the first character of the value, so an "&" that the value starts with is the
    // next one found.
    text.replace(at, end - at, piece);
    ++made;
  }
  return made;
}

}  // namespace

bool text_variable(const char* name, uint32_t length, const char** chars, uint32_t* valueLength) {
  char upper[kNameLength + 1];
  uint32_t n = length < kNameLength ? length : kNameLength;
  for (uint32_t i = 0; i < n; ++i) upper[i] = char_upper(name[i]);
  upper[n] = 0;
  int32_t id = var_find(upper);
  if (id < 0) return false;
  VarCell* cell = var_symvalue(uint32_t(id));
  // A NULL length of -1 would turn into a huge unsigned length below.
  if (cell == nullptr || cell->value.type != kTagText || cell->value.length == kNullLength) return false;
  *chars = sv_data(&cell->value);
  *valueLength = uint32_t(cell->value.length);
  return true;
}

void text_expand() {
  StackItem* top = rpn_top();
  if (top->kind != kItemText) rt_error(kErrParamType);
  if (top->text.length == 0 || std::memchr(top->text.chars, '&', top->text.length) == nullptr) return;
  std::string text(top->text.chars, top->text.length);
  int done = 0;
  for (int made = expand_scan(text, done); made > 0; made = expand_scan(text, done)) done += made;
  if (done == 0) return;
  // The result is already in `text`, so popping the item cannot lose it, and the new item takes
  // its place.
  rpn_pop();
  item_settext(rpn_newitem(), text.data(), uint32_t(text.size()));
}

VmWord kvn_expndstrmc(const VmWord*) {
  text_expand();
  return 0;
}
