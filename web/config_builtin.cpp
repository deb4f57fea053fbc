// ZEPCONFIGVAR: a key of the configuration file as the page reads it.
#include <cstdint>
#include <cstring>

#include "vm/operand_access.h"
#include "vm/run_error.h"
#include "vm/stack_results.h"
#include "web/server_config.h"
#include "web/web_builtins.h"

namespace {

// Keys longer than this are refused.
constexpr uint32_t kConfigKeyLimit = 100;

}  // namespace

VmWord zepconfigvar(const VmWord* words) {
  if (callflags_count(words[0]) != 1) rt_error(kErrParamCount);
  const uint8_t* argument = word_item(words[1]);
  uint32_t length = 0;
  const char* chars = prm_getstr(argument, &length);
  if (length > kConfigKeyLimit) rt_error(kErrParamType, argument);
  char key[kConfigKeyLimit + 1];
  std::memcpy(key, chars, length);
  key[length] = 0;
  const char* value = cfg_value(key);
  stk_pushsz(value != nullptr ? value : "");
  return 0;
}
