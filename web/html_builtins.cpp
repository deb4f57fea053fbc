// EXPANDHTML and TRANSLATEHTML: "@name" markers filled in, and texts made safe to show in a page.
#include <cstdint>
#include <cstring>
#include <string>

#include "base/arena.h"
#include "base/html_text.h"
#include "base/text.h"
#include "vm/operand_access.h"
#include "vm/reference_access.h"
#include "vm/run_error.h"
#include "vm/stack_results.h"
#include "vm/stored_value.h"
#include "vm/value_register.h"
#include "vm/variable_store.h"
#include "web/handle_buffer.h"
#include "web/web_builtins.h"

namespace {

// TRANSLATEHTML's work buffer: ten times the text, at least this much for
// short texts, and a few bytes spare.
constexpr uint64_t kTranslateFactor = 10;
constexpr uint64_t kShortText = 50;
constexpr uint64_t kShortTextBuffer = 512;
constexpr uint64_t kTranslateSpare = 20;
static_assert(kTranslateFactor >= kHtmlMaxExpansion, "the escaped text must fit its buffer");

// An empty text shows as one hard blank.
constexpr char kEmptyHtml[] = "&nbsp";

// EXPANDHTML's output: a buffer from the arena that grows by at least this
// much whenever a piece does not fit.
constexpr uint32_t kExpandStep = 4096;

class HtmlOutput {
 public:
  HtmlOutput() = default;
  HtmlOutput(const HtmlOutput&) = delete;
  HtmlOutput& operator=(const HtmlOutput&) = delete;
  ~HtmlOutput() {
    if (buffer_ != nullptr) arena_free(buffer_);
  }

  void Put(const char* bytes, uint32_t n) {
    if (n == 0) return;
    if (uint64_t(used_) + n > capacity_) Grow(n);
    std::memcpy(buffer_ + used_, bytes, n);
    used_ += n;
  }
  void PushResult() const { stk_pushstrn(buffer_, used_); }

 private:
  void Grow(uint32_t piece) {
    uint64_t capacity = uint64_t(capacity_) + (piece > kExpandStep ? piece : kExpandStep);
    char* bigger = capacity <= UINT32_MAX ? static_cast<char*>(vm_alloc(1, uint32_t(capacity))) : nullptr;
    if (bigger == nullptr) rt_error(kErrNoMemory);
    if (buffer_ != nullptr) {
      std::memcpy(bigger, buffer_, used_);
      arena_free(buffer_);
    }
    buffer_ = bigger;
    capacity_ = uint32_t(capacity);
  }

  char* buffer_ = nullptr;
  uint32_t capacity_ = 0;
  uint32_t used_ = 0;
};

bool name_start(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool name_char(char c) { return name_start(c) || (c >= '0' && c <= '9'); }

// The text that the name gives as an unqualified name of an expression: a
// memory variable or a field of the current work area, in the order SET
// PRECEDENCE gives. False when it names nothing or a value of another type.
bool text_value(const char* name, uint32_t length, const char** chars, uint32_t* valueLength) {
  // A plain-name reference: tag, the upper-cased name, NUL.
  uint8_t reference[kNameLength + 2];
  uint32_t n = length < kNameLength ? length : kNameLength;
  reference[0] = kTagName;
  for (uint32_t i = 0; i < n; ++i) reference[1 + i] = uint8_t(char_upper(name[i]));
  reference[1 + n] = 0;
  ValueRegister& reg = value_reg();
  switch (ref_fetch(reference)) {
    case kFetchVariable:
      cell_load();
      break;
    case kFetchField:
      if (reg.length == kNullLength) return false;
      break;
    default:
      return false;
  }
  if (reg.type != kTagText) return false;
  *chars = reg.data;
  *valueLength = uint32_t(reg.length);
  return true;
}

void expand(const std::string& text, HtmlOutput& out) {
  size_t at = 0;
  while (at < text.size()) {
    size_t marker = text.find('@', at);
    if (marker == std::string::npos) marker = text.size();
    out.Put(text.data() + at, uint32_t(marker - at));
    if (marker == text.size()) return;
    size_t start = marker + 1;
    size_t end = start;
    if (end < text.size() && name_start(text[end]))
      while (end < text.size() && name_char(text[end])) ++end;
    const char* value = nullptr;
    uint32_t valueLength = 0;
    if (end > start && text_value(text.data() + start, uint32_t(end - start), &value, &valueLength)) {
      out.Put(value, valueLength);
      if (end < text.size() && text[end] == '.') ++end;
      at = end;
    } else {
      out.Put("@", 1);
      at = start;
    }
  }
}

}  // namespace

VmWord expandhtml(const VmWord* words) {
  if (callflags_count(words[0]) == 0) rt_error(kErrParamCount);
  uint32_t length = 0;
  const char* chars = prm_getstr(word_item(words[1]), &length);
  if (length == 0) {
    stk_pushsz("");
    return 0;
  }
  // The names' lookups reload the value register; the text is kept apart.
  std::string text(chars, length);
  HtmlOutput out;
  expand(text, out);
  out.PushResult();
  return 0;
}

VmWord translatehtml(const VmWord* words) {
  VmWord flags = words[0];
  uint32_t count = callflags_count(flags);
  if (count < 1 || count > 2) rt_error(kErrParamCount);
  uint8_t raw = 0;
  if (count == 2) {
    if (callflags_immediate(flags, 1))
      raw = words[2] != 0;
    else
      prm_getlog(word_item(words[2]), &raw);
  }
  if (callflags_immediate(flags, 0)) {
    // A number passed as a word where the text belongs: refused like any
    // other number, with the number as the operand.
    uint8_t number[3] = {kTagWord, uint8_t(words[1]), uint8_t(words[1] >> 8)};
    rt_error(kErrParamType, number);
  }
  uint32_t length = 0;
  const char* chars = prm_getstr(word_item(words[1]), &length);
  if (length == 0) {
    stk_pushsz(kEmptyHtml);
    return 0;
  }
  uint64_t size = length < kShortText ? kShortTextBuffer : kTranslateFactor * length;
  HandleBuffer work(size + kTranslateSpare);
  size_t n = html_translate(chars, length, raw != 0, work.Data());
  stk_pushstrn(work.Data(), uint32_t(n));
  return 0;
}
