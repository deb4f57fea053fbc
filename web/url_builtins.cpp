// ZEPENCODE and ZEPDECODE: texts to and from the URL form encoding.
#include <cstdint>
#include <cstring>

#include "vm/operand_access.h"
#include "vm/stack_results.h"
#include "web/handle_buffer.h"
#include "web/url_form.h"
#include "web/web_builtins.h"

VmWord zepencode(const VmWord* words) {
  uint32_t length = 0;
  const char* chars = prm_getstr(word_item(words[0]), &length);
  HandleBuffer work(3 * uint64_t(length) + 3);
  size_t n = url_form_encode(chars, length, work.Data());
  stk_pushstrn(work.Data(), uint32_t(n));
  return 0;
}

VmWord zepdecode(const VmWord* words) {
  uint32_t length = 0;
  const char* chars = prm_getstr(word_item(words[0]), &length);
  HandleBuffer work(uint64_t(length) + 1);
  std::memcpy(work.Data(), chars, length);
  size_t n = url_form_decode(work.Data(), length);
  // The text ends at the first NUL the decoding gave.
  const void* nul = std::memchr(work.Data(), 0, n);
  if (nul != nullptr) n = size_t(static_cast<const char*>(nul) - work.Data());
  stk_pushstrn(work.Data(), uint32_t(n));
  return 0;
}
