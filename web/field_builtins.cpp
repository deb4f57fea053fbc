// ZEPFIELDCOUNT, ZEPFIELDNAME and ZEPFIELDVALUE: the request's form fields as the page reads them.
#include <cstdint>
#include <cstring>

#include "base/text.h"
#include "vm/host_context.h"
#include "vm/operand_access.h"
#include "vm/run_error.h"
#include "vm/stack_results.h"
#include "web/web_builtins.h"

namespace {

// Names this long or longer match no field.
constexpr uint32_t kFieldNameLimit = 200;

int field_count() {
  const HostTable* host = host_table();
  return host != nullptr ? host->field_count() : 0;
}

// Field n counted from 1, or null when there is none. The number is taken
// without sign, so a negative one names no field either.
const QueryField* field_at(int32_t n) {
  uint32_t at = uint32_t(n);
  if (at == 0 || at > uint32_t(field_count())) return nullptr;
  return &host_table()->fields()[at - 1];
}

int32_t field_number(const uint8_t* argument) {
  int32_t n = 0;
  prm_getlong(argument, &n);
  return n;
}

// The first field of that name, ASCII letters compared without regard to case.
const QueryField* field_named(const char* chars, uint32_t length) {
  if (length >= kFieldNameLimit) return nullptr;
  char name[kFieldNameLimit];
  std::memcpy(name, chars, length);
  name[length] = 0;
  int count = field_count();
  for (int i = 0; i < count; ++i) {
    const QueryField& field = host_table()->fields()[i];
    if (ascii_iequal(field.name, name)) return &field;
  }
  return nullptr;
}

void push_or_empty(const char* text) { stk_pushsz(text != nullptr ? text : ""); }

}  // namespace

VmWord zepfieldcount(const VmWord*) {
  stk_pushint(uint16_t(field_count()));
  return 0;
}

VmWord zepfieldname(const VmWord* words) {
  const QueryField* field = field_at(field_number(word_item(words[0])));
  push_or_empty(field != nullptr ? field->name : nullptr);
  return 0;
}

VmWord zepfieldvalue(const VmWord* words) {
  const uint8_t* argument = word_item(words[0]);
  const QueryField* field = nullptr;
  if (prm_get(argument, kMaskNumber) == 0) {
    field = field_at(field_number(argument));
  } else if (prm_get(argument, kMaskText) == 0) {
    uint32_t length = 0;
    const char* chars = prm_getstr(argument, &length);
    field = field_named(chars, length);
  } else {
    rt_error(kErrParamType, argument);
  }
  push_or_empty(field != nullptr ? field->value : nullptr);
  return 0;
}
